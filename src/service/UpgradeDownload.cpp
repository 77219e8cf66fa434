/*
 * Turns the service's Base64 answer into an installer file on disk and returns its path. The
 * download runs fetch, decode, folder check and write in that order and stops at the first
 * failure, handing its text up unchanged. No state is kept between calls, so the folder travels as
 * a parameter. Marking the file executable is a separate step that the download leaves to its
 * caller.
 */
#include "service/UpgradeDownload.h"

#include "service/WebMethods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace UpgradeDownload {

Result<QByteArray> decode(const QString &answer)
{
    // A character beyond Latin-1 turns into "?" and one beyond ASCII stays
    // above 0x7f: neither is Base64, so the strict decoder refuses both.
    QByteArray text = answer.toLatin1();
    // The strict decoder below would stop at a line break, so blanks go first: "TVqQ\r\n" becomes
    // "TVqQ" and decodes to the three bytes 4D 5A 90. "KO - 101" shrinks to "KO-101", whose "-" is
    // outside the standard alphabet.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
               text.end());
    auto decoded = QByteArray::fromBase64Encoding(std::move(text), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without an error, so the size needs its own test.
    if (!decoded || decoded.decoded.isEmpty())
        return Result<QByteArray>::fail(QStringLiteral("Il file di aggiornamento ricevuto non è valido."));
    return Result<QByteArray>::ok(std::move(decoded.decoded));
}

QString folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("upgrade"));
}

QString installerPath(const QString &folder) { return QDir(folder).filePath(QStringLiteral("Upgrade.exe")); }

Status prepareFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return Status::fail(QStringLiteral("Impossibile creare la cartella %1.").arg(shown));
        // Only a folder created here gets its rights set; an existing one keeps its own and must
        // pass the checks below.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
#ifndef Q_OS_WIN
    // lstat: a link planted in place of the folder is not the folder.
    struct stat st { };
    // isDir() above follows links, lstat does not. Mode 0755 passes, while 0775 is refused for its
    // group write bit.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Status::fail(QStringLiteral("La cartella ") + shown + QStringLiteral(" non è protetta."));
#endif
    return Status::ok();
}

Status write(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure earlier
    // in this chain leaves a previous installer untouched. A short write counts as a failure too.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Status::fail(QStringLiteral("Impossibile scrivere il file %1: %2")
                                .arg(QDir::toNativeSeparators(path), out.errorString()));
    return Status::ok();
}

Result<QString> download(const QString &folder)
{
    const Result<QString> answer = WebMethod::GetInstallFile();
    if (!answer)
        return Result<QString>::fail(answer.error());
    // Decoding comes before any disk work, so a refused answer neither creates the folder nor
    // replaces an earlier installer.
    Result<QByteArray> bytes = decode(answer.value());
    if (!bytes)
        return Result<QString>::fail(bytes.error());
    if (Status s = prepareFolder(folder); !s)
        return Result<QString>::fail(s.error());
    const QString path = installerPath(folder);
    if (Status s = write(path, bytes.value()); !s)
        return Result<QString>::fail(s.error());
    return Result<QString>::ok(path);
}

Status makeExecutable(const QString &path)
{
    // This replaces the whole permission set, so group and others lose any rights they had.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return Status::fail(
            QStringLiteral("Impossibile rendere eseguibile il file %1.").arg(QDir::toNativeSeparators(path)));
    return Status::ok();
}

} // namespace UpgradeDownload
