#include "archive/MessageRecordReader.h"

#include "store/Database.h"

QString MessageRecordReader::listedColumns(bool withSendResult)
{
    QString columns
        = QStringLiteral("ID, tipomessaggio, IDUtente, SMSqualita, SMSdestinatario, SMSmessaggio, FAXdestinatario, "
                         "FAXelencofiles, PHONEDestinatario, PHONEElencofiles, POSTATestoLettera");
    if (withSendResult)
        columns += QStringLiteral(", dtinvio, risultato");
    return columns;
}

Result<QList<MessageRecord>> MessageRecordReader::read(Database &db, const QString &sql, const QVariantList &values,
                                                       bool withSendResult)
{
    using R = Result<QList<MessageRecord>>;
    auto prepared = db.prepare(sql);
    if (!prepared)
        return R::fail(prepared.error());
    Statement st = std::move(prepared.value());
    st.bindAll(values);
    QList<MessageRecord> records;
    while (st.next()) {
        MessageRecord r;
        r.id = st.integer(0);
        r.tipomessaggio = st.text(1);
        r.IDUtente = st.text(2);
        r.SMSqualita = st.text(3);
        r.SMSdestinatario = st.text(4);
        r.SMSmessaggio = st.text(5);
        r.FAXdestinatario = st.text(6);
        r.FAXelencofiles = st.text(7);
        r.PHONEDestinatario = st.text(8);
        r.PHONEElencofiles = st.text(9);
        r.POSTATestoLettera = st.text(10);
        if (withSendResult) {
            r.dtinvio = st.text(11);
            r.risultato = st.text(12);
        }
        records.append(std::move(r));
    }
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(records));
}
