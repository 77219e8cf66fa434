#include "service/UpgradeDownload.h"

#include "platform/Launcher.h"
#include "service/WebMethods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace UpgradeDownload {

Result<QByteArray> decode(const QString &answer)
{
    // A character beyond Latin-1 turns into "?" and one beyond ASCII stays
    // above 0x7f: neither is Base64, so the strict decoder refuses both.
    QByteArray text = answer.toLatin1();
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
               text.end());
    auto decoded = QByteArray::fromBase64Encoding(std::move(text), QByteArray::AbortOnBase64DecodingErrors);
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

namespace {

#ifndef Q_OS_WIN
// A folder another user could change: by writing into it, or by replacing
// it, when it is a link or not owned by this user or root. The home folder
// is taken as the system names it (it may be a link); every folder below it
// must be a folder itself.
bool exposed(const QString &folder, bool followLink)
{
    struct stat st { };
    const QByteArray name = QFile::encodeName(folder);
    if ((followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return true;
    return !S_ISDIR(st.st_mode) || (st.st_uid != ::geteuid() && st.st_uid != 0)
           || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A folder of root's own that anyone may write into, but where the sticky
// bit keeps each entry to its owner (/tmp): nobody else can move what lies
// below it, so the walk up ends there.
bool stickyRootFolder(const QString &folder)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0
           && (st.st_mode & S_ISVTX) != 0;
}
#endif

} // namespace

Status prepareFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        const QString failed
            = QStringLiteral("Impossibile creare la cartella %1.").arg(QDir::toNativeSeparators(folder));
#ifdef Q_OS_WIN
        if (!QDir().mkpath(folder))
            return Status::fail(failed);
#else
        // Each missing folder for the owner alone, whatever the umask: one
        // left open to the group would be refused below.
        QStringList missing;
        for (QString at = QDir::cleanPath(QDir(folder).absolutePath()); !QFileInfo::exists(at);
             at = QFileInfo(at).path())
            missing.prepend(at);
        for (const QString &at : std::as_const(missing))
            if (::mkdir(QFile::encodeName(at).constData(), S_IRWXU) != 0 && errno != EEXIST)
                return Status::fail(failed);
#endif
    }
#ifndef Q_OS_WIN
    // Every folder from this one up to the home folder (or up to the root,
    // for a folder outside it): one that another user could change lets him
    // put his own file in the installer's place.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString own = QDir::cleanPath(QDir(folder).absolutePath());
    for (QString at = own;;) {
        const bool isHome = at == home;
        if (at != own && !isHome && stickyRootFolder(at))
            break;
        if (exposed(at, isHome))
            return Status::fail(QStringLiteral("La cartella ") + QDir::toNativeSeparators(at)
                                + QStringLiteral(" non è protetta."));
        const QString parent = QFileInfo(at).path();
        if (isHome || parent == at)
            break;
        at = parent;
    }
#endif
    return Status::ok();
}

Status write(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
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
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return Status::fail(
            QStringLiteral("Impossibile rendere eseguibile il file %1.").arg(QDir::toNativeSeparators(path)));
    return Status::ok();
}

bool start(const InstallerSignature::SealedInstaller &installer)
{
    const QString folder = QFileInfo(installer.path()).absolutePath();
#ifdef Q_OS_WIN
    // Checked again by path just before, as the box shown in between may
    // have stayed open for long.
    return installer.verify() && Launcher::startDetached(installer.path(), {}, folder);
#else
    return Launcher::startDescriptor(installer.descriptor(), installer.path(), {}, folder);
#endif
}

} // namespace UpgradeDownload
