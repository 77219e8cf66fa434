#include "compose/HandedOverRecipients.h"

#include "addressbook/RecipientPicker.h"
#include "store/Database.h"

namespace {
const char *MobileQuery = "SELECT ragionesociale, nome, cognome, id, numerocellulare FROM rubrica "
                          "WHERE ID IN (%1) AND numerocellulare <> ''";
const char *FaxQuery = "SELECT ragionesociale, nome, cognome, id, numerofax FROM rubrica "
                       "WHERE ID IN (%1) AND numerofax <> ''";
const char *PostalQuery = "SELECT Nome, Cognome, RagioneSociale, Indirizzo, Cap, stato, Citta, Provincia, id "
                          "FROM rubrica WHERE ID IN (%1) AND %2";

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}
} // namespace

QList<QList<qint64>> HandedOverRecipients::batches(const QList<qint64> &ids)
{
    QList<QList<qint64>> out;
    if (ids.isEmpty())
        return out;
    out << ids.mid(0, 51);
    for (qsizetype start = 51; start < ids.size(); start += 50)
        out << ids.mid(start, 50);
    return out;
}

Result<QList<NumberRecipient>> HandedOverRecipients::load(Database &db, const QList<qint64> &ids, Channel channel,
                                                          const std::function<void(qsizetype taken)> &progress)
{
    using R = Result<QList<NumberRecipient>>;
    QList<NumberRecipient> out;
    qsizetype taken = 0;
    for (const QList<qint64> &batch : batches(ids)) {
        taken += batch.size();
        if (progress)
            progress(taken);
        QStringList marks;
        for (qsizetype i = 0; i < batch.size(); ++i)
            marks << QStringLiteral("?");
        const char *sql = channel == Channel::Mobile ? MobileQuery : FaxQuery;
        auto stmt = db.prepare(QString::fromLatin1(sql).arg(marks.join(QLatin1Char(','))));
        if (!stmt)
            return R::fail(stmt.error());
        Statement &s = stmt.value();
        for (qsizetype i = 0; i < batch.size(); ++i)
            s.bind(int(i) + 1, batch.at(i));
        while (s.next()) {
            NumberRecipient r;
            r.id = QString::number(s.integer(3));
            r.name = recipientDisplayName(s.text(0), s.text(2), s.text(1));
            r.number = s.text(4);
            out << r;
        }
        if (s.failed())
            return R::fail(s.error());
    }
    return R::ok(out);
}

Result<QList<PostalRecipient>> HandedOverRecipients::loadPostal(Database &db, const QList<qint64> &ids,
                                                                const std::function<void(qsizetype taken)> &progress)
{
    using R = Result<QList<PostalRecipient>>;
    QList<PostalRecipient> out;
    const QString condition = *RecipientPicker::kindCondition(QStringLiteral("POSTA"));
    qsizetype taken = 0;
    for (const QList<qint64> &batch : batches(ids)) {
        taken += batch.size();
        if (progress)
            progress(taken);
        auto stmt = db.prepare(QString::fromLatin1(PostalQuery).arg(placeholders(batch.size()), condition));
        if (!stmt)
            return R::fail(stmt.error());
        Statement &s = stmt.value();
        for (qsizetype i = 0; i < batch.size(); ++i)
            s.bind(int(i) + 1, batch.at(i));
        while (s.next())
            out << PostalRecipient{s.text(0), s.text(1), s.text(2),
                                   s.text(3), s.text(4), s.text(5),
                                   s.text(6), s.text(7), QString::number(s.integer(8))};
        if (s.failed())
            return R::fail(s.error());
    }
    return R::ok(out);
}
