/*
 * Passes start and open requests to Qt, or in test mode only records them and returns the preset
 * answer; mode, answer and record are shared file-level state.
 */
#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QProcess>

namespace {
bool g_testMode = false;
bool g_succeed = true;
QList<Launcher::Request> g_recorded;
} // namespace

namespace Launcher {

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (g_testMode) {
        g_recorded.append({Request::Start, program, arguments, workingFolder, QUrl()});
        return g_succeed;
    }
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool open(const QUrl &url)
{
    if (g_testMode) {
        g_recorded.append({Request::Open, QString(), {}, QString(), url});
        return g_succeed;
    }
    return QDesktopServices::openUrl(url);
}

void setTestMode(bool on, bool succeed)
{
    // Requests recorded so far stay when the mode changes; a caller can empty them through the
    // reference from recorded().
    g_testMode = on;
    g_succeed = succeed;
}

bool testMode() { return g_testMode; }

QList<Request> &recorded() { return g_recorded; }

} // namespace Launcher
