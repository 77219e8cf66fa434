#pragma once

#include "common/Result.h"

#include <QString>

// Who may read the copy.
enum class CopyAccess {
    OwnerOnly, // the user's own working database
    FolderDefault, // what the folder gives new files: a shared database others open
};

// Copies `source` to `target`, a name that must not exist yet: the bytes go
// to a new file of a unique name beside it (`target` + "." + random hex +
// ".part", created exclusively), which is then renamed, so a failed copy never
// leaves a half-written file under the name, no file is ever replaced, and no
// file but the one this call created is ever removed. On failure the reason
// (the system's text) is returned and nothing is left behind.
Status copyFileAsNew(const QString &source, const QString &target, CopyAccess access);
