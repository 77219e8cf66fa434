#pragma once

#include "compose/SmsChecks.h"
#include "compose/SmsDraft.h"
#include "store/QueueRow.h"

#include <QList>

class Database;

// What came of one press of the SMS send button.
struct SmsSendOutcome {
    SmsCheckResult checks; // failed checks: nothing was written
    QString failure; // database failure: nothing was written
    QList<qint64> rowIds; // queue rows written, in order
    bool queued() const { return checks.passed() && failure.isEmpty(); }
};

namespace SmsSend {

// Queue rows of a checked draft: one per batch of recipients with a number,
// ids ("0" for a typed number) and numbers paired by position; each row's
// dtcoda is the moment it is built.
QList<QueueRow> buildRows(const SmsDraft &draft);

// Checks the draft and, when every check passes, writes its rows in one
// transaction: the first row rewrites the queued row the page was loaded
// from (rowToRewrite); a message reopened from the sent archive is inserted.
SmsSendOutcome queue(Database &db, const SmsDraft &draft);

} // namespace SmsSend
