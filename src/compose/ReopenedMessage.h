#pragma once

#include "common/Result.h"
#include "compose/StoredMessage.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The queued row the first batch of a send rewrites: the label's ID when it
// came from the queue and the message is not being sent again; nothing
// otherwise (an archive ID never names a queue row, so that message is always
// inserted). A queue label that is not a number is refused with
// QueueRepository::missingRowText().
Result<std::optional<qint64>> rowToRewrite(const QString &idLabel, StoredOrigin from, bool isResending);

// The delivery date of a reopened page: the hidden box, the picker and the
// heading above it.
struct DeliveryFill {
    QString boxText;
    QDateTime pickerTime;
    QString heading;
};

// A queued message keeps its stored text (the picker shows `now` when that
// cannot be read) under the page's own `caption`; a sent one gets `now`, and
// when its stored text is not empty the heading says when it went out, after
// `sentCaption` ("Data spedizione " on the SMS and fax pages).
DeliveryFill reopenedDelivery(const StoredMessageRef &ref, const QString &caption, const QString &sentCaption,
                              const QDateTime &now);
