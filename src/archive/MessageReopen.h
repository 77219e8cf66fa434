#pragma once

#include "addressbook/ContactName.h"
#include "archive/StoredMessage.h"
#include "compose/ReopenedMessage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a compose page shows of a reopened message, worked out before any
// control changes. No database, no widgets.
namespace MessageReopen {

// What a fax page shows of a stored fax.
struct FaxFill {
    QString idLabel;
    ReopenedFrom from = ReopenedFrom::Queue;
    QList<NumberRecipient> recipients;
    QStringList attachments; // empty entries included
    DeliveryFill delivery;
};

// The page a stored message reopens in: "SMS", "FAX", "POSTA", or empty for
// a voice message or a kind no page takes.
QString pageKey(const QString &tipomessaggio);

// The contacts whose names and numbers the recipients need.
QList<qint64> contactIds(const StoredMessage &message);

// The recipient rows of a stored SMS or fax: a contact the address book
// still holds shows its present number (`mobile`: numerocellulare, else
// numerofax); any other entry of IDUtente shows the stored number at its
// position, or adds no row when there is none.
QList<NumberRecipient> recipients(const QString &idUtente, const QString &numbers, const ContactRecipientMap &contacts,
                                  bool mobile);

// The headings above the delivery pickers when no already-sent caption stands there.
QString defaultHeading(bool letter);
// The delivery date of a reopened page. A queued message keeps its stored
// text (the picker shows `now` when that cannot be read); a sent one gets
// `now`, and the heading says when it went out.
DeliveryFill delivery(const QString &stored, ReopenedFrom from, bool letter, const QDateTime &now);

// The stored sender and text of an SMS hold "&" as "&amp;": one level is undone.
QString unescapeAmpersand(const QString &stored);
// The kind selector's text for SMSqualita; empty for any other value.
QString kindTextForQuality(const QString &quality);

std::optional<SmsPageFill> sms(const StoredMessage &message, const ContactRecipientMap &contacts, ReopenedFrom from,
                               const QDateTime &now);
std::optional<FaxFill> fax(const StoredMessage &message, const ContactRecipientMap &contacts, ReopenedFrom from,
                           const QDateTime &now);

// The entries of a ";" list: none for the empty text, empty entries kept.
QStringList listEntries(const QString &list);

} // namespace MessageReopen
