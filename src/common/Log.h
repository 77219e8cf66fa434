#pragma once

#include <QString>

// The program's log folder and its one log file. The folder is chosen once at
// start-up: beside the program when that is writable, else under the data folder.
namespace Log {
QString chooseFolder(const QString &programFolder, const QString &dataFolder);
QString folder();
void setFolder(const QString &folder);
// Appends one time-stamped line to revo.log in the log folder. Never pass a
// password or other secret.
void line(const QString &text);
}
