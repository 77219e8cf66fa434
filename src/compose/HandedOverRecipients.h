#pragma once

#include "common/Result.h"
#include "compose/NumberRecipient.h"
#include "compose/PostalRecipient.h"

#include <QList>
#include <functional>

class Database;

// Contacts that the address book hands to a compose page by id.
namespace HandedOverRecipients {

enum class Channel { Mobile, Fax };

// Groups of ids for the loading queries: 51 ids first, then 50 each.
QList<QList<qint64>> batches(const QList<qint64> &ids);

// The listed contacts that have a number of the channel, one recipient each,
// in the database's order within a batch. Unknown ids give no row. Before
// each batch's query, `progress` gets the number of ids taken so far.
Result<QList<NumberRecipient>> load(Database &db, const QList<qint64> &ids, Channel channel,
                                    const std::function<void(qsizetype taken)> &progress = {});

// The listed contacts that have a full postal address (a first name and a
// surname, or a company; street, postcode, town and province), as letter
// recipients, in the database's order within a batch.
Result<QList<PostalRecipient>> loadPostal(Database &db, const QList<qint64> &ids,
                                          const std::function<void(qsizetype taken)> &progress = {});

} // namespace HandedOverRecipients
