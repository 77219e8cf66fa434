/*
 * Finds a folder for the log and appends stamped lines to a file in it. chooseFolder and
 * startupFolder just return a path; line() writes to a file once setFolder has been given one.
 * Until then, or when the file can't be opened, the line goes to Qt's warning output instead.
 */
#include "common/Log.h"

#include "common/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtDebug>

namespace {
QString g_folder;
QString g_startupOverride;

bool writableFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    // Creating a real file is the test, since an existing folder may still refuse writes. The
    // probe file is deleted when it goes out of scope.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral("probe-XXXXXX")));
    return probe.open();
}
} // namespace

QString Log::chooseFolder(const QString &programFolder, const QString &dataFolder)
{
    const QString besideProgram = QDir(programFolder).filePath(QStringLiteral("log"));
    if (writableFolder(besideProgram))
        return QDir::cleanPath(besideProgram);
    // The fallback folder is neither created nor probed here.
    return QDir::cleanPath(QDir(dataFolder).filePath(QStringLiteral("log")));
}

QString Log::startupFolder(const QString &programFolder, const QString &dataFolder)
{
    const QString chosen = chooseFolder(programFolder, dataFolder);
    return g_startupOverride.isEmpty() ? chosen : g_startupOverride;
}

void Log::setStartupOverride(const QString &folder) { g_startupOverride = folder; }

QString Log::folder() { return g_folder; }

void Log::setFolder(const QString &folder) { g_folder = folder; }

void Log::line(const QString &text)
{
    QString flat = text;
    // "\r\n" is replaced first, so a Windows line break becomes one blank and leaves no "\r"
    // behind.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString stamped = Clock::now().toString(Qt::ISODate) + QLatin1Char(' ') + flat;
    if (!g_folder.isEmpty()) {
        QFile file(QDir(g_folder).filePath(QStringLiteral("revo.log")));
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            file.write(stamped.toUtf8() + '\n');
            return;
        }
    }
    qWarning().noquote() << stamped;
}
