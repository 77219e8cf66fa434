#include "app/DatabaseLocationChange.h"

#include "app/FileCopy.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QTextCodec>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

#ifdef Q_OS_UNIX
// The rights of the effective user, and a file system mounted read-only,
// which stops root as well.
bool systemAllows(const QString &path, int mode)
{
    const QByteArray name = QFile::encodeName(path);
    if (::faccessat(AT_FDCWD, name.constData(), mode, AT_EACCESS) != 0)
        return false;
    struct statvfs fs { };
    return ::statvfs(name.constData(), &fs) != 0 || !(fs.f_flag & ST_RDONLY);
}
#endif

bool systemMayWrite(const QString &file)
{
#ifdef Q_OS_UNIX
    return systemAllows(file, W_OK);
#else
    return QFileInfo(file).isWritable();
#endif
}

bool systemMayCreateIn(const QString &folder)
{
#ifdef Q_OS_UNIX
    return systemAllows(folder, W_OK | X_OK);
#else
    Q_UNUSED(folder);
    return true;
#endif
}

DatabaseLocationChange::WriteAccess &writeAccess()
{
    static DatabaseLocationChange::WriteAccess access = DatabaseLocationChange::systemWriteAccess();
    return access;
}

} // namespace

DatabaseLocationChange::WriteAccess DatabaseLocationChange::systemWriteAccess()
{
    return {systemMayWrite, systemMayCreateIn};
}

void DatabaseLocationChange::setWriteAccess(const WriteAccess &access)
{
    writeAccess().mayWrite = access.mayWrite ? access.mayWrite : systemMayWrite;
    writeAccess().mayCreateIn = access.mayCreateIn ? access.mayCreateIn : systemMayCreateIn;
}

Status DatabaseLocationChange::applyShared(const Startup::Folders &f, const QString &path, const QString &databaseKey)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return Status::fail(QStringLiteral("Specificare il percorso completo del file del database."));
#ifdef Q_OS_WIN
    // The location file is in the system's code page: a path it cannot hold
    // would come back as another path.
    if (!QTextCodec::codecForLocale()->canEncode(path))
        return Status::fail(QStringLiteral("Il percorso contiene caratteri non supportati."));
#endif
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Status::fail(QStringLiteral("La cartella ") + native(folder) + QStringLiteral(" non esiste."));
    if (target.isDir())
        return Status::fail(QStringLiteral("Il percorso ") + path
                            + QStringLiteral(" indica una cartella, non un file."));
    if (target.exists() && !target.isFile())
        return Status::fail(QStringLiteral("Il percorso ") + path
                            + QStringLiteral(" indica un dispositivo, una pipe o un socket, non un file."));
    // Each save writes the file and a journal beside it: a file that opens
    // but cannot take either would fail every save after the next start.
    if (target.exists() && !writeAccess().mayWrite(path))
        return Status::fail(QStringLiteral("Il database ") + native(path) + QStringLiteral(" è in sola lettura."));
    if (!writeAccess().mayCreateIn(folder))
        return Status::fail(
            QStringLiteral("Nella cartella ") + native(folder)
            + QStringLiteral(" non si possono creare file: il database non potrebbe essere modificato."));

    bool copied = false;
    if (target.exists()) {
        const QString unusable = QStringLiteral("Il file ") + path
                                 + QStringLiteral(" non è un database di Calvento Revo utilizzabile:\r\n");
        auto opened = Database::open(path, databaseKey);
        if (!opened)
            return Status::fail(unusable + opened.error());
        // What the next start would read and check: a file it cannot read
        // (no Dati table, or one without its column) would stop every start.
        if (auto read = Startup::readOpenedDatabase(*opened.value()); !read)
            return Status::fail(unusable + read.error());
    } else {
        // Other installations open the copy: it gets the folder's access for
        // new files, not the owner-only access of the working database.
        if (Status s = copyFileAsNew(f.workingDatabase, path, CopyAccess::FolderDefault); !s)
            return Status::fail(QStringLiteral("Impossibile copiare il database in ") + path + QStringLiteral(":\r\n")
                                + s.error());
        copied = true;
    }

    if (Status s = Startup::writeLocationFile(f, path); !s) {
        if (copied)
            QFile::remove(path); // the copy made just now
        return Status::fail(QStringLiteral("Impossibile scrivere il file ") + native(f.locationFile)
                            + QStringLiteral(":\r\n") + s.error());
    }
    return Status::ok();
}

QString DatabaseLocationChange::restartText()
{
    return QStringLiteral("\r\nPer rendere effettive le modifiche di accesso alla rubrica riavviare l'applicazione.");
}
