#pragma once

#include "common/Result.h"

#include <QString>

class Database;

// The send item of the navigation bar doubles as the queue indicator: once a
// second the main window counts the outgoing queue and shows the outcome.
class QueueIndicator {
public:
    // Caption of the send item until the first count.
    static QString waitingText() { return QStringLiteral("Attendere prego ..."); }
    // Caption after a count: nothing queued (normal weight) or rows waiting (bold).
    static QString emptyText() { return QStringLiteral("Nessun messaggio da spedire"); }
    static QString readyText() { return QStringLiteral("Messaggi pronti per l'invio"); }

    // Runs the count on the open handle; no connection or key derivation per tick.
    static Result<qint64> countQueued(Database &db);

    // What one tick changes.
    struct Update {
        bool changeCaption = false; // false: the caption stays as it was
        QString text;
        bool bold = false;
        bool queueEmpty = true; // read by the exit question
        QString logLine; // to log, when not empty
    };

    // Turns one count (or its failure) into the tick's update. A failed count
    // keeps the caption, makes the exit ask, and is logged once per run of
    // failures so an unreachable database does not fill the log every second.
    Update onCount(const Result<qint64> &count);

private:
    bool m_failing = false;
};
