#include "archive/StoredRowReader.h"

#include "common/TextHelpers.h"
#include "store/Database.h"

namespace {

const char *Columns
    = "ID, DeliveryTime, IDUtente, tipomessaggio, SMSqualita, SMSmittente, SMSmessaggio, SMSdestinatario, "
      "FAXdestinatario, FAXelencofiles, POSTAxmlDestinatari, POSTAFileNamesStr, POSTAmittenteLettera, "
      "POSTATestoLettera, POSTAfronteRetro, POSTAcolori, POSTAindirizzoMitLettera, POSTAcapMitLettera, "
      "POSTAcittaMitLettera, POSTAprovinciaMitLettera, POSTAstatoMitLettera";

StoredRow readRow(const Statement &st)
{
    // Text of a column by name; NULL reads as the empty text.
    auto t = [&st](const char *name) {
        const QString value = st.text(QLatin1String(name));
        return value.isNull() ? QStringLiteral("") : value;
    };
    StoredRow m;
    m.id = st.integer(QStringLiteral("ID"));
    m.DeliveryTime = t("DeliveryTime");
    m.IDUtente = t("IDUtente");
    m.tipomessaggio = t("tipomessaggio");
    m.SMSqualita = t("SMSqualita");
    m.SMSmittente = t("SMSmittente");
    m.SMSmessaggio = t("SMSmessaggio");
    m.SMSdestinatario = t("SMSdestinatario");
    m.FAXdestinatario = t("FAXdestinatario");
    m.FAXelencofiles = t("FAXelencofiles");
    m.POSTAxmlDestinatari = t("POSTAxmlDestinatari");
    m.POSTAFileNamesStr = t("POSTAFileNamesStr");
    m.POSTAmittenteLettera = t("POSTAmittenteLettera");
    m.POSTATestoLettera = t("POSTATestoLettera");
    m.POSTAfronteRetro = t("POSTAfronteRetro");
    m.POSTAcolori = t("POSTAcolori");
    m.POSTAindirizzoMitLettera = t("POSTAindirizzoMitLettera");
    m.POSTAcapMitLettera = t("POSTAcapMitLettera");
    m.POSTAcittaMitLettera = t("POSTAcittaMitLettera");
    m.POSTAprovinciaMitLettera = t("POSTAprovinciaMitLettera");
    m.POSTAstatoMitLettera = t("POSTAstatoMitLettera");
    return m;
}

} // namespace

Result<std::optional<StoredRow>> StoredRowReader::lowest(Database &db, MessageTable table, const QList<qint64> &ids)
{
    using R = Result<std::optional<StoredRow>>;
    std::optional<StoredRow> found;
    if (ids.isEmpty())
        return R::ok(found);
    const QString head = QStringLiteral("SELECT ") + QLatin1String(Columns) + QStringLiteral(" FROM ")
                         + messageTableName(table) + QStringLiteral(" WHERE ");
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = db.prepare(head + clause.sql + QStringLiteral(" ORDER BY ID LIMIT 1"));
        if (!prepared)
            return R::fail(prepared.error());
        Statement &st = prepared.value();
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        if (st.next()) {
            if (!found || st.integer(0) < found->id)
                found = readRow(st);
        } else if (st.failed()) {
            return R::fail(st.error());
        }
    }
    return R::ok(std::move(found));
}
