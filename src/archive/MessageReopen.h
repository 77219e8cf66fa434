#pragma once

#include "compose/StoredMessage.h"
#include "store/Contact.h"
#include "store/QueuedMessage.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a compose page shows of a reopened message, worked out before any
// control changes. No database, no widgets; the page's load entry point
// takes the delivery date and heading from the message's reference.
namespace MessageReopen {

// A stored letter as its page takes it; `recipientsUnreadable` when the
// stored recipients text is not empty but cannot be read (the letter then
// opens without recipients, and the user must be told).
struct LetterFill {
    StoredLetter letter;
    bool recipientsUnreadable = false;
};

// The page a stored message reopens in: "SMS", "FAX", "POSTA", or empty for
// a voice message or a kind no page takes.
QString pageKey(const QString &tipomessaggio);

// The contacts whose names and numbers the recipients need.
QList<qint64> contactIds(const QueuedMessage &message);

// The recipient rows of a stored SMS or fax: a contact the address book
// still holds shows its present number (`mobile`: numerocellulare, else
// numerofax); any other entry of IDUtente shows the stored number at its
// position, or adds no row when there is none.
QList<NumberRecipient> recipients(const QString &idUtente, const QString &numbers,
                                  const QHash<qint64, Contact> &contacts, bool mobile);

// The stored sender and text of an SMS hold "&" as "&amp;": one level is undone.
QString unescapeAmpersand(const QString &stored);
// The kind selector's text for SMSqualita; empty for any other value.
QString kindTextForQuality(const QString &quality);

// The recipients of a stored letter, in document order; nullopt when the
// text cannot be read.
std::optional<QList<PostalRecipient>> XMLStringToRecordset(const QString &strXML);

// What each page shows of a stored message of its kind; nullopt for a
// message of another kind.
std::optional<StoredSms> sms(const QueuedMessage &message, const QHash<qint64, Contact> &contacts, StoredOrigin from);
std::optional<StoredFax> fax(const QueuedMessage &message, const QHash<qint64, Contact> &contacts, StoredOrigin from);
std::optional<LetterFill> letter(const QueuedMessage &message, StoredOrigin from);

// The entries of a ";" list: none for the empty text, empty entries kept.
QStringList listEntries(const QString &list);

} // namespace MessageReopen
