#pragma once

#include "compose/NumberRecipient.h"
#include "compose/StoredMessage.h"
#include "store/QueueRow.h"

#include <QList>
#include <QStringList>

class Database;

// What the fax page holds when its send button is pressed.
struct FaxDraft {
    QList<NumberRecipient> recipients; // grid rows, in grid order
    QStringList attachments; // attachment rows' paths, in list order
    QString deliveryTime; // DeliveryTimeText of the picker
    QString queueIdLabel; // ID of the row the page was loaded from
    StoredOrigin reopenedFrom = StoredOrigin::Queue; // the table of that row
    bool isResending = false;
};

struct FaxCheckResult {
    QStringList errors;
    QList<int> rejectedRows; // grid rows (from 0) whose number was refused
    bool passed() const { return errors.isEmpty(); }
};

struct FaxSendOutcome {
    FaxCheckResult checks;
    QString failure; // database failure: nothing was written
    QList<qint64> rowIds;
    bool queued() const { return checks.passed() && failure.isEmpty(); }
};

namespace FaxSend {

// The refusal of one fax number, with its two hint lines.
QString invalidNumberText(const QString &number);

// Recipients, attachments and delivery time, in this order. An attachment
// must be an existing regular file (a folder cannot be sent).
FaxCheckResult check(const FaxDraft &draft);

// The file list of the rows: the non-empty paths joined by ";".
QString attachmentList(const QStringList &paths);

QList<QueueRow> buildRows(const FaxDraft &draft);

// Checks and, when every check passes, writes the rows in one transaction.
FaxSendOutcome queue(Database &db, const FaxDraft &draft);

} // namespace FaxSend
