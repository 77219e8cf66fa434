#pragma once

#include "common/Result.h"
#include "compose/NumberRecipient.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Where the ID in a compose page's hidden label came from.
enum class ReopenedFrom {
    Nothing, // a new message: the label is empty
    Queue,   // a queued message opened for editing
    Archive, // a sent message opened to send it again
};

// The queued row the first batch of a send rewrites: the label's queue ID
// while the message is not being sent again; nothing otherwise (an archive ID
// never names a queue row, so that message is always inserted). A queue
// label that is not a number is refused with QueueRepository::missingRowText().
Result<std::optional<qint64>> rowToRewrite(const QString &idLabel, ReopenedFrom from, bool isResending);

// The delivery date of a reopened page: the hidden box, the picker and the
// heading above it.
struct DeliveryFill {
    QString boxText;
    QDateTime pickerTime;
    QString heading;
};

// What the SMS page shows of a stored SMS.
struct SmsPageFill {
    QString idLabel;
    ReopenedFrom from = ReopenedFrom::Queue;
    QList<NumberRecipient> recipients;
    QString sender;
    QString text;
    QString kindText; // empty: the kind selector stays as it is
    DeliveryFill delivery;
};
