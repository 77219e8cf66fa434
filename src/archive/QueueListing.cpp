/*
 * Reads the whole outgoing queue in one query, sorted so that equal kinds are adjacent for the
 * list's headings.
 */
#include "archive/QueueListing.h"

#include "archive/MessageRecordReader.h"

Result<QList<MessageRecord>> QueueListing::list() const
{
    const QString sql = QStringLiteral("SELECT ") + MessageRecordReader::listedColumns(false)
                        + QStringLiteral(" FROM MessaggiDaInviare ORDER BY tipomessaggio, ID");
    return MessageRecordReader::read(m_db, sql, {}, false);
}
