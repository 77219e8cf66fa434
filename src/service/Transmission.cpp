#include "service/Transmission.h"

#include "common/Clock.h"
#include "common/DateCodes.h"
#include "common/ProgressPercent.h"
#include "common/ServiceErrorText.h"
#include "common/Settings.h"
#include "service/AttachmentFiles.h"
#include "service/QueueClaims.h"
#include "service/SentArchive.h"
#include "service/WebMethods.h"
#include "store/Database.h"
#include "store/QueueRepository.h"

#include <QDateTime>
#include <algorithm>
#include <new>
#include <numeric>

namespace {

bool isLetter(const QString &kind)
{
    return kind == QLatin1String("NORMALE") || kind == QLatin1String("PRIORITARIA")
           || kind == QLatin1String("RACCOMANDATA") || kind == QLatin1String("RACCOMANDATAAR");
}

QStringList numbersOf(const QString &list)
{
    // An empty list names no number (split would give one empty entry).
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(';'));
}

QString smsTypeOf(const QString &quality)
{
    const QString upper = quality.toUpper();
    if (upper == QLatin1String("SMSNORMAL"))
        return QStringLiteral("NORMAL");
    if (upper == QLatin1String("SMSFAST"))
        return QStringLiteral("FAST");
    if (upper == QLatin1String("SMSNOTIFICATION"))
        return QStringLiteral("NOTIFICATION");
    return QString();
}

RowResult localFailure(const QString &text)
{
    RowResult r;
    r.handled = true;
    r.risultato = text;
    r.failed = true;
    return r;
}

// A service refusal of a fax or letter, or its acceptance.
RowResult singleAnswer(const QString &answer)
{
    RowResult r;
    r.handled = true;
    if (answer.contains(QLatin1String("KO"))) {
        r.risultato = QStringLiteral("KO - ") + ServiceErrorText(answer);
        r.failed = true;
    } else {
        r.risultato = answer;
        r.removeFromQueue = true;
    }
    return r;
}

// A failed call keeps its row queued with the generic text, or with the call's
// own text where it says why (an answer over its limit, memory run out).
QString failedCallText(const Result<QString> &answer, ServiceFailure failure)
{
    if (failure == ServiceFailure::AnswerTooLarge || failure == ServiceFailure::OutOfMemory)
        return QStringLiteral("KO - locale - ") + answer.error();
    return Transmission::CommunicationFailure;
}

bool mayCall(const BeforeCall &beforeCall) { return !beforeCall || beforeCall(); }

RowResult vanishedRow()
{
    RowResult r;
    r.vanished = true;
    return r;
}

// The numbers that stay queued: every number whose answer is not an
// acceptance, and every number the walk did not reach.
QStringList notAccepted(const QStringList &numbers, const QStringList &answers,
                        const std::function<bool(const QString &)> &accepted)
{
    QStringList keep;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (i >= answers.size() || !accepted(answers.at(i)))
            keep << numbers.at(i);
    }
    return keep;
}

RowResult sendSms(const QueuedMessage &row, const TransmissionCredentials &c, const BeforeCall &beforeCall)
{
    const auto delivery = parseDeliveryTimeText(row.value(QStringLiteral("DeliveryTime")));
    if (!delivery)
        return localFailure(Transmission::BadDeliveryTime);
    WebMethod::SmsRequest request;
    request.Username = c.username;
    request.Password = c.password;
    request.smsType = smsTypeOf(row.value(QStringLiteral("SMSqualita")));
    request.Mittente = row.value(QStringLiteral("SMSmittente"));
    request.Messaggio = row.value(QStringLiteral("SMSmessaggio"));
    request.DeliveryTime = *delivery;

    const QStringList numbers = numbersOf(row.value(QStringLiteral("SMSdestinatario")));
    QStringList answers;
    QString joined;
    QString firstRefusal;
    bool callFailed = false;
    QString failedText;
    QStringList reached = numbers;
    for (const QString &number : numbers) {
        if (!mayCall(beforeCall)) {
            if (answers.isEmpty())
                return vanishedRow();
            // Gone meanwhile: the answers so far are archived all the same.
            reached = numbers.first(answers.size());
            break;
        }
        request.Destinatario = number;
        ServiceFailure callFailure = ServiceFailure::None;
        const auto answer = WebMethod::SendSMSEx(request, &callFailure);
        if (!answer) {
            callFailed = true;
            failedText = failedCallText(answer, callFailure);
            break;
        }
        answers << answer.value();
        if (firstRefusal.isEmpty() && answer.value().contains(QLatin1String("KO")))
            firstRefusal = answer.value();
        joined += QLatin1Char('|') + answer.value() + QStringLiteral(" - ") + number;
    }

    RowResult r;
    r.handled = true;
    r.wrongCredentials = joined.contains(QLatin1String("KO - 280"));
    const QStringList keep
        = notAccepted(reached, answers, [](const QString &a) { return !a.contains(QLatin1String("KO")); });
    if (callFailed) {
        // Numbers already accepted are not sent again; the rest stay queued.
        r.risultato = failedText + joined;
        r.failed = true;
        r.keepNumbers = keep;
        return r;
    }
    if (!joined.isEmpty())
        joined.remove(0, 1);
    if (!firstRefusal.isEmpty()) {
        // Every number's fate stays readable after the code of the first refusal.
        r.risultato = QStringLiteral("KO - ") + ServiceErrorText(firstRefusal) + QLatin1Char('|') + joined;
        r.failed = true;
        r.keepNumbers = keep;
    } else {
        r.risultato = joined;
        r.removeFromQueue = true;
    }
    return r;
}

Result<AttachmentPackage> packageOf(const QString &files, RowResult *failure)
{
    PackageError error = PackageError::None;
    auto package = CreaPacchettoAllegati(files, Settings::maxPackageBytes(), &error);
    if (!package)
        *failure = localFailure(error == PackageError::TooLarge ? Transmission::AttachmentTooLarge
                                                                : Transmission::UnreadableAttachment);
    return package;
}

RowResult sendFax(const QueuedMessage &row, const TransmissionCredentials &c, const BeforeCall &beforeCall)
{
    const auto delivery = parseDeliveryTimeText(row.value(QStringLiteral("DeliveryTime")));
    if (!delivery)
        return localFailure(Transmission::BadDeliveryTime);
    const QString files = row.value(QStringLiteral("FAXelencofiles"));
    if (files.isEmpty())
        return localFailure(Transmission::MissingAttachments);
    RowResult failure;
    auto package = packageOf(files, &failure);
    if (!package)
        return failure;

    WebMethod::FaxRequest request;
    request.Username = c.username;
    request.Password = c.password;
    request.FaxNumbers = row.value(QStringLiteral("FAXdestinatario")).replace(QLatin1Char(';'), QLatin1Char(','));
    request.files = package.take();
    request.DeliveryTime = *delivery;
    if (!mayCall(beforeCall))
        return vanishedRow();
    ServiceFailure callFailure = ServiceFailure::None;
    const auto answer = WebMethod::SendFaxEx(request, &callFailure);
    if (!answer)
        return localFailure(failedCallText(answer, callFailure));
    // A fax refused for wrong credentials is an ordinary failure.
    return singleAnswer(answer.value());
}

RowResult sendLetter(const QueuedMessage &row, const TransmissionCredentials &c, const BeforeCall &beforeCall)
{
    const auto delivery = parseDeliveryTimeText(row.value(QStringLiteral("DeliveryTime")));
    if (!delivery)
        return localFailure(Transmission::BadDeliveryTime);
    WebMethod::LetterRequest request;
    const QString files = row.value(QStringLiteral("POSTAFileNamesStr"));
    if (files.isEmpty()) {
        request.files = emptyLetterPackage();
    } else {
        RowResult failure;
        auto package = packageOf(files, &failure);
        if (!package)
            return failure;
        request.files = package.take();
    }
    request.xmlDestinatari = row.value(QStringLiteral("POSTAxmlDestinatari"));
    request.Username = c.username;
    request.Password = c.password;
    request.MittenteLettera = row.value(QStringLiteral("POSTAmittenteLettera"));
    request.TestoLettera = row.value(QStringLiteral("POSTATestoLettera"));
    request.fronteRetro = row.value(QStringLiteral("POSTAfronteRetro"));
    request.colori = row.value(QStringLiteral("POSTAcolori"));
    request.affrancatura = row.value(QStringLiteral("tipomessaggio"));
    request.IndirizzoMitLettera = row.value(QStringLiteral("POSTAindirizzoMitLettera"));
    request.CapMitLettera = row.value(QStringLiteral("POSTAcapMitLettera"));
    request.CittaMitLettera = row.value(QStringLiteral("POSTAcittaMitLettera"));
    request.ProvinciaMitLettera = row.value(QStringLiteral("POSTAprovinciaMitLettera"));
    request.StatoMitLettera = row.value(QStringLiteral("POSTAstatoMitLettera"));
    request.TipoDestLettera = row.value(QStringLiteral("POSTAtipoDestLettera"));
    request.DeliveryTime = *delivery;
    if (!mayCall(beforeCall))
        return vanishedRow();
    ServiceFailure callFailure = ServiceFailure::None;
    const auto answer = WebMethod::SendPostaEx(request, &callFailure);
    if (!answer)
        return localFailure(failedCallText(answer, callFailure));
    RowResult r = singleAnswer(answer.value());
    r.wrongCredentials = answer.value().contains(QLatin1String("KO - 280"));
    return r;
}

RowResult sendVoice(const QueuedMessage &row, const TransmissionCredentials &c, const BeforeCall &beforeCall)
{
    const QString files = row.value(QStringLiteral("PHONEElencofiles"));
    if (files.isEmpty())
        return localFailure(Transmission::MissingAttachments);

    const QStringList numbers = numbersOf(row.value(QStringLiteral("PHONEDestinatario")));
    QStringList reached = numbers;
    QStringList answers;
    QString joined;
    for (const QString &number : numbers) {
        RowResult failure;
        auto package = packageOf(files, &failure);
        QString answerText;
        if (!package) {
            if (joined.isEmpty())
                return failure;
            // Numbers already called keep their answers in the archive.
            answerText = failure.risultato;
        } else {
            if (!mayCall(beforeCall)) {
                if (answers.isEmpty())
                    return vanishedRow();
                reached = numbers.first(answers.size());
                break;
            }
            WebMethod::PhoneRequest request;
            request.username = c.username;
            request.password = c.password;
            request.DestNumber = number;
            request.files = package.take();
            request.txtMessage = QString(QStringLiteral(""));
            request.Voice = false;
            ServiceFailure callFailure = ServiceFailure::None;
            const auto answer = WebMethod::SendPhone(request, &callFailure);
            answerText = answer ? answer.value() : failedCallText(answer, callFailure);
        }
        answers << answerText;
        joined += QLatin1Char('|') + number + QStringLiteral(" - ") + answerText;
    }
    if (!joined.isEmpty())
        joined.remove(0, 1);

    RowResult r;
    r.handled = true;
    r.risultato = joined;
    r.wrongCredentials = joined.contains(QLatin1String("KO - Username o password errati"));
    r.failed = joined.contains(QLatin1String("KO"));
    // A number is done when its answer is an acceptance; the others stay queued.
    const QStringList keep = notAccepted(reached, answers, [](const QString &a) {
        return a.contains(QLatin1String("OK")) && !a.contains(QLatin1String("KO"));
    });
    if (keep.isEmpty())
        r.removeFromQueue = true;
    else
        r.keepNumbers = keep;
    return r;
}

// Archiving reports each step to the walk's observer.
class ObservedSteps : public SentArchive::Steps {
public:
    explicit ObservedSteps(TransmissionObserver &observer) : m_observer(observer) { }
    void inserted(qint64 id) override { m_observer.reached(TransmissionObserver::Point::Archived, id); }
    void deleted(qint64 id) override { m_observer.reached(TransmissionObserver::Point::RemovedFromQueue, id); }

private:
    TransmissionObserver &m_observer;
};

} // namespace

Result<QList<QueuedMessage>> Transmission::readQueue(Database &db)
{
    using R = Result<QList<QueuedMessage>>;
    auto read = QueueRepository(db).all();
    if (!read)
        return R::fail(read.error());
    QList<QueuedMessage> rows = read.take();

    // The stored text has no leading zeros and does not sort: order by the
    // moment it names, then by ID. A text that names no moment sorts first.
    struct Key {
        QDateTime queued;
        qint64 id;
    };
    QList<Key> keys;
    keys.reserve(rows.size());
    for (const QueuedMessage &row : rows) {
        const auto when = parseStoredTimestamp(row.value(QStringLiteral("dtcoda")));
        keys.append({when.value_or(QDateTime()), row.ID});
    }
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Key &x = keys.at(a);
        const Key &y = keys.at(b);
        if (x.queued.isValid() != y.queued.isValid())
            return !x.queued.isValid();
        if (x.queued != y.queued)
            return x.queued < y.queued;
        return x.id < y.id;
    });
    QList<QueuedMessage> sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order)
        sorted.append(std::move(rows[i]));
    return R::ok(sorted);
}

QStringList Transmission::attachmentsQueuedElsewhere(const QList<QueuedMessage> &rows, const QString &installation)
{
    QStringList files;
    for (const QueuedMessage &row : rows) {
        const QString queuedBy = row.value(QStringLiteral("QueuedBy"));
        if (queuedBy.isEmpty() || queuedBy == installation)
            continue;
        for (const QString &column : {QStringLiteral("FAXelencofiles"), QStringLiteral("POSTAFileNamesStr"),
                                      QStringLiteral("PHONEElencofiles")}) {
            for (const QString &path : numbersOf(row.value(column))) {
                if (!path.isEmpty() && !files.contains(path))
                    files << path;
            }
        }
    }
    return files;
}

RowResult Transmission::sendRow(const QueuedMessage &row, const TransmissionCredentials &credentials,
                                const BeforeCall &beforeCall)
{
    const QString kind = row.value(QStringLiteral("tipomessaggio"));
    try {
        if (isLetter(kind))
            return sendLetter(row, credentials, beforeCall);
        if (kind == QLatin1String("VOCE"))
            return sendVoice(row, credentials, beforeCall);
        if (kind == QLatin1String("SMS"))
            return sendSms(row, credentials, beforeCall);
        if (kind == QLatin1String("FAX"))
            return sendFax(row, credentials, beforeCall);
    } catch (const std::bad_alloc &) {
        // A package or envelope larger than the memory at hand: this row
        // fails, the rows behind it still go out. An SMS has no attachment:
        // its memory ran out over the answers.
        return localFailure(kind == QLatin1String("SMS") ? QStringLiteral(
                                "KO - locale - Memoria insufficiente per leggere la risposta del servizio.")
                                                         : AttachmentTooLarge);
    }
    return RowResult(); // no channel takes it: it stays queued, untouched
}

namespace {

// The numbers kept queued, with their IDUtente entries. Entries pair with
// numbers by position; a list that does not pair is left as it is.
SentArchive::Narrowing narrowing(const QueuedMessage &row, const QStringList &keep)
{
    SentArchive::Narrowing n;
    const bool isVoice = row.value(QStringLiteral("tipomessaggio")) == QLatin1String("VOCE");
    n.numberColumn = isVoice ? QStringLiteral("PHONEDestinatario") : QStringLiteral("SMSdestinatario");
    const QStringList numbers = numbersOf(row.value(n.numberColumn));
    const QString idText = row.value(QStringLiteral("IDUtente"));
    const QStringList ids = idText.isEmpty() ? QStringList() : idText.split(QLatin1Char(';'));
    n.numbers = keep.join(QLatin1Char(';'));
    if (ids.size() != numbers.size()) {
        n.ids = idText;
        return n;
    }
    QStringList keptIds;
    qsizetype from = 0;
    for (const QString &number : keep) {
        const qsizetype at = numbers.indexOf(number, from);
        if (at < 0)
            break;
        keptIds << ids.at(at);
        from = at + 1;
    }
    n.ids = keptIds.size() == keep.size() ? keptIds.join(QLatin1Char(';')) : idText;
    return n;
}

} // namespace

TransmissionOutcome Transmission::run(Database &db, const QList<QueuedMessage> &rows,
                                      const TransmissionCredentials &credentials, TransmissionObserver &observer)
{
    TransmissionOutcome outcome;
    outcome.rows = int(rows.size());
    const qint64 n = rows.size();
    const QString holder = QueueClaims::holder();
    const qint64 staleAfter = QueueClaims::staleAfterMs();
    ObservedSteps steps(observer);
    for (qint64 k = 1; k <= n; ++k) {
        const QueuedMessage &row = rows.at(k - 1);
        observer.progress(::progressPercent(k, n));

        const auto claimed = QueueClaims::claim(db, row.ID, holder, Clock::nowMSecs(), staleAfter);
        if (!claimed) {
            outcome.databaseError = claimed.error();
            return outcome;
        }
        if (claimed.value() == QueueClaims::Claim::Gone)
            continue; // sent or removed elsewhere since the queue was read
        if (claimed.value() == QueueClaims::Claim::OtherInstallation) {
            ++outcome.leftToOthers;
            continue;
        }

        QString claimError;
        const BeforeCall stillQueued = [&] {
            const auto ours = QueueClaims::renew(db, row.ID, holder, Clock::nowMSecs());
            if (!ours) {
                claimError = ours.error();
                return false;
            }
            return ours.value();
        };
        const RowResult result = sendRow(row, credentials, stillQueued);
        if (!claimError.isEmpty() && !result.handled) {
            outcome.databaseError = claimError;
            return outcome;
        }
        if (!result.handled)
            continue; // gone before its first call, or no channel takes it
        observer.reached(TransmissionObserver::Point::AnswersReceived, row.ID);
        outcome.wrongCredentials |= result.wrongCredentials;
        outcome.failed |= result.failed;

        const bool isVoice = row.value(QStringLiteral("tipomessaggio")) == QLatin1String("VOCE");
        SentArchive::QueueChange change;
        change.holder = holder;
        change.removal
            = result.removeFromQueue ? SentArchive::Removal::RemoveFromQueue : SentArchive::Removal::KeepQueued;
        if (!result.removeFromQueue && result.keepNumbers)
            change.narrowTo = narrowing(row, *result.keepNumbers);
        const auto archived = SentArchive::ArchiviaMessaggio(db, row, StoredTimestamp(Clock::now()), result.risultato,
                                                             isVoice, change, &steps);
        if (!archived) {
            // The row stays queued as it was; later rows are not sent.
            outcome.databaseError = archived.error();
            return outcome;
        }
        observer.reached(TransmissionObserver::Point::Committed, row.ID);
    }
    return outcome;
}
