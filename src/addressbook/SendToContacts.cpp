#include "addressbook/SendToContacts.h"

#include "common/TextHelpers.h"
#include "store/Database.h"

#include <QHash>

namespace SendToContacts {

namespace {

struct KeyRow {
    const char *key;
    const char *pageKey;
    const char *kindCaption;
};

// Texts of the compose pages' kind selectors, chosen by item text.
const KeyRow KeyTable[] = {
    {"InviaSMSNormal", "SMS", "SMS Normal"},
    {"InviaSMSFast", "SMS", "SMS Fast"},
    {"InviaSMSNotification", "SMS", "SMS Notification (la notifica verrà spedita per posta elettronica)"},
    {"InviaFAX", "FAX", ""},
    {"InviaLettera", "POSTA", "Normale"},
    {"InviaPostaPrioritaria", "POSTA", "Posta Prioritaria"},
    {"InviaRaccomandata", "POSTA", "Raccomandata"},
    {"InviaRaccomandataAR", "POSTA", "Raccomandata A.R."},
    {"InviaEMAIL", "", ""},
};

const char *EmailQuery = "SELECT ID, indirizzoemail FROM Rubrica WHERE (%1) AND indirizzoemail <> ''";
const char *LandlineQuery = "SELECT numerotelefonofisso FROM Rubrica WHERE ID = ?";

} // namespace

std::optional<Target> target(const QString &key)
{
    for (const KeyRow &row : KeyTable) {
        if (key == QLatin1String(row.key)) {
            Target t;
            t.pageKey = QString::fromLatin1(row.pageKey);
            t.kindCaption = QString::fromUtf8(row.kindCaption);
            t.email = t.pageKey.isEmpty();
            return t;
        }
    }
    return std::nullopt;
}

const QStringList &keys()
{
    static const QStringList all = [] {
        QStringList out;
        for (const KeyRow &row : KeyTable)
            out << QString::fromLatin1(row.key);
        return out;
    }();
    return all;
}

Result<QStringList> emailAddresses(Database &db, const QList<qint64> &ids,
                                   const std::function<void(qsizetype done)> &progress)
{
    using R = Result<QStringList>;
    QStringList out;
    if (ids.isEmpty())
        return R::ok(out);
    QHash<qint64, QString> found;
    qsizetype done = 0;
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = db.prepare(QString::fromLatin1(EmailQuery).arg(clause.sql));
        if (!prepared)
            return R::fail(prepared.error());
        Statement &st = prepared.value();
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        while (st.next())
            found.insert(st.integer(0), st.text(1));
        if (st.failed())
            return R::fail(st.error());
        done += clause.ids.size();
        if (progress)
            progress(done);
    }
    for (qint64 id : ids) {
        const auto it = found.constFind(id);
        if (it != found.constEnd())
            out << *it;
    }
    return R::ok(out);
}

Result<std::optional<QString>> landlineNumber(Database &db, qint64 id)
{
    using R = Result<std::optional<QString>>;
    auto prepared = db.prepare(QString::fromLatin1(LandlineQuery));
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    st.bind(1, id);
    if (!st.next()) {
        if (st.failed())
            return R::fail(st.error());
        return R::ok(std::nullopt);
    }
    return R::ok(std::optional<QString>(st.text(0)));
}

} // namespace SendToContacts
