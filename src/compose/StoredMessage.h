#pragma once

#include "compose/NumberRecipient.h"
#include "compose/PostalRecipient.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where a message reopened into a compose page comes from: a queued row
// (edited in place by the next send) or an archived row (sent again as new
// rows after the resend question).
enum class StoredOrigin { Queue, Archive };

// What every compose page takes from a stored row besides its own columns.
struct StoredMessageRef {
    QString id; // the stored row's ID
    StoredOrigin origin = StoredOrigin::Queue;
    QString deliveryTime; // the stored DeliveryTime text
};

// The delivery heading of a message reopened from the sent archive: the
// page's already-sent caption and when the stored delivery text went out
// ("Già inviato il <date> alle ore <time>" between brackets), from the parts
// of the text between its blanks: parts after the second are not shown, and a
// text without a blank (a delivery at midnight is stored as the date alone)
// shows the date.
inline QString resentDeliveryHeading(const QString &sentCaption, const QString &storedDelivery)
{
    const QStringList parts = storedDelivery.split(QLatin1Char(' '));
    QString when = QStringLiteral("Già inviato il ") + parts.at(0);
    if (parts.size() > 1)
        when += QStringLiteral(" alle ore ") + parts.at(1);
    return sentCaption + QLatin1Char('(') + when + QLatin1Char(')');
}

// A stored SMS as the SMS page takes it. Recipients carry the contact's
// present name and number, or only the stored number for a typed one.
struct StoredSms {
    StoredMessageRef ref;
    QList<NumberRecipient> recipients;
    QString sender; // SMSmittente
    QString text; // SMSmessaggio
    QString kindText; // the kind combo's caption for SMSqualita; empty leaves the combo
};

// A stored fax as the fax page takes it.
struct StoredFax {
    StoredMessageRef ref;
    QList<NumberRecipient> recipients;
    QStringList attachments; // FAXelencofiles split at ";"
};

// A stored letter as the letter page takes it.
struct StoredLetter {
    StoredMessageRef ref;
    QList<PostalRecipient> recipients;
    QStringList attachments; // POSTAFileNamesStr split at ";"
    LetterSender sender;
    QString text; // POSTATestoLettera
    QString kindText; // "Normale", "Posta Prioritaria", "Raccomandata", "Raccomandata A.R."
    bool colour = false; // POSTAcolori other than "NO"
    bool bothSides = false; // POSTAfronteRetro other than "NO"
};
