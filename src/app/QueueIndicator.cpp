#include "app/QueueIndicator.h"

#include "store/Database.h"

namespace {
const char *CountQueued = "SELECT count(*) as conteggio FROM MessaggiDaInviare";
} // namespace

Result<qint64> QueueIndicator::countQueued(Database &db)
{
    auto value = db.scalar(QString::fromLatin1(CountQueued));
    if (!value)
        return Result<qint64>::fail(value.error());
    return Result<qint64>::ok(value.value().toLongLong());
}

QueueIndicator::Update QueueIndicator::onCount(const Result<qint64> &count)
{
    Update u;
    if (!count) {
        u.queueEmpty = false; // unknown: better to ask at exit than to lose track of queued rows
        if (!m_failing)
            u.logLine = QStringLiteral("Conteggio dei messaggi in uscita non riuscito: ") + count.error();
        m_failing = true;
        return u;
    }
    if (m_failing)
        u.logLine = QStringLiteral("Conteggio dei messaggi in uscita di nuovo riuscito");
    m_failing = false;
    u.changeCaption = true;
    if (count.value() <= 0) {
        u.text = emptyText();
        u.bold = false;
        u.queueEmpty = true;
    } else {
        u.text = readyText();
        u.bold = true;
        u.queueEmpty = false;
    }
    return u;
}
