/*
 * Takes an SMS draft from the send button to the queue table. The checks run first and a failed
 * one ends the send before the database is used; then the rows are built and written together, and
 * the outcome carries either the failure text or the new row IDs.
 */
#include "compose/SmsSend.h"

#include "compose/ComposeQueue.h"
#include "compose/SmsRules.h"
#include "store/Database.h"

QList<QueueRow> SmsSend::buildRows(const SmsDraft &draft)
{
    const QString quality = SmsRules::qualityForKind(draft.kindText);
    const QString sender = SmsRules::escapeAmpersand(draft.sender);
    const QString text = SmsRules::escapeAmpersand(draft.text);
    // The callback sets the same columns in the same order for each batch; only ids, numbers and
    // dtcoda differ, while quality, sender and text are worked out once above.
    return ComposeQueue::numberRows(draft.recipients, [&](QueueRow &row, const QString &dtcoda, const QString &ids,
                                                          const QString &numbers) {
        row.values.reserve(8);
        row.set(QStringLiteral("IDUtente"), ids);
        row.set(QStringLiteral("dtcoda"), dtcoda);
        row.set(QStringLiteral("tipomessaggio"), QStringLiteral("SMS"));
        row.set(QStringLiteral("SMSqualita"), quality);
        row.set(QStringLiteral("SMSmittente"), sender);
        row.set(QStringLiteral("SMSmessaggio"), text);
        row.set(QStringLiteral("SMSdestinatario"), numbers);
        row.set(QStringLiteral("DeliveryTime"), draft.deliveryTime);
    });
}

SmsSendOutcome SmsSend::queue(Database &db, const SmsDraft &draft)
{
    SmsSendOutcome out;
    out.checks = SmsChecks::run(draft);
    if (!out.checks.passed())
        return out;
    auto written = ComposeQueue::write(db, buildRows(draft), draft.queueIdLabel, draft.reopenedFrom, draft.isResending);
    if (!written)
        out.failure = written.error();
    else
        out.rowIds = written.value();
    return out;
}
