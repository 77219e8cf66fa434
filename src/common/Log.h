#pragma once

#include <QString>

// The program's log folder and its one log file. The folder is chosen once at
// start-up: beside the program when that is writable, else under the data folder.
namespace Log {
QString chooseFolder(const QString &programFolder, const QString &dataFolder);
// The folder start-up logs to: chooseFolder's, unless a test process has
// named its own with setStartupOverride. Test programs live beside the real
// one, and a test's failures on purpose must not land in the program's log.
QString startupFolder(const QString &programFolder, const QString &dataFolder);
void setStartupOverride(const QString &folder);
QString folder();
void setFolder(const QString &folder);
// Appends one time-stamped line to revo.log in the log folder (line breaks
// in the text become blanks). Never pass a
// password or other secret.
void line(const QString &text);
} // namespace Log
