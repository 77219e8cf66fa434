#pragma once

#include "compose/StoredMessage.h"

#include <functional>

// A stored letter row (queued or archived) as the letter page takes it.
// `column` gives a column's text by name, NULL as the empty text (for
// instance Statement::text). Recipients come from the row's XML, each with
// the country "Italia" and the id at its position in IDUtente (empty when the
// list has none there); an XML that does not read gives no recipient.
// Empty pieces of the file list are left out, so a letter without documents
// reopens without an empty row.
StoredLetter storedLetterFromRow(const std::function<QString(const QString &)> &column, StoredOrigin origin);

// The documents of a stored file list (";" between paths), empty pieces left out.
QStringList storedAttachments(const QString &fileList);
