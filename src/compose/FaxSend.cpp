/*
 * Turns a fax draft into queue rows, provided that its checks pass. queue runs check first and
 * stops on any error; otherwise buildRows prepares the rows and ComposeQueue writes them. The
 * outcome keeps refused input apart from a database failure, so the page can tell which one
 * happened. Number checking, batching and the date test come from ComposeQueue, and only the
 * attachment rules and the fax columns are set here.
 */
#include "compose/FaxSend.h"

#include "compose/ComposeQueue.h"
#include "compose/SmsChecks.h"

#include <QFileInfo>

QString FaxSend::invalidNumberText(const QString &number)
{
    return QStringLiteral("Il numero di fax '") + number + QStringLiteral("' non è valido.\r\n")
           + QStringLiteral("Inserire il prefisso internazionale (+39 per l'italia)\r\n")
           + QStringLiteral("e solo numeri senza spazi o altri caratteri");
}

FaxCheckResult FaxSend::check(const FaxDraft &draft)
{
    // All checks run even after one fails, so the user sees the whole list of errors at once.
    FaxCheckResult r;
    // A fax number follows the mobile numbers' rule: "+" and nine digits or more.
    ComposeQueue::checkNumbers(draft.recipients, &SmsChecks::isMobileNumber, &invalidNumberText, r.errors,
                               r.rejectedRows);
    if (draft.attachments.isEmpty())
        r.errors << QStringLiteral("- E' necessario allegare almeno un file.");
    for (const QString &path : draft.attachments) {
        const QFileInfo info(path);
        // This looks at the disk at the moment of sending, so a file deleted after it was attached
        // is refused here.
        if (path.isEmpty() || !info.isFile())
            r.errors << QStringLiteral("Il file ") + path + QStringLiteral(" NON ESISTE\r\nImpossibile allegarlo.");
    }
    if (const QString failure = ComposeQueue::deliveryTimeFailure(draft.deliveryTime); !failure.isEmpty())
        r.errors << failure;
    return r;
}

QString FaxSend::attachmentList(const QStringList &paths)
{
    QStringList kept;
    for (const QString &p : paths) {
        if (!p.isEmpty())
            kept << p;
    }
    // Dropping empty paths avoids empty entries: "a.pdf", "" and "b.pdf" give "a.pdf;b.pdf". The
    // join relies on paths without ";", the rule of Attachments::canAttach.
    return kept.join(QLatin1Char(';'));
}

QList<QueueRow> FaxSend::buildRows(const FaxDraft &draft)
{
    // The list is joined once, as each batch of recipients gets the same files.
    const QString files = attachmentList(draft.attachments);
    // Capturing by reference works because numberRows calls the lambda before it returns.
    return ComposeQueue::numberRows(draft.recipients, [&](QueueRow &row, const QString &dtcoda, const QString &ids,
                                                          const QString &numbers) {
        row.values.reserve(6);
        row.set(QStringLiteral("dtcoda"), dtcoda);
        row.set(QStringLiteral("tipomessaggio"), QStringLiteral("FAX"));
        row.set(QStringLiteral("FAXdestinatario"), numbers);
        row.set(QStringLiteral("FAXelencofiles"), files);
        row.set(QStringLiteral("DeliveryTime"), draft.deliveryTime);
        row.set(QStringLiteral("IDUtente"), ids);
    });
}

FaxSendOutcome FaxSend::queue(Database &db, const FaxDraft &draft)
{
    FaxSendOutcome out;
    out.checks = check(draft);
    // Returning here leaves failure and rowIds empty; queued() is still false because the checks
    // did not pass.
    if (!out.checks.passed())
        return out;
    auto written = ComposeQueue::write(db, buildRows(draft), draft.queueIdLabel, draft.reopenedFrom, draft.isResending);
    if (!written)
        out.failure = written.error();
    else
        out.rowIds = written.value();
    return out;
}
