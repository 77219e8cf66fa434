#pragma once

#include "common/Result.h"

#include <QHash>
#include <QList>
#include <QString>

class Database;

// One queued row read into memory before the walk: the walk deletes rows from
// the table it came from, so it must not read them through an open query.
struct QueuedRow {
    qint64 id = 0;
    QHash<QString, QString> columns; // lower-case column name -> text (Null as empty)
    QString value(const QString &column) const { return columns.value(column.toLower()); }
};

// What the walk reports while it runs. The points between the last answer of
// a row and the commit of its archiving let a caller watch (or stop) each step.
class TransmissionObserver {
public:
    enum class Point { AnswersReceived, Archived, RemovedFromQueue, Committed };
    virtual ~TransmissionObserver() = default;
    virtual void progress(int /*percent*/) {}
    virtual void reached(Point /*point*/, qint64 /*queueId*/) {}
};

struct TransmissionCredentials {
    QString username;
    QString password;
};

struct RowResult {
    bool handled = false;      // false for a kind no channel takes: nothing sent or archived
    QString risultato;
    bool removeFromQueue = false;
    bool wrongCredentials = false;
    bool failed = false;
};

struct TransmissionOutcome {
    int rows = 0;
    bool wrongCredentials = false;
    bool failed = false;
    QString databaseError; // set when an archiving failed: the walk stopped there
};

namespace Transmission {

inline const QString CommunicationFailure = QStringLiteral("KO - locale - Errore di comunicazione con il servizio");
inline const QString UnreadableAttachment = QStringLiteral("KO - locale - Allegato non leggibile");
inline const QString BadDeliveryTime = QStringLiteral("KO - locale - Data di consegna non valida");
inline const QString MissingAttachments = QStringLiteral("KO - locale - Mancano gli allegati");

// Every queued row, in queueing order: the moment parsed from dtcoda, then ID.
Result<QList<QueuedRow>> readQueue(Database &db);

// Sends one row through its channel's web method(s) and decides its outcome.
RowResult sendRow(const QueuedRow &row, const TransmissionCredentials &credentials);

// The whole walk: progress, sending, archiving each row as soon as its last
// answer is in. No transaction is open while a web method is called.
TransmissionOutcome run(Database &db, const QList<QueuedRow> &rows, const TransmissionCredentials &credentials,
                        TransmissionObserver &observer);

} // namespace Transmission
