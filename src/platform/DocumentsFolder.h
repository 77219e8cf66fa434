#pragma once

#include <QString>

// The user's documents folder: $XDG_DOCUMENTS_DIR when set, else the system's
// documents location, else $HOME/Documents.
QString documentsFolder();
