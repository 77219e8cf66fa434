#include "common/FileCopy.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#ifdef Q_OS_LINUX
#include <sys/sendfile.h>
#endif

namespace {

// The kernel moves the bytes itself where it can: as fast as QFile::copy.
bool copyInKernel(QFile &from, QFile &to, qint64 size, QString *reason)
{
#ifdef Q_OS_LINUX
    const int in = from.handle();
    const int out = to.handle();
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::sendfile(out, in, nullptr, size_t(std::min<qint64>(size - done, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done == 0 && (errno == EINVAL || errno == ENOSYS))
                return false; // not for these files: the plain loop does it
            *reason = QString::fromLocal8Bit(std::strerror(errno));
            return true;
        }
        if (n == 0)
            break; // the source shrank meanwhile; the plain loop would see the same
        done += n;
    }
    return true;
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(size);
    Q_UNUSED(reason);
    return false;
#endif
}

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

} // namespace

Status copyFileAsNew(const QString &source, const QString &target, CopyAccess access)
{
    if (QFileInfo::exists(target))
        return Status::fail(QStringLiteral("Il file esiste già."));
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return Status::fail(from.errorString());

    const QString partial = target + QStringLiteral(".part");
    // A left-over of an interrupted copy of ours.
    QFile::remove(partial);
    QFile to(partial);
    // Created with its final access from the start: the owner-only copy is
    // never readable by others, not even for a moment.
    const bool created = access == CopyAccess::OwnerOnly ? to.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                                         : to.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!created)
        return Status::fail(to.errorString());

    QString reason;
    bool copied = false;
    if (QString kernelReason; copyInKernel(from, to, from.size(), &kernelReason)) {
        copied = kernelReason.isEmpty();
        reason = kernelReason;
    } else {
        copied = copyByBlocks(from, to, &reason);
    }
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
        QFile::remove(partial);
        return Status::fail(reason);
    }
    // Never over a file that appeared meanwhile.
    QFile written(partial);
    if (!written.rename(target)) {
        reason = QFileInfo::exists(target) ? QStringLiteral("Il file esiste già.") : written.errorString();
        QFile::remove(partial);
        return Status::fail(reason);
    }
    return Status::ok();
}
