#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

// How a copy of this test program, started by runChildProcess(), ended.
struct ChildExit {
    // Ended within the time given; else it was killed and nothing else is set.
    bool finished = false;
    // Ended by a signal, not by returning.
    bool crashed = false;
    // Its exit code; on a crash the number of the signal.
    int code = -1;
    // What it wrote, when its channels were not forwarded.
    QByteArray out;
    QByteArray err;
    // Ended by SIGKILL, not by returning or another signal.
    bool killed() const;
};

// Runs this test program again with `env` (which names the child variable of
// REVO_TEST_MAIN_WITH_CHILD) and waits for it at most `timeoutMs`.
ChildExit runChildProcess(const QProcessEnvironment &env, int timeoutMs,
                          QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);
