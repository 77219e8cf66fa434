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
// references, and the characters XML 1.0 cannot hold at all left out, so
// that the service and the reopening can still read the text.
QString escapeValue(const QString &value);

// Reads the recipients back, in document order, each destinatario's seven
// children by name (a missing one reads as empty, others are ignored);
// stato and id stay empty. No value when the text is not well-formed XML
// or its root is not destinatari. No DTD or entity beyond XML's own is read.
std::optional<QList<PostalRecipient>> read(const QString &text);

} // namespace PostalRecipientsXml
