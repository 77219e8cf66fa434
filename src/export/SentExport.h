#pragma once

#include "common/Result.h"
#include "store/ArchiveRepository.h"

#include <QString>
#include <functional>

class Database;
struct SentExportProfile;

// Writes the sent archive, as one of the ten export profiles says, to a CSV
// file: the header line, then one line per selected row, its message values
// followed by its recipient's contact fields (ContactRepository::recipientColumns(),
// empty when none).
// The count and the rows are read in one read transaction and the rows are
// streamed; the file is written whole or not at all.
namespace SentExport {

struct Progress {
    std::function<void(qint64 maximum)> started; // before the first row
    std::function<void(qint64 value, const QString &text)> stepped; // only when the text changes
};

// The failure texts.
QString readFailure(const QString &engineText);
// The same for the address book, read for the recipients' names.
QString contactReadFailure(const QString &engineText);

// The letter's first recipient names: the raw text between the first opening
// and the first closing tag; a missing tag, or a closing one before the
// opening one, gives "".
QString firstTagText(const QString &xml, const QString &tag);

// The rows a profile exports for the search text, with its columns.
ArchiveRepository::ExportSelection selection(const SentExportProfile &profile, const QString &searchText);

Status run(Database &db, const SentExportProfile &profile, const QString &searchText, const QString &path,
           const Progress &progress = {});

} // namespace SentExport
