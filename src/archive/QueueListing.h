#pragma once

#include "archive/MessageRecord.h"
#include "common/Result.h"

#include <QList>

class Database;

// Read side of the outgoing queue (table MessaggiDaInviare) for its list:
// the messages grouped by kind, in queueing order inside a kind.
class QueueListing {
public:
    explicit QueueListing(Database &db) : m_db(db) { }

    Result<QList<MessageRecord>> list() const;

private:
    Database &m_db;
};
