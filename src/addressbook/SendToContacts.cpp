/*
 * Maps each send key to a compose page and its selector text through one table, and reads the
 * e-mail addresses or landline number of contacts from the repository. target and keys both walk
 * that table, so a row added there reaches both.
 */
#include "addressbook/SendToContacts.h"

#include "store/ContactRepository.h"

#include <QHash>

namespace SendToContacts {

namespace {

// An empty pageKey marks the e-mail key: target derives its email flag from that alone.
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

} // namespace

std::optional<Target> target(const QString &key)
{
    for (const KeyRow &row : KeyTable) {
        if (key == QLatin1String(row.key)) {
            Target t;
            t.pageKey = QString::fromLatin1(row.pageKey);
            // Read as UTF-8 because a caption holds "verrà"; Latin-1 would turn its last letter
            // into two characters and the text would no longer match the selector's item.
            t.kindCaption = QString::fromUtf8(row.kindCaption);
            t.email = t.pageKey.isEmpty();
            return t;
        }
    }
    return std::nullopt;
}

const QStringList &keys()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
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
    auto read = ContactRepository(db).emailAddressesOf(ids, progress);
    if (!read)
        return R::fail(read.error());
    const QHash<qint64, QString> found = read.take();
    // Walks the ids and not the hash, which has no fixed order. An id listed twice gives its
    // address twice.
    for (qint64 id : ids) {
        const auto it = found.constFind(id);
        if (it != found.constEnd())
            out << *it;
    }
    return R::ok(out);
}

Result<std::optional<QString>> landlineNumber(Database &db, qint64 id) { return ContactRepository(db).landlineOf(id); }

} // namespace SendToContacts
