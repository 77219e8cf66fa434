/*
 * Holds the steps the send actions have in common, from checking a draft to writing its queue
 * rows. The checks append their refusals to lists or return them as text, so a caller can gather
 * them before giving up. numberRows then groups the numbered recipients, takes a timestamp for
 * each group and lets the caller's fill set the columns. write comes last and hands the finished
 * rows to the repository. Nothing is kept between calls; a Stamp lives as long as the building of
 * one set of rows.
 */
#include "compose/ComposeQueue.h"

#include "compose/ReopenedMessage.h"

#include "common/Clock.h"
#include "common/DateCodes.h"
#include "compose/RecipientBatches.h"
#include "store/QueueRepository.h"

#include <QDateTime>

QString ComposeQueue::deliveryTimeFailure(const QString &deliveryTime)
{
    // An empty text is tested first, so a missing date gets its own message rather than the one
    // about the format.
    if (deliveryTime.isEmpty())
        return QStringLiteral("- Specificare la data e l'ora in cui si desidera inviare il messaggio.");
    if (!parseDeliveryTimeText(deliveryTime))
        return QStringLiteral("- La data e l'ora in cui si desidera inviare il messaggio non è in formato corretto.\r\n"
                              " Scrivere la data nel formato gg/mm/aaaa hh.mm.ss.");
    return QString();
}

void ComposeQueue::checkNumbers(const QList<NumberRecipient> &recipients, bool (*isValid)(const QString &),
                                QString (*invalidText)(const QString &), QStringList &errors, QList<int> &rejectedRows)
{
    if (recipients.isEmpty()) {
        errors << QStringLiteral("- E' necessario specificare almeno un destinatario.");
        return;
    }
    bool anyNumber = false;
    for (int row = 0; row < recipients.size(); ++row) {
        // The row index counts rows without a number too, so rejectedRows matches the grid: with
        // numbers in rows 0 and 2 and the second one bad, it receives 2.
        const QString &number = recipients.at(row).number;
        if (number.isEmpty())
            continue;
        anyNumber = true;
        // The whole cell must be one number: several numbers in one cell
        // could not be paired with the row's one contact id.
        if (!isValid(number)) {
            errors << invalidText(number);
            rejectedRows << row;
        }
    }
    // This adds no rejected row, as no single row is at fault.
    if (!anyNumber)
        errors << invalidText(QString());
}

// The reference points into the Stamp and its text changes once a later call falls in another
// second; copy it to keep it.
const QString &ComposeQueue::Stamp::now()
{
    const qint64 ms = Clock::nowMSecs();
    // The starting -1 makes the first call build the text. After that 5000 and 5999 ms share
    // second 5, while 6000 ms builds a new one.
    if (ms / 1000 != m_second) {
        m_second = ms / 1000;
        m_text = StoredTimestamp(QDateTime::fromMSecsSinceEpoch(ms));
    }
    return m_text;
}

QList<QueueRow> ComposeQueue::numberRows(const QList<NumberRecipient> &all, const NumberRowFill &fill)
{
    // Rows without a number are neither checked nor queued.
    QList<const NumberRecipient *> recipients;
    // Pointers into `all` avoid copying the recipients; they hold because `all` is not changed
    // during the call.
    recipients.reserve(all.size());
    for (const NumberRecipient &r : all) {
        if (!r.number.isEmpty())
            recipients << &r;
    }

    const QString typedId = QStringLiteral("0");
    Stamp stamp;
    QList<QueueRow> rows;
    qsizetype start = 0;
    // The sizes must add up to the number of kept recipients, or the index below runs out of
    // range. For 45 of them, 21, 20 and 4 start at 0, 21 and 41.
    for (qsizetype size : RecipientBatches::sizes(recipients.size())) {
        QString ids, numbers;
        for (qsizetype i = start; i < start + size; ++i) {
            const NumberRecipient &r = *recipients.at(i);
            if (i > start) {
                ids += QLatin1Char(';');
                numbers += QLatin1Char(';');
            }
            // Ids and numbers are paired by position, so a typed number still needs its
            // placeholder: contact 7 followed by a typed number gives "7;0".
            ids += r.id.isEmpty() ? typedId : r.id;
            numbers += r.number;
        }
        start += size;
        QueueRow row;
        fill(row, stamp.now(), ids, numbers);
        rows << row;
    }
    return rows;
}

Result<QList<qint64>> ComposeQueue::write(Database &db, const QList<QueueRow> &rows, const QString &reopenedId,
                                          StoredOrigin origin, bool isResending,
                                          const std::function<Status()> &alsoInTransaction)
{
    // The row to replace is settled before the repository is called, so a failure here returns
    // with none of the rows written.
    const auto replaceId = rowToRewrite(reopenedId, origin, isResending);
    if (!replaceId)
        return Result<QList<qint64>>::fail(replaceId.error());
    return QueueRepository(db).write(rows, replaceId.value(), alsoInTransaction);
}
