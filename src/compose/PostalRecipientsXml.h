#pragma once

#include "compose/PostalRecipient.h"

#include <QList>
#include <QString>
#include <optional>

// The recipients of one letter row as the column POSTAxmlDestinatari holds
// them and the service reads them: "<destinatari>", nine lines per recipient
// (nome, cognome, denominazione, indirizzo, cap, comune, provincia inside
// "<destinatario>", all indented by three blanks), "</destinatari>"; lines
// joined by CR LF, none after the last. Country and contact id are not part
// of it: the k-th destinatario pairs with the k-th IDUtente entry.
namespace PostalRecipientsXml {

QString build(const QList<PostalRecipient> &recipients);

// One value as it stands between its tags: "&", "<" and ">" as entity
// references, CR as "&#13;" (so that it reads back as CR, not as a line
// end), and the characters XML 1.0 cannot hold at all left out, so that the
// service and the reopening can still read the text.
QString escapeValue(const QString &value);

// Reads the recipients back, in document order, each destinatario's seven
// children by name (a missing one reads as empty, others are ignored, of
// two of one name the first counts); stato and id stay empty. No value when
// the text is not well-formed XML, its root is not destinatari, an element
// stands deeper than a value or inside one, or it has a DTD: no entity
// beyond XML's own is read.
std::optional<QList<PostalRecipient>> read(const QString &text);

} // namespace PostalRecipientsXml
