#include "service/SentArchive.h"

#include "store/Database.h"
#include "store/QueueRepository.h"

#include <QStringList>

namespace {

QStringList copiedColumns(bool isVoice)
{
    QStringList columns{QStringLiteral("DeliveryTime"),    QStringLiteral("IDUtente"),
                        QStringLiteral("dtcoda"),          QStringLiteral("tipomessaggio"),
                        QStringLiteral("SMSqualita"),      QStringLiteral("SMSmittente"),
                        QStringLiteral("SMSmessaggio"),    QStringLiteral("SMSdestinatario"),
                        QStringLiteral("FAXdestinatario"), QStringLiteral("FAXelencofiles")};
    if (isVoice)
        columns << QStringLiteral("PHONEDestinatario") << QStringLiteral("PHONEElencofiles");
    columns << QStringLiteral("POSTAxmlDestinatari") << QStringLiteral("POSTAFileNamesStr")
            << QStringLiteral("POSTAmittenteLettera") << QStringLiteral("POSTATestoLettera")
            << QStringLiteral("POSTAfronteRetro") << QStringLiteral("POSTAcolori")
            << QStringLiteral("POSTAtipoDestLettera") << QStringLiteral("POSTAindirizzoMitLettera")
            << QStringLiteral("POSTAcapMitLettera") << QStringLiteral("POSTAcittaMitLettera")
            << QStringLiteral("POSTAprovinciaMitLettera") << QStringLiteral("POSTAstatoMitLettera");
    return columns;
}

QString archiveStatement(const QStringList &columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size() + 2; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO MessaggiInviati (%1, dtinvio, risultato) VALUES (%2)")
        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

Result<SentArchive::Archived> SentArchive::ArchiviaMessaggio(Database &db, const QueuedMessage &row,
                                                             const QString &dtinvio, const QString &risultato,
                                                             bool isVoice, const QueueChange &change, Steps *steps)
{
    using R = Result<Archived>;
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());

    // From the copy read before sending: the queue row may have been edited
    // or removed meanwhile, and the answers belong to what was sent.
    const QStringList columns = copiedColumns(isVoice);
    QVariantList values;
    values.reserve(columns.size() + 2);
    for (const QString &c : columns)
        values << row.value(c);
    values << dtinvio << risultato;
    if (Status s = db.run(archiveStatement(columns), values); !s)
        return R::fail(s.error());
    Archived archived;
    archived.written = true;
    if (steps)
        steps->inserted(row.ID);

    QueueRepository queue(db);
    if (change.removal == Removal::RemoveFromQueue) {
        const auto removed = queue.removeClaimed(row.ID, change.holder);
        if (!removed)
            return R::fail(removed.error());
        archived.removed = removed.value();
        if (steps)
            steps->deleted(row.ID);
    } else {
        const auto released = change.narrowTo
                                  ? queue.narrowAndRelease(row.ID, change.holder, change.narrowTo->numberColumn,
                                                           change.narrowTo->numbers, change.narrowTo->ids)
                                  : queue.releaseClaimed(row.ID, change.holder);
        if (!released)
            return R::fail(released.error());
        archived.released = released.value();
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(archived);
}
