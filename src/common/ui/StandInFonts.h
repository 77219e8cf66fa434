#pragma once

#include <QStringList>

// The windows are laid out for Tahoma (navigation bar) and Verdana (pages).
// Where fontconfig does not offer Tahoma, the metric-compatible one that the
// Debian package fonts-wine installs outside fontconfig's folders is
// registered for this program; Verdana comes as an alias of fonts-arkpandora.
// Returns the files registered (none when nothing was needed or found).
QStringList registerStandInFonts();

// Where the stand-ins are looked for: the wine font folder.
QStringList standInFontFiles();
