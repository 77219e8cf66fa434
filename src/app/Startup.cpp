#include "app/Startup.h"

#include "app/StartupPassword.h"
#include "common/TextDecoding.h"
#include "platform/Registry.h"
#include "store/Database.h"
#include "store/HomePasswordRepository.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextCodec>

Startup::Folders Startup::folders(const QString &documents, const QString &programFolder)
{
    Folders f;
    f.documents = documents;
    f.programFolder = programFolder;
    const QDir docs(documents);
    f.dataFolder = docs.filePath(QStringLiteral("Calvento/Revo/data"));
    f.tempFolder = QDir(f.dataFolder).filePath(QStringLiteral("temp"));
    f.workingDatabase = QDir(f.dataFolder).filePath(QStringLiteral("database.mdb"));
    f.templateDatabase = QDir(programFolder).filePath(QStringLiteral("data/database.mdb"));
    f.locationFile = docs.filePath(QStringLiteral("Calvento/Revo/calvento.cfg"));
    return f;
}

Status Startup::prepareDataFolder(const Folders &f)
{
    if (!QDir().mkpath(f.dataFolder))
        return Status::fail(
            QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(f.dataFolder)));
    if (!QFileInfo::exists(f.workingDatabase)) {
        if (!QFileInfo(f.templateDatabase).isFile())
            return Status::fail(
                QStringLiteral("Impossibile trovare il file %1").arg(QDir::toNativeSeparators(f.templateDatabase)));
        // Copy to a temporary name of this start's own first, so a failed copy
        // never leaves a half-written working database behind and two starts
        // at once never write the same file.
        QString partial;
        {
            QTemporaryFile unique(f.workingDatabase + QStringLiteral(".XXXXXX.part"));
            if (unique.open())
                partial = unique.fileName(); // removed again as `unique` goes: only its name is kept
        }
        const bool copied = !partial.isEmpty() && QFile::copy(f.templateDatabase, partial);
        if (copied)
            QFile(partial).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const bool renamed = copied && QFile::rename(partial, f.workingDatabase);
        if (!renamed) {
            QFile::remove(partial);
            // Another start made the working file meanwhile: that one is used.
            if (!QFileInfo(f.workingDatabase).isFile())
                return Status::fail(QStringLiteral("Impossibile copiare il database in %1")
                                        .arg(QDir::toNativeSeparators(f.workingDatabase)));
        }
    }
    if (!QDir().mkpath(f.tempFolder))
        return Status::fail(
            QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(f.tempFolder)));
    return Status::ok();
}

Result<Startup::LocationReading> Startup::readLocationFile(const Folders &f)
{
    LocationReading r;
    r.databasePath = f.workingDatabase;
    if (!QFileInfo(f.locationFile).isFile())
        return Result<LocationReading>::ok(r);
    QFile file(f.locationFile);
    if (!file.open(QIODevice::ReadOnly)) {
        // Going on would delete the user's choice unread.
        return Result<LocationReading>::fail(QStringLiteral("Impossibile leggere il file %1: %2")
                                                 .arg(QDir::toNativeSeparators(f.locationFile), file.errorString()));
    }
    r.fileFound = true;
    const QString text = TextDecoding::decodeUtf8OrWindows1252(file.readAll());
    file.close();

    QString sharedPath;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.startsWith(QLatin1String("Location")))
            continue;
        // "Location = "<path>"": the path lies between the first 12 characters
        // and the closing quote. A hand-edited line too short to hold one is
        // a failed location, not a reason to refuse to start.
        const QString path = line.size() > 13 ? line.mid(12, line.size() - 13) : QString();
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            r.databasePath = path;
            sharedPath = path;
        } else {
            r.failed = true;
            r.failedPath = path;
        }
    }
    if (r.failed) {
        // The message promises the Documents database.
        r.databasePath = f.workingDatabase;
    } else if (!sharedPath.isEmpty()) {
        r.location.shared = true;
        r.location.path = sharedPath;
    }
    return Result<LocationReading>::ok(r);
}

QString Startup::failedLocationMessage(const QString &path)
{
    return QStringLiteral("Il database in ") + path + QStringLiteral(" non esiste") + QStringLiteral("\r\n")
           + QStringLiteral("Verrà usato quello presente nella propria cartella documenti.");
}

void Startup::removeLocationFile(const Folders &f) { QFile::remove(f.locationFile); }

Status Startup::writeLocationFile(const Folders &f, const QString &databasePath)
{
    QDir().mkpath(QFileInfo(f.locationFile).absolutePath());
    // All four lines or the old file: a cut file would name no database.
    QSaveFile file(f.locationFile);
    if (!file.open(QIODevice::WriteOnly))
        return Status::fail(file.errorString());
    const QString text
        = QStringLiteral("[Calvento Revo]\r\n\r\nLocation = \"") + databasePath + QStringLiteral("\"\r\n\r\n");
#ifdef Q_OS_WIN
    // On Windows the file has always been in the system's code page.
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(text);
#else
    const QByteArray bytes = text.toUtf8();
#endif
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Status::fail(file.errorString());
    return Status::ok();
}

namespace {

// The stored value, or the no-password marker written in its place when
// nothing is stored yet.
Result<QString> storedOrMarker(Database &db, const QString &stored)
{
    if (!stored.isEmpty())
        return Result<QString>::ok(stored);
    const QString marker = StartupPassword::markerDigest();
    if (Status s = Startup::writeHomePassword(db, marker); !s)
        return Result<QString>::fail(s.error());
    return Result<QString>::ok(marker);
}

} // namespace

Status Startup::writeHomePassword(Database &db, const QString &value)
{
    return HomePasswordRepository(db).replace(value);
}

Result<QString> Startup::readOpenedDatabase(Database &db)
{
    // Every read and check before the one write of the marker row, so a file
    // that fails any of them is left as it was.
    auto stored = HomePasswordRepository(db).read();
    if (!stored)
        return stored;
    if (Status s = Schema::upgrade(db); !s)
        return Result<QString>::fail(s.error());
    return storedOrMarker(db, stored.value());
}

void Startup::ensureSecurityProvider()
{
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\SecurityProviders");
    QString path = key;
    QString valueName = QStringLiteral("SecurityProviders");
    const QString providers = RegReadString(path, valueName);
    if (providers == QLatin1String("Error") || providers.contains(QLatin1String("schannel.dll")))
        return;
    path = key; // the read left only the sub-key in it
    QString extended = QStringLiteral("schannel.dll, ") + providers;
    RegWriteString(path, valueName, extended);
}
