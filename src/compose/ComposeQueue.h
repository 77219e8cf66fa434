#pragma once

#include "common/Result.h"
#include "compose/NumberRecipient.h"
#include "compose/StoredMessage.h"
#include "store/QueueRow.h"

#include <QList>
#include <QStringList>
#include <functional>

class Database;

// What the SMS, fax and letter send actions share: the checks of recipient
// numbers and delivery time, the rows of number recipients, and the write
// that replaces a reopened queued row.
namespace ComposeQueue {

// The refusal of the delivery time text; empty when it reads as a date.
QString deliveryTimeFailure(const QString &deliveryTime);

// Checks every recipient that has a number; `invalidText` words the refusal
// of one number. Rows without a number are ignored; when every row lacks one,
// one refusal of the empty number stands for them all.
void checkNumbers(const QList<NumberRecipient> &recipients, bool (*isValid)(const QString &),
                  QString (*invalidText)(const QString &), QStringList &errors, QList<int> &rejectedRows);

// One queue row per batch of the recipients that have a number (21 first,
// then 20): `fill` sets the kind's columns given the row's dtcoda, its ids
// ("0" for a typed number) and its numbers, each joined by ";".
using NumberRowFill
    = std::function<void(QueueRow &, const QString &dtcoda, const QString &ids, const QString &numbers)>;
QList<QueueRow> numberRows(const QList<NumberRecipient> &recipients, const NumberRowFill &fill);

// dtcoda of a row built now. Whole seconds: a large send stamps hundreds of
// rows, so the text is worked out again only when the second changes.
class Stamp {
public:
    const QString &now();

private:
    qint64 m_second = -1;
    QString m_text;
};

// Writes the rows of one send in one transaction. The first row rewrites the
// queued row the page was reopened from (rowToRewrite of `reopenedId`,
// `origin` and `isResending`); a message reopened from the sent archive is
// sent as new rows. `alsoInTransaction` runs after the rows, inside the same transaction;
// its failure writes nothing.
Result<QList<qint64>> write(Database &db, const QList<QueueRow> &rows, const QString &reopenedId, StoredOrigin origin,
                            bool isResending, const std::function<Status()> &alsoInTransaction = {});

} // namespace ComposeQueue
