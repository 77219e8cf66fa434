#include "archive/ArchiveRepository.h"

#include "archive/MessageRecordReader.h"

Result<QList<MessageRecord>> ArchiveRepository::list(const SentSearchClause &where) const
{
    // The stored send time has no leading zeros, so its text does not sort by
    // time; the archiving order (ID) does.
    const QString sql = QStringLiteral("SELECT ") + MessageRecordReader::listedColumns(true)
        + QStringLiteral(" FROM MessaggiInviati") + where.sql + QStringLiteral(" ORDER BY tipomessaggio, ID DESC");
    return MessageRecordReader::read(m_db, sql, where.values, true);
}
