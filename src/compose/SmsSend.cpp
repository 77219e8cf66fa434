#include "compose/SmsSend.h"

#include "common/DateCodes.h"
#include "compose/QueueRepository.h"
#include "compose/RecipientBatches.h"
#include "compose/SmsRules.h"
#include "store/Database.h"

QList<QueueRow> SmsSend::buildRows(const SmsDraft &draft)
{
    // Rows without a number are neither checked nor queued.
    QList<const NumberRecipient *> recipients;
    recipients.reserve(draft.recipients.size());
    for (const NumberRecipient &r : draft.recipients) {
        if (!r.number.isEmpty())
            recipients << &r;
    }

    const QString quality = SmsRules::qualityForKind(draft.kindText);
    const QString sender = SmsRules::escapeAmpersand(draft.sender);
    const QString text = SmsRules::escapeAmpersand(draft.text);
    const QString typedId = QStringLiteral("0");

    // dtcoda has whole seconds: the local time is worked out and formatted
    // again only when the second changes (a large send builds hundreds of rows).
    qint64 stampedSecond = -1;
    QString stamp;
    QList<QueueRow> rows;
    qsizetype start = 0;
    for (qsizetype size : RecipientBatches::sizes(recipients.size())) {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        if (ms / 1000 != stampedSecond) {
            stampedSecond = ms / 1000;
            stamp = StoredTimestamp(QDateTime::fromMSecsSinceEpoch(ms));
        }
        QString ids, numbers;
        for (qsizetype i = start; i < start + size; ++i) {
            const NumberRecipient &r = *recipients.at(i);
            if (i > start) {
                ids += QLatin1Char(';');
                numbers += QLatin1Char(';');
            }
            ids += r.id.isEmpty() ? typedId : r.id;
            numbers += r.number;
        }
        start += size;

        QueueRow row;
        row.values.reserve(8);
        row.set(QStringLiteral("IDUtente"), ids);
        row.set(QStringLiteral("dtcoda"), stamp);
        row.set(QStringLiteral("tipomessaggio"), QStringLiteral("SMS"));
        row.set(QStringLiteral("SMSqualita"), quality);
        row.set(QStringLiteral("SMSmittente"), sender);
        row.set(QStringLiteral("SMSmessaggio"), text);
        row.set(QStringLiteral("SMSdestinatario"), numbers);
        row.set(QStringLiteral("DeliveryTime"), draft.deliveryTime);
        rows << row;
    }
    return rows;
}

SmsSendOutcome SmsSend::queue(Database &db, const SmsDraft &draft)
{
    SmsSendOutcome out;
    out.checks = SmsChecks::run(draft);
    if (!out.checks.passed())
        return out;

    const auto replaceId = rowToRewrite(draft.queueIdLabel, draft.reopenedFrom, draft.isResending);
    if (!replaceId) {
        out.failure = replaceId.error();
        return out;
    }

    auto written = QueueRepository(db).write(buildRows(draft), replaceId.value());
    if (!written)
        out.failure = written.error();
    else
        out.rowIds = written.value();
    return out;
}
