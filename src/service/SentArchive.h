#pragma once

#include "common/Result.h"

#include <QString>

class Database;

// Moves one attempt of a queued message into the sent archive.
namespace SentArchive {

enum class Removal { KeepQueued, RemoveFromQueue };

struct Archived {
    bool written = false;  // false when the queue row no longer existed
    bool removed = false;
};

// Hooks between the steps of one archiving, for callers that must observe
// (or be stopped at) each point. Called inside the open transaction.
struct Steps {
    virtual ~Steps() = default;
    virtual void inserted(qint64 /*queueId*/) {}
    virtual void deleted(qint64 /*queueId*/) {}
};

// In one transaction: copies the queue row with its sending time and result
// into MessaggiInviati, then deletes it from the queue when asked and when
// exactly one archive row was written. A failure leaves both tables as they were.
// Voice rows keep their phone columns; every other kind leaves them empty.
Result<Archived> ArchiviaMessaggio(Database &db, qint64 queueId, const QString &dtinvio, const QString &risultato,
                                   bool isVoice, Removal removal, Steps *steps = nullptr);

} // namespace SentArchive
