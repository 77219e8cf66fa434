/*
 * Turns the outcome of each queue count into caption, exit and log changes, with m_failing
 * carrying the previous outcome from one call to the next.
 */
#include "app/QueueIndicator.h"

#include "store/QueueRepository.h"

Result<qint64> QueueIndicator::countQueued(Database &db) { return QueueRepository(db).count(); }

QueueIndicator::Update QueueIndicator::onCount(const Result<qint64> &count)
{
    Update u;
    if (!count) {
        u.queueEmpty = false; // unknown: better to ask at exit than to lose track of queued rows
        // Failure, failure, success gives one error line, nothing, then one recovery line.
        if (!m_failing)
            u.logLine = QStringLiteral("Conteggio dei messaggi in uscita non riuscito: ") + count.error();
        m_failing = true;
        return u;
    }
    if (m_failing)
        u.logLine = QStringLiteral("Conteggio dei messaggi in uscita di nuovo riuscito");
    // Cleared on success so that a later failure is logged again.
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
