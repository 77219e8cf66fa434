#include "service/QueueClaims.h"

#include "common/Settings.h"
#include "store/Database.h"
#include "store/QueueRepository.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>

namespace {

// Room for clocks that differ between machines and for the archiving after
// the last answer.
constexpr qint64 ClaimMarginMs = 60000;

bool processIsAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return true; // without a check, the claim waits until it is stale
#endif
}

qint64 processOf(const QString &holder)
{
    const qsizetype slash = holder.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? 0 : holder.mid(slash + 1).toLongLong();
}

} // namespace

QString QueueClaims::holder()
{
    return Settings::installationId() + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
}

QString QueueClaims::installationOf(const QString &holder)
{
    const qsizetype slash = holder.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? holder : holder.left(slash);
}

qint64 QueueClaims::staleAfterMs() { return Settings::serviceTimeoutMs() + ClaimMarginMs; }

Result<QueueClaims::Claim> QueueClaims::claim(Database &db, qint64 queueId, const QString &holder, qint64 nowMs,
                                              qint64 staleAfterMs)
{
    using R = Result<Claim>;
    Transaction tx(db); // BEGIN IMMEDIATE: no other writer between the look and the claim
    if (!tx.begun())
        return R::fail(tx.begun().error());
    QueueRepository queue(db);
    const auto held = queue.claimOf(queueId);
    if (!held)
        return R::fail(held.error());
    if (!held.value())
        return R::ok(Claim::Gone);
    const QString current = held.value()->ClaimedBy;
    const qint64 at = held.value()->ClaimedAt.toLongLong();

    bool free = current.isEmpty() || current == holder;
    if (!free && installationOf(current) == installationOf(holder))
        free = !processIsAlive(processOf(current)); // left by a crash of this installation
    if (!free)
        free = nowMs - at > staleAfterMs; // its holder stopped renewing it long ago
    if (!free)
        return R::ok(Claim::OtherInstallation);

    if (Status r = queue.setClaim(queueId, holder, QString::number(nowMs)); !r)
        return R::fail(r.error());
    if (Status c = tx.commit(); !c)
        return R::fail(c.error());
    return R::ok(Claim::Taken);
}

Result<bool> QueueClaims::renew(Database &db, qint64 queueId, const QString &holder, qint64 nowMs)
{
    return QueueRepository(db).renewClaim(queueId, holder, QString::number(nowMs));
}
