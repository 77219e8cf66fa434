#pragma once

#include "common/Result.h"

#include <QString>

// Who may read the copy.
enum class CopyAccess {
    OwnerOnly, // the user's own working database
    FolderDefault, // what the folder gives new files: a shared database others open
};

// Copies `source` to `target`, a name that must not exist yet: the bytes go
// to `target` + ".part" in the same folder first, which is then renamed, so
// a failed copy never leaves a half-written file under the name, and no file
// is ever replaced. On failure the reason (the system's text) is returned
// and nothing is left behind.
Status copyFileAsNew(const QString &source, const QString &target, CopyAccess access);
