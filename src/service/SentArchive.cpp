#include "service/SentArchive.h"

#include "store/Database.h"

#include <QStringList>

namespace {

QString copiedColumns(bool isVoice)
{
    QStringList columns{
        QStringLiteral("DeliveryTime"), QStringLiteral("IDUtente"), QStringLiteral("dtcoda"),
        QStringLiteral("tipomessaggio"), QStringLiteral("SMSqualita"), QStringLiteral("SMSmittente"),
        QStringLiteral("SMSmessaggio"), QStringLiteral("SMSdestinatario"), QStringLiteral("FAXdestinatario"),
        QStringLiteral("FAXelencofiles")};
    if (isVoice)
        columns << QStringLiteral("PHONEDestinatario") << QStringLiteral("PHONEElencofiles");
    columns << QStringLiteral("POSTAxmlDestinatari") << QStringLiteral("POSTAFileNamesStr")
            << QStringLiteral("POSTAmittenteLettera") << QStringLiteral("POSTATestoLettera")
            << QStringLiteral("POSTAfronteRetro") << QStringLiteral("POSTAcolori")
            << QStringLiteral("POSTAtipoDestLettera") << QStringLiteral("POSTAindirizzoMitLettera")
            << QStringLiteral("POSTAcapMitLettera") << QStringLiteral("POSTAcittaMitLettera")
            << QStringLiteral("POSTAprovinciaMitLettera") << QStringLiteral("POSTAstatoMitLettera");
    return columns.join(QStringLiteral(", "));
}

// The target columns are named: SQLite pairs INSERT ... SELECT by position.
QString archiveStatement(bool isVoice)
{
    const QString columns = copiedColumns(isVoice);
    return QStringLiteral("INSERT INTO MessaggiInviati (%1, dtinvio, risultato) SELECT %1, ?, ? FROM MessaggiDaInviare WHERE ID = ?")
        .arg(columns);
}

} // namespace

Result<SentArchive::Archived> SentArchive::ArchiviaMessaggio(Database &db, qint64 queueId, const QString &dtinvio,
                                                            const QString &risultato, bool isVoice, Removal removal,
                                                            Steps *steps)
{
    using R = Result<Archived>;
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());
    if (Status s = db.run(archiveStatement(isVoice), {dtinvio, risultato, queueId}); !s)
        return R::fail(s.error());
    Archived archived;
    archived.written = db.changes() == 1;
    if (steps)
        steps->inserted(queueId);
    if (archived.written && removal == Removal::RemoveFromQueue) {
        if (Status s = db.run(QStringLiteral("DELETE FROM MessaggiDaInviare WHERE ID = ?"), {queueId}); !s)
            return R::fail(s.error());
        archived.removed = db.changes() == 1;
        if (steps)
            steps->deleted(queueId);
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(archived);
}
