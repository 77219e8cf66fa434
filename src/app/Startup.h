#pragma once

#include "common/AppState.h"
#include "common/Result.h"

#include <QString>

class Database;

// The start-up steps that need no window, in the order the main window runs them.
namespace Startup {

Folders folders(const QString &documents, const QString &programFolder);

// Creates the data folder chain and its temp folder and copies the template
// when the working database is missing. An existing working database is never
// replaced.
Status prepareDataFolder(const Folders &f);

struct LocationReading {
    QString databasePath; // the database to open
    bool fileFound = false;
    bool failed = false; // a location line named no existing file
    QString failedPath;
    DatabaseLocation location;
};

// Reads calvento.cfg when present. Does not delete it: see removeLocationFile.
// After a failed line the Documents database is the one to open, whatever
// other lines named. A file that exists but cannot be read is a failure.
Result<LocationReading> readLocationFile(const Folders &f);
// The message shown for a failed location line.
QString failedLocationMessage(const QString &path);
// Choosing the Documents database removes the location file at once.
void removeLocationFile(const Folders &f);
// Writes the location file for a shared database (four lines, CR LF).
Status writeLocationFile(const Folders &f, const QString &databasePath);

// The one writer of Dati: its single row replaced by `value`, or, on any
// failure, the row left as it was.
Status writeHomePassword(Database &db, const QString &value);

// What the start-up reads and checks in the database it opened: the stored
// start-up password digest and the schema brought up to date, every read and
// check before the marker row is written (a missing row or an empty value
// means no password: the marker is written back and returned). A file that
// fails here stops the start and is left as it was; the configuration page
// runs the same on a file before naming it.
Result<QString> readOpenedDatabase(Database &db);

// Makes sure the system's security-provider list names schannel.dll, putting
// it in front when missing. A value that cannot be read is left alone, and a
// refused write goes unnoticed: nothing here may stop the start.
void ensureSecurityProvider();

} // namespace Startup
