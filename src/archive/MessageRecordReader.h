#pragma once

#include "common/Result.h"
#include "store/SentMessage.h"

#include <QList>
#include <QVariantList>

class Database;

// Runs a listing of message columns and reads its rows, each column into the
// field of its name: the queue list's columns (QueueRepository::listedColumns),
// and for the archive dtinvio, risultato.
namespace MessageRecordReader {
QString listedColumns(bool withSendResult);
Result<QList<SentMessage>> read(Database &db, const QString &sql, const QVariantList &values, bool withSendResult);
} // namespace MessageRecordReader
