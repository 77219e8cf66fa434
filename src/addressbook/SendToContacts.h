#pragma once

#include "common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

// What the address book's send keys do: which compose page they open and
// which kind its selector shows, or the mail program for "InviaEMAIL".
namespace SendToContacts {

struct Target {
    QString pageKey; // "SMS", "FAX", "POSTA"; empty for the e-mail key
    QString kindCaption; // the selector's item to choose; empty when the page has none
    bool email = false;
};

// The nine keys, compared exactly (case included); any other gives nullopt.
std::optional<Target> target(const QString &key);
const QStringList &keys();

// E-mail addresses of the listed contacts that have one, in the order of the
// list; ids that no contact holds, and contacts without an address, give
// none. `progress` gets the number of ids read so far after each statement.
Result<QStringList> emailAddresses(Database &db, const QList<qint64> &ids,
                                   const std::function<void(qsizetype done)> &progress = {});

// The landline number of a contact ("" when it has none; NULL reads as "");
// nullopt when no contact has that id.
Result<std::optional<QString>> landlineNumber(Database &db, qint64 id);

} // namespace SendToContacts
