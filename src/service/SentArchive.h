#pragma once

#include "common/Result.h"
#include "store/QueuedMessage.h"

#include <QString>
#include <optional>

class Database;

// Moves one attempt of a queued message into the sent archive.
namespace SentArchive {

enum class Removal { KeepQueued, RemoveFromQueue };

// A row kept queued with only some of its numbers: those the service refused
// or never got, and their IDUtente entries.
struct Narrowing {
    QString numberColumn; // SMSdestinatario or PHONEDestinatario
    QString numbers; // joined by ";"
    QString ids; // IDUtente, paired with the numbers
};

// What the archiving does to the queue row. Only a row still claimed by
// `holder` is changed: a row gone or taken over meanwhile is left alone.
struct QueueChange {
    Removal removal = Removal::KeepQueued;
    std::optional<Narrowing> narrowTo;
    QString holder;
};

// The numbers an archive row names in place of those of the copy that was
// sent, with their IDUtente entries.
struct Recipients {
    QString numberColumn; // SMSdestinatario or PHONEDestinatario
    QString numbers; // joined by ";"
    QString ids; // IDUtente
};

// A row whose numbers went out one by one, each answer recorded with the
// queued row (and its number taken out of it) before the next call.
struct AnsweredOneByOne {
    // Every number the archive row answers for: those answered by earlier
    // attempts that were cut short, then this attempt's, in the row's order.
    Recipients whole;
    // When the row is no longer held by the holder (removed, or taken over
    // by an installation that will archive the answers recorded with it):
    // what is archived instead, the answers not recorded with the row; unset
    // for none.
    struct Entry {
        QString risultato;
        Recipients recipients;
    };
    std::optional<Entry> unrecorded;
};

struct Archived {
    bool written = false; // the archive row
    bool removed = false; // the queue row deleted
    bool released = false; // the queue row kept, its claim given up
};

// Hooks between the steps of one archiving, for callers that must observe
// (or be stopped at) each point. Called inside the open transaction.
struct Steps {
    virtual ~Steps() = default;
    virtual void inserted(qint64 /*queueId*/) { }
    virtual void deleted(qint64 /*queueId*/) { }
};

// In one transaction: writes the archive row from `row` (the copy that was
// sent) with its sending time and result, then deletes the queue row, or
// keeps it (narrowed when asked) and gives up its claim. A failure leaves both
// tables as they were. Voice rows keep their phone columns; every other kind
// leaves them empty. With `oneByOne` the archive row names its whole numbers
// while the row is still held, and only the unrecorded answers otherwise.
Result<Archived> ArchiviaMessaggio(Database &db, const QueuedMessage &row, const QString &dtinvio,
                                   const QString &risultato, bool isVoice, const QueueChange &change,
                                   Steps *steps = nullptr, const AnsweredOneByOne *oneByOne = nullptr);

} // namespace SentArchive
