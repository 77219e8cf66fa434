/*
 * Supplies the column list for message queries and turns the rows of a query into records. The
 * archive's list is the queue's list with two columns appended, so a column added there appears in
 * both.
 */
#include "archive/MessageRecordReader.h"

#include "store/Database.h"
#include "store/MessageReader.h"
#include "store/QueueRepository.h"

QString MessageRecordReader::listedColumns(bool withSendResult)
{
    QString columns = QueueRepository::listedColumns();
    if (withSendResult)
        columns += QStringLiteral(", dtinvio, risultato");
    return columns;
}

Result<QList<SentMessage>> MessageRecordReader::read(Database &db, const QString &sql, const QVariantList &values,
                                                     bool /*withSendResult*/)
{
    using R = Result<QList<SentMessage>>;
    auto prepared = db.prepare(sql);
    if (!prepared)
        return R::fail(prepared.error());
    Statement st = std::move(prepared.value());
    st.bindAll(values);
    // Set up once from the prepared statement and reused for each row.
    const MessageReader<SentMessage> reader(st);
    QList<SentMessage> records;
    while (st.next())
        records.append(reader.read(st));
    // next() returns false at the end of the rows and after an error alike. This test tells them
    // apart, and a failure discards the records read so far.
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(records));
}
