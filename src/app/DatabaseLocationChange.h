#pragma once

#include "app/Startup.h"
#include "common/Result.h"

#include <QString>

#include <functional>

// The configuration page's OK with the shared option chosen.
namespace DatabaseLocationChange {

// Checks the path, copies the Documents working database there when no file
// exists yet, and names it in the location file, stopping at the first
// failure with the text to show. A failure changes nothing: the location file,
// whatever stands at the path and the page stay as they were. An existing
// file is used only when it opens with `databaseKey`, this program may write
// it and create its journal beside it, and the start-up's own reads and
// schema upgrade succeed on it (so it gets the upgrade the next start would
// give it): naming one that fails any of these would end or cripple every
// later start.
Status applyShared(const Startup::Folders &f, const QString &path, const QString &databaseKey);

// Shown after every OK that changed nothing or took effect.
QString restartText();

// Whether this process may write a file, and create files in a folder (the
// database's journal). The system's answer unless a test put its own: tests
// run as root, whom no permission bit stops.
struct WriteAccess {
    std::function<bool(const QString &file)> mayWrite;
    std::function<bool(const QString &folder)> mayCreateIn;
};
WriteAccess systemWriteAccess();
// Members left empty are the system's.
void setWriteAccess(const WriteAccess &access);

} // namespace DatabaseLocationChange
