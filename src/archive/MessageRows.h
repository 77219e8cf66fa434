#pragma once

#include "archive/MessageRow.h"
#include "store/ContactName.h"
#include "store/SentMessage.h"

#include <QList>
#include <functional>
#include <optional>

// How the archive lists turn stored messages into grid rows.
namespace MessageRows {

// The group a message is listed under: the four letter kinds are "POSTA",
// voice messages "MESSAGGI VOCALI" on the sent list and "VOCE" on the queue,
// any other kind its own text. Compared exactly, as stored.
QString kindLabel(const QString &tipomessaggio, MessageGrid grid);
// Whether the list has message rows for that label.
bool listsKind(const QString &label, MessageGrid grid);

// The date part of a stored send time: up to and including the first blank;
// empty when there is no blank.
QString datePart(const QString &dtinvio);

// A failed send: the answer holds "KO" in capitals anywhere.
bool isFailedResult(const QString &risultato);

// The stored numbers of the message's channel (empty for letters).
QString storedNumbers(const SentMessage &r, const QString &label);

// The contact ids of a RecipientIdList piece: a piece that is not a plain
// decimal number names no contact.
std::optional<qint64> recipientId(QStringView piece);
// Every contact id the records refer to, each once.
QList<qint64> referencedContactIds(const QList<SentMessage> &records);

// The recipients cell: contact names for the ids of IDUtente, the stored
// numbers in place of everything gathered so far whenever an id names no
// contact, the stored numbers alone when there are no ids.
QString recipientsText(const QString &idUtente, const QString &numbers, const ContactNameMap &names);

// The heading of a group of `label`.
MessageRow heading(const QString &label, MessageGrid grid);
// The message row of a record listed under `label` (one of the listed kinds).
MessageRow messageRow(const SentMessage &r, const QString &label, MessageGrid grid, const ContactNameMap &names);

// The rows of a whole list, in the records' order: a heading before each run
// of one kind label, then the message rows. onHeading(count) is called after
// each heading with the number of message rows added before it.
QList<MessageRow> build(const QList<SentMessage> &records, MessageGrid grid, const ContactNameMap &names,
                        const std::function<void(int)> &onHeading = {});

} // namespace MessageRows
