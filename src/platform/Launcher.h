#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Starting other programs and handing files or addresses to the desktop.
// The rest of the program never calls QProcess or QDesktopServices for this
// itself, so tests can see what would have been started without starting it.
namespace Launcher {

// Starts `program` with `arguments` in `workingFolder`, without waiting and
// without a shell: the program file itself is run, never the desktop's
// default action for it. False when it could not be started.
bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder);

// Linux: starts the program held by the open descriptor `fd` (a sealed
// in-memory copy, say), so that exactly those bytes run whatever lies at
// any path. A script's interpreter gets the descriptor's /proc path and the
// descriptor stays open in the new process for it. `name` is the program's
// first argument and what test mode records. Same rules as startDetached.
bool startDescriptor(int fd, const QString &name, const QStringList &arguments, const QString &workingFolder);

// Opens a file or an address with the desktop's default application.
// False when nothing took it.
bool open(const QUrl &url);

// Test mode: nothing is started or opened; every request is recorded and
// answered with `succeed`.
struct Request {
    enum Kind { Start, Open };
    Kind kind = Start;
    QString program;
    QStringList arguments;
    QString workingFolder;
    QUrl url;
    QByteArray image; // startDescriptor: the bytes that would have run
};
void setTestMode(bool on, bool succeed = true);
bool testMode();
QList<Request> &recorded();

} // namespace Launcher
