#include "app/DatabaseLocationChange.h"

#include "common/FileCopy.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QTextCodec>
#endif

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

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

    bool copied = false;
    if (target.exists()) {
        const QString unusable = QStringLiteral("Il file ") + path
                                 + QStringLiteral(" non è un database di Calvento Revo utilizzabile:\r\n");
        auto opened = Database::open(path, databaseKey);
        if (!opened)
            return Status::fail(unusable + opened.error());
        // An empty file opens with any key, and the start-up could not read
        // its start-up password either.
        if (!opened.value()->tableExists(QStringLiteral("Dati")))
            return Status::fail(unusable + QStringLiteral("il file non contiene la tabella Dati."));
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
            QFile::remove(path);
        return Status::fail(QStringLiteral("Impossibile scrivere il file ") + native(f.locationFile)
                            + QStringLiteral(":\r\n") + s.error());
    }
    return Status::ok();
}

QString DatabaseLocationChange::restartText()
{
    return QStringLiteral("\r\nPer rendere effettive le modifiche di accesso alla rubrica riavviare l'applicazione.");
}
