/*
 * Starts this executable again under a given environment and turns the way it ended into a
 * ChildExit.
 */
#include "ChildProcess.h"

#include <QCoreApplication>
#include <csignal>

bool ChildExit::killed() const { return finished && crashed && code == SIGKILL; }

ChildExit runChildProcess(const QProcessEnvironment &env, int timeoutMs, QProcess::ProcessChannelMode channels)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(channels);
    child.start(QCoreApplication::applicationFilePath(), {});
    ChildExit exit;
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        // Still the default values, finished false and code -1, so the kill() sent here on a
        // timeout does not make killed() true.
        return exit;
    }
    exit.finished = true;
    exit.crashed = child.exitStatus() == QProcess::CrashExit;
    exit.code = child.exitCode();
    exit.out = child.readAllStandardOutput();
    exit.err = child.readAllStandardError();
    return exit;
}
