#pragma once

#include "common/Result.h"

#include "store/QueuedMessage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

// What the walk reports while it runs. The points between the last answer of
// a row and the commit of its archiving let a caller watch (or stop) each step.
class TransmissionObserver {
public:
    enum class Point { AnswersReceived, Archived, RemovedFromQueue, Committed };
    virtual ~TransmissionObserver() = default;
    virtual void progress(int /*percent*/) { }
    virtual void reached(Point /*point*/, qint64 /*queueId*/) { }
};

struct TransmissionCredentials {
    QString username;
    QString password;
};

// One number's answer in a row sent number by number (SMS and voice).
struct NumberAnswer {
    QString number;
    QString answer;
};

struct RowResult {
    bool handled = false; // false for a kind no channel takes: nothing sent or archived
    QString risultato;
    bool removeFromQueue = false;
    bool wrongCredentials = false;
    bool failed = false;
    bool vanished = false; // the row left the queue before its first call: nothing sent
    // The numbers that stay queued (refused, or not reached), in the row's
    // order; unset when the row stays queued whole or leaves it.
    // Over every number of the row: those answered by earlier attempts cut
    // short (recorded with the row) as well as this attempt's.
    std::optional<QStringList> keepNumbers;
    // This attempt's answers, number by number (SMS and voice rows).
    QList<NumberAnswer> answers;
    // When an SMS call failed (the numbers after it were not called): its
    // text, which stands before the answers.
    QString failedCallText;
};

// Asked just before every call of a row, with the attempt's answers so far:
// false stops the row's calls (it is no longer queued, or no longer this
// process's to send). The walk records there each answer not recorded yet.
using BeforeCall = std::function<bool(const QList<NumberAnswer> &answersSoFar)>;

struct TransmissionOutcome {
    int rows = 0;
    bool wrongCredentials = false;
    bool failed = false;
    int leftToOthers = 0; // rows another installation was sending
    QString databaseError; // set when an archiving failed: the walk stopped there
};

namespace Transmission {

inline const QString CommunicationFailure = QStringLiteral("KO - locale - Errore di comunicazione con il servizio");
inline const QString UnreadableAttachment = QStringLiteral("KO - locale - Allegato non leggibile");
inline const QString BadDeliveryTime = QStringLiteral("KO - locale - Data di consegna non valida");
inline const QString MissingAttachments = QStringLiteral("KO - locale - Mancano gli allegati");
inline const QString AttachmentTooLarge = QStringLiteral("KO - locale - Allegato troppo grande");

// Every queued row, in queueing order: the moment parsed from dtcoda, then ID.
Result<QList<QueuedMessage>> readQueue(Database &db);

// Sends one row through its channel's web method(s) and decides its outcome.
// An SMS or voice row sends only the numbers still in its number column; the
// answers recorded with it (RisposteRicevute) count in its outcome as if
// received now. No allocation failure leaves it: a row too large for memory
// is a local failure.
RowResult sendRow(const QueuedMessage &row, const TransmissionCredentials &credentials,
                  const BeforeCall &beforeCall = {});

// The attachment paths named by rows that another installation queued (a
// QueuedBy other than `installation`), each once, in queue order.
QStringList attachmentsQueuedElsewhere(const QList<QueuedMessage> &rows, const QString &installation);

// The whole walk: progress, claiming each row before its first call, sending,
// archiving each row as soon as its last answer is in. A row sent number by
// number records each answer with the queued row before its next call (the
// number leaves the row), so a walk cut short and the next one send each
// number once; its archive row names every number. No transaction is open
// while a web method is called. Rows held by another installation are skipped
// and counted.
TransmissionOutcome run(Database &db, const QList<QueuedMessage> &rows, const TransmissionCredentials &credentials,
                        TransmissionObserver &observer);

} // namespace Transmission
