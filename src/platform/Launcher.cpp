#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;
#endif

namespace {
bool g_testMode = false;
bool g_succeed = true;
QList<Launcher::Request> g_recorded;
} // namespace

namespace Launcher {

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (g_testMode) {
        g_recorded.append({Request::Start, program, arguments, workingFolder, QUrl(), QByteArray()});
        return g_succeed;
    }
    return QProcess::startDetached(program, arguments, workingFolder);
}

#ifndef Q_OS_WIN
namespace {

QByteArray imageOf(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0 || st.st_size < 0)
        return QByteArray();
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

void reportAndExit(int pipe, int error)
{
    while (::write(pipe, &error, sizeof error) < 0 && errno == EINTR) { }
    ::_exit(127);
}

} // namespace
#endif

bool startDescriptor(int fd, const QString &name, const QStringList &arguments, const QString &workingFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(fd);
    return startDetached(name, arguments, workingFolder);
#else
    if (g_testMode) {
        g_recorded.append({Request::Start, name, arguments, workingFolder, QUrl(), imageOf(fd)});
        return g_succeed;
    }
    if (fd < 0)
        return false;
    // Everything the new process needs is made before the fork: after it,
    // in a program with threads, only async-signal-safe calls are allowed.
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    QList<QByteArray> args{QFile::encodeName(name)};
    for (const QString &a : arguments)
        args.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(workingFolder);

    // The new process reports a failed exec through this pipe; a successful
    // exec closes it empty.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        // A second fork, so the program is nobody's child here and leaves no
        // zombie behind.
        const pid_t child = ::fork();
        if (child < 0)
            reportAndExit(report[1], errno);
        if (child > 0)
            ::_exit(0);
        ::setsid();
        ::signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            reportAndExit(report[1], errno);
        // The interpreter of a script opens the /proc path after the exec:
        // the descriptor must survive it.
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags < 0 || ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) != 0)
            reportAndExit(report[1], errno);
        ::execve(procPath, argv.data(), environ);
        if (errno == ENOENT) // no /proc mounted
            ::fexecve(fd, argv.data(), environ);
        reportAndExit(report[1], errno);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    ::close(report[0]);
    return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

bool open(const QUrl &url)
{
    if (g_testMode) {
        g_recorded.append({Request::Open, QString(), {}, QString(), url, QByteArray()});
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
