#pragma once

#include "compose/StoredMessage.h"

#include <functional>

// A stored letter row (queued or archived) as the letter page takes it.
// `column` gives a column's text by name, NULL as the empty text (for
// instance Statement::text). Recipients come from the row's XML, each with
// the country "Italia" and the id at its position in IDUtente (empty when the
// list has none there); an XML that does not read gives no recipient.
// Every piece of the file list is a row, empty ones included (two ";" in a
// row, or one at an end); an empty list gives no row.
StoredLetter storedLetterFromRow(const std::function<QString(const QString &)> &column, StoredOrigin origin);

// The documents of a stored file list (";" between paths): none for the
// empty text, every piece otherwise, empty pieces included.
QStringList storedAttachments(const QString &fileList);
