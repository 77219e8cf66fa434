#pragma once

#include "app/Startup.h"
#include "common/Result.h"

#include <QString>

// The configuration page's OK with the shared option chosen.
namespace DatabaseLocationChange {

// Checks the path, copies the Documents working database there when no file
// exists yet, and names it in the location file, stopping at the first
// failure with the text to show. A failure changes nothing: the location file,
// whatever stands at the path and the page stay as they were. An existing
// file is used only when it opens with `databaseKey`: naming one that does
// not would end every later start.
Status applyShared(const Startup::Folders &f, const QString &path, const QString &databaseKey);

// Shown after every OK that changed nothing or took effect.
QString restartText();

} // namespace DatabaseLocationChange
