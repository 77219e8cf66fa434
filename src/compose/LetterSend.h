#pragma once

#include "compose/PostalRecipient.h"
#include "compose/StoredMessage.h"
#include "store/QueueRow.h"

#include <QList>
#include <QStringList>

class Database;

// What the letter page holds when its Ok is pressed, as typed.
struct LetterDraft {
    QList<PostalRecipient> recipients; // grid rows, in grid order
    QStringList attachments; // attachment rows' paths, in list order
    LetterSender sender;
    QString text; // line breaks as CR LF
    QString kindText; // the postage combo's text; empty when nothing is chosen
    int sidesIndex = -1; // 0 "Solo Fronte", 1 "Fronte/Retro", -1 no choice
    int coloursIndex = -1; // 0 "A Colori", 1 "Bianco e nero", -1 no choice
    QString deliveryTime; // DeliveryTimeText of the picker
    QString queueIdLabel; // ID of the row the page was loaded from
    StoredOrigin reopenedFrom = StoredOrigin::Queue; // the table of that row
    bool isResending = false;
};

struct LetterSendOutcome {
    QStringList errors; // failed checks: nothing was written
    QString failure; // database failure: nothing was written
    QList<qint64> rowIds;
    bool queued() const { return errors.isEmpty() && failure.isEmpty(); }
};

namespace LetterSend {

constexpr qsizetype RecipientsPerRow = 20;
constexpr int MaxTextLength = 3200;

// The postage combo's items, in order.
const QStringList &kindTexts();
// tipomessaggio of a combo text; empty for any other text.
QString kindForText(const QString &kindText);
// The combo text of a stored letter kind; empty for any other kind.
QString textForKind(const QString &tipomessaggio);

// "Caratteri disponibili: " and what is left of the 3200 characters, a
// line break counting two.
QString counterText(const QString &text);

QStringList check(const LetterDraft &draft);
// One row per 20 recipients, each with its own recipients' XML and ids.
QList<QueueRow> buildRows(const LetterDraft &draft);

// Checks and, when every check passes, writes the rows and makes the sender
// the stored one, all in one transaction.
LetterSendOutcome queue(Database &db, const LetterDraft &draft);

} // namespace LetterSend
