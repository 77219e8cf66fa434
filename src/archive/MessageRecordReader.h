#pragma once

#include "archive/MessageRecord.h"
#include "common/Result.h"

#include <QList>
#include <QVariantList>

class Database;

// Runs a listing of message columns and reads its rows. The statement's
// columns must be, in order: ID, tipomessaggio, IDUtente, SMSqualita,
// SMSdestinatario, SMSmessaggio, FAXdestinatario, FAXelencofiles,
// PHONEDestinatario, PHONEElencofiles, POSTATestoLettera, and optionally
// dtinvio, risultato.
namespace MessageRecordReader {
QString listedColumns(bool withSendResult);
Result<QList<MessageRecord>> read(Database &db, const QString &sql, const QVariantList &values, bool withSendResult);
} // namespace MessageRecordReader
