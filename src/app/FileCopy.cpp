#include "app/FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#ifdef Q_OS_LINUX
#include <cstdio>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>
#endif

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

#ifdef Q_OS_LINUX
// The kernel moves the bytes itself: copy_file_range, which a file system
// may turn into a shared-extent copy, else sendfile.
enum class KernelCopy { Done, Failed, NotHere };

KernelCopy copyInKernel(int in, int out, qint64 size, QString *reason)
{
    bool copyRange = true;
    qint64 done = 0;
    while (done < size) {
        const size_t chunk = size_t(std::min<qint64>(size - done, 1 << 30));
        const ssize_t n
            = copyRange ? ::copy_file_range(in, nullptr, out, nullptr, chunk, 0) : ::sendfile(out, in, nullptr, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Not between these files (another file system, an old kernel):
            // sendfile, then the plain loop, from where it stopped.
            if (copyRange && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                copyRange = false;
                continue;
            }
            if (done == 0 && (errno == EINVAL || errno == ENOSYS))
                return KernelCopy::NotHere;
            *reason = systemText(errno);
            return KernelCopy::Failed;
        }
        if (n == 0)
            break; // the source shrank meanwhile; the plain loop would see the same
        done += n;
    }
    return KernelCopy::Done;
}
#endif

bool copyByBlocks(QFile &from, QFile &to, QString *reason)
{
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = from.read(block.data(), block.size());
        if (n < 0) {
            *reason = from.errorString();
            return false;
        }
        if (n == 0)
            return true;
        if (to.write(block.constData(), n) != n) {
            *reason = to.errorString();
            return false;
        }
    }
}

const QString ExistsText = QStringLiteral("Il file esiste già.");

// Whether something stands under `path`, a link to nothing included.
bool nameTaken(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

// Gives `written` the name `target` only while no file has it: an atomic
// refusal where the system offers one, never a replacement.
Status renameAsNew(const QString &written, const QString &target)
{
#ifdef Q_OS_LINUX
    const QByteArray from = QFile::encodeName(written);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Status::ok();
    if (errno == EEXIST)
        return Status::fail(ExistsText);
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Status::fail(systemText(errno));
    // A file system without that rename: a second link, which is refused
    // just as atomically when the name is taken.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return Status::ok();
    }
    if (errno == EEXIST)
        return Status::fail(ExistsText);
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return Status::fail(systemText(errno));
#endif
    // Neither (a file system without links): Qt's rename, which refuses an
    // existing target too, checked just before.
    if (nameTaken(target))
        return Status::fail(ExistsText);
    QFile file(written);
    if (!file.rename(target))
        return Status::fail(QFileInfo::exists(target) ? ExistsText : file.errorString());
    return Status::ok();
}

} // namespace

Status copyFileAsNew(const QString &source, const QString &target, CopyAccess access)
{
    if (nameTaken(target))
        return Status::fail(ExistsText);
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return Status::fail(from.errorString());

    // A name of this copy's own, made here and now: whatever else stands in
    // the folder (a user's file, another installation's copy in progress)
    // is never opened, let alone removed.
    QFile to;
    QString partial;
    for (int attempt = 0; attempt < 100; ++attempt) {
        partial
            = target + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        to.setFileName(partial);
        // Created with its final access from the start: the owner-only copy
        // is never readable by others, not even for a moment.
        const bool created = access == CopyAccess::OwnerOnly ? to.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                                             : to.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (created)
            break;
        if (!nameTaken(partial))
            return Status::fail(to.errorString()); // not a taken name: the folder refuses
        partial.clear();
    }
    if (partial.isEmpty())
        return Status::fail(to.errorString());

    QString reason;
    bool copied = false;
#ifdef Q_OS_LINUX
    switch (copyInKernel(from.handle(), to.handle(), from.size(), &reason)) {
    case KernelCopy::Done:
        copied = true;
        break;
    case KernelCopy::Failed:
        break;
    case KernelCopy::NotHere:
        copied = copyByBlocks(from, to, &reason);
        break;
    }
#else
    copied = copyByBlocks(from, to, &reason);
#endif
    if (copied && !to.flush()) {
        copied = false;
        reason = to.errorString();
    }
    to.close();
    if (copied && to.error() != QFileDevice::NoError) {
        copied = false;
        reason = to.errorString();
    }
    if (!copied) {
        QFile::remove(partial); // ours, made above
        return Status::fail(reason);
    }
    if (Status s = renameAsNew(partial, target); !s) {
        QFile::remove(partial);
        return s;
    }
    return Status::ok();
}
