#include "service/Transmission.h"

#include "common/Clock.h"
#include "common/DateCodes.h"
#include "common/ProgressPercent.h"
#include "common/Settings.h"
#include "service/AttachmentFiles.h"
#include "service/QueueClaims.h"
#include "service/SentArchive.h"
#include "service/ServiceErrorText.h"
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

// Empty entries inside the list are kept, so positions still match those of IDUtente: "A;;B" gives
// three entries.
QStringList numbersOf(const QString &list)
{
    // An empty list names no number (split would give one empty entry).
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(';'));
}

// Ignores case. An unknown quality gives a null string, which sendSms passes on without refusing
// the row.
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

// Outcome of a row with no usable service answer. Setting handled makes the walk archive the text;
// the removal flag and the numbers to keep are left at their defaults, since no acceptance is
// known.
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
    // KO counts anywhere in the answer, in upper case only. Whatever lacks it is taken as an
    // acceptance.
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

bool mayCall(const BeforeCall &beforeCall, const QList<NumberAnswer> &answers = {})
{
    return !beforeCall || beforeCall(answers);
}

// Leaves handled unset, so the walk archives nothing and goes on to the next row.
RowResult vanishedRow()
{
    RowResult r;
    r.vanished = true;
    return r;
}

// The numbers that stay queued: every number whose answer is not an
// acceptance, and every number the walk did not reach.
QStringList notAccepted(const QStringList &numbers, const QList<NumberAnswer> &answers,
                        const std::function<bool(const QString &)> &accepted)
{
    QStringList keep;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (i >= answers.size() || !accepted(answers.at(i).answer))
            keep << numbers.at(i);
    }
    return keep;
}

bool smsAccepted(const QString &answer) { return !answer.contains(QLatin1String("KO")); }
bool voiceAccepted(const QString &answer)
{
    return answer.contains(QLatin1String("OK")) && !answer.contains(QLatin1String("KO"));
}

// The SMS result text of `answers`: each answer, " - " and its number, joined
// by "|"; after a failed call its failure text first, after a refusal
// "KO - " and the text of the first refusal's code.
QString smsText(const QList<NumberAnswer> &answers, const QString &failedCallText = QString())
{
    QString joined;
    QString firstRefusal;
    for (const NumberAnswer &a : answers) {
        if (firstRefusal.isEmpty() && a.answer.contains(QLatin1String("KO")))
            firstRefusal = a.answer;
        joined += QLatin1Char('|') + a.answer + QStringLiteral(" - ") + a.number;
    }
    if (!failedCallText.isEmpty())
        return failedCallText + joined;
    if (!joined.isEmpty())
        joined.remove(0, 1);
    if (!firstRefusal.isEmpty())
        // Every number's fate stays readable after the code of the first refusal.
        return QStringLiteral("KO - ") + ServiceErrorText(firstRefusal) + QLatin1Char('|') + joined;
    return joined;
}

// The voice result text: each number, " - " and its answer, joined by "|".
QString voiceText(const QList<NumberAnswer> &answers)
{
    QStringList parts;
    for (const NumberAnswer &a : answers)
        parts << a.number + QStringLiteral(" - ") + a.answer;
    return parts.join(QLatin1Char('|'));
}

// The answers recorded with the row by earlier attempts cut short.
QList<NumberAnswer> answeredBefore(const QueuedMessage &row)
{
    QList<NumberAnswer> answers;
    for (const ReceivedAnswer &a : receivedAnswers(row.RisposteRicevute))
        answers.append({a.number, a.answer});
    return answers;
}

QStringList numbersIn(const QList<NumberAnswer> &answers)
{
    QStringList numbers;
    numbers.reserve(answers.size());
    for (const NumberAnswer &a : answers)
        numbers << a.number;
    return numbers;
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

    const QList<NumberAnswer> before = answeredBefore(row);
    const QStringList numbers = numbersOf(row.value(QStringLiteral("SMSdestinatario")));
    QList<NumberAnswer> answers;
    QString failedText; // set when a call failed: the numbers after it were not called
    QStringList reached = numbers;
    for (const QString &number : numbers) {
        if (!mayCall(beforeCall, answers)) {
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
            failedText = failedCallText(answer, callFailure);
            break;
        }
        answers.append({number, answer.value()});
    }

    const QList<NumberAnswer> all = before + answers;
    RowResult r;
    r.handled = true;
    r.answers = answers;
    r.failedCallText = failedText;
    r.risultato = smsText(all, failedText);
    for (const NumberAnswer &a : all)
        r.wrongCredentials |= a.answer.contains(QLatin1String("KO - 280"));
    // Numbers already accepted are not sent again; the rest stay queued.
    const QStringList keep = notAccepted(numbersIn(before) + reached, all, smsAccepted);
    if (!failedText.isEmpty() || !keep.isEmpty()) {
        r.failed = true;
        r.keepNumbers = keep;
    } else {
        r.removeFromQueue = true;
    }
    return r;
}

// On failure, fills `failure` with a result the caller can return as it is; on success leaves it
// untouched. Only an oversized package has its own text, every other error reads as an unreadable
// attachment.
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

    const QList<NumberAnswer> before = answeredBefore(row);
    const QStringList numbers = numbersOf(row.value(QStringLiteral("PHONEDestinatario")));
    QStringList reached = numbers;
    QList<NumberAnswer> answers;
    for (const QString &number : numbers) {
        RowResult failure;
        auto package = packageOf(files, &failure);
        QString answerText;
        if (!package) {
            if (answers.isEmpty() && before.isEmpty())
                return failure;
            // Numbers already called keep their answers in the archive.
            answerText = failure.risultato;
        } else {
            if (!mayCall(beforeCall, answers)) {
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
        answers.append({number, answerText});
    }

    const QList<NumberAnswer> all = before + answers;
    RowResult r;
    r.handled = true;
    r.answers = answers;
    r.risultato = voiceText(all);
    r.wrongCredentials = r.risultato.contains(QLatin1String("KO - Username o password errati"));
    r.failed = r.risultato.contains(QLatin1String("KO"));
    // A number is done when its answer is an acceptance; the others stay queued.
    const QStringList keep = notAccepted(numbersIn(before) + reached, all, voiceAccepted);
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
    // Both steps are reported while the transaction is still open and may yet be rolled back;
    // Committed is reported after it.
    void inserted(qint64 id) override { m_observer.reached(TransmissionObserver::Point::Archived, id); }
    void deleted(qint64 id) override { m_observer.reached(TransmissionObserver::Point::RemovedFromQueue, id); }

private:
    // Held by reference: the observer must outlive this object, as it does in the walk.
    TransmissionObserver &m_observer;
};

} // namespace

// Sorts a list of positions instead of the rows, so each timestamp is parsed once and each row is
// moved once.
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
    // Positions into rows and keys: 0, 1, 2 sorted to 2, 0, 1 means that the third row goes first.
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Key &x = keys.at(a);
        const Key &y = keys.at(b);
        // Puts unreadable timestamps together at the front; two of them compare equal below and
        // are ordered by ID.
        if (x.queued.isValid() != y.queued.isValid())
            return !x.queued.isValid();
        if (x.queued != y.queued)
            return x.queued < y.queued;
        return x.id < y.id;
    });
    QList<QueuedMessage> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in order, so no row is moved from twice.
    for (qsizetype i : order)
        sorted.append(std::move(rows[i]));
    return R::ok(sorted);
}

// Lists, without duplicates, the attachment paths of rows that name another installation in
// QueuedBy. A row naming none is passed over like one of our own.
QStringList Transmission::attachmentsQueuedElsewhere(const QList<QueuedMessage> &rows, const QString &installation)
{
    QStringList files;
    for (const QueuedMessage &row : rows) {
        const QString queuedBy = row.value(QStringLiteral("QueuedBy"));
        if (queuedBy.isEmpty() || queuedBy == installation)
            continue;
        for (const QString &column : {QStringLiteral("FAXelencofiles"), QStringLiteral("POSTAFileNamesStr"),
                                      QStringLiteral("PHONEElencofiles")}) {
            // numbersOf serves here as a plain split at semicolons; empty entries are dropped
            // below.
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

// The numbers of a row sent number by number, as the walk takes them out of
// its number column one answer at a time: those still queued, with their
// IDUtente entries, and the answers recorded with it.
class OneByOneRow {
public:
    explicit OneByOneRow(const QueuedMessage &row)
    {
        m_column = row.value(QStringLiteral("tipomessaggio")) == QLatin1String("VOCE")
                       ? QStringLiteral("PHONEDestinatario")
                       : QStringLiteral("SMSdestinatario");
        m_recorded = receivedAnswers(row.RisposteRicevute);
        m_numbers = numbersOf(row.value(m_column));
        m_idText = row.IDUtente;
        m_ids = numbersOf(m_idText);
        // Entries pair with numbers by position; a list that does not pair
        // is left as it is.
        m_paired = m_ids.size() == m_numbers.size()
                   && std::all_of(m_recorded.cbegin(), m_recorded.cend(),
                                  [](const ReceivedAnswer &a) { return a.id.has_value(); });
        m_answeredBefore = m_recorded.size();
        for (const ReceivedAnswer &a : m_recorded) {
            m_wholeNumbers << a.number;
            if (m_paired)
                m_wholeIds << *a.id;
        }
        m_wholeNumbers += m_numbers;
        m_wholeIds += m_ids;
    }

    const QString &column() const { return m_column; }
    // How many answers of this attempt are recorded with the row.
    qsizetype recordedNow() const { return m_recordedNow; }

    // Takes the answers of this attempt beyond those recorded: their numbers
    // leave the row. Then numbersText(), idsText() and answersText() are the
    // row's new values.
    void take(const QList<NumberAnswer> &answers)
    {
        for (qsizetype i = m_taken; i < answers.size(); ++i) {
            const NumberAnswer &a = answers.at(i);
            // Sent in the column's order: the first number is the one answered.
            const qsizetype at
                = !m_numbers.isEmpty() && m_numbers.first() == a.number ? 0 : m_numbers.indexOf(a.number);
            ReceivedAnswer recorded{a.number, std::nullopt, a.answer};
            if (at >= 0) {
                m_numbers.removeAt(at);
                if (m_paired)
                    recorded.id = m_ids.takeAt(at);
            }
            m_recorded.append(std::move(recorded));
        }
        m_taken = answers.size();
    }
    // The answers taken are now recorded with the row.
    void committed() { m_recordedNow = m_taken; }

    QString numbersText() const { return m_numbers.join(QLatin1Char(';')); }
    QString idsText() const { return m_paired ? m_ids.join(QLatin1Char(';')) : m_idText; }
    QString answersText() const { return receivedAnswersText(m_recorded); }

    // Every number of the row: those answered before, then those queued when
    // this attempt began.
    SentArchive::Recipients whole() const
    {
        return {m_column, m_wholeNumbers.join(QLatin1Char(';')),
                m_paired ? m_wholeIds.join(QLatin1Char(';')) : m_idText};
    }

    // `count` numbers queued when this attempt began, from its `skip`th on.
    SentArchive::Recipients queuedAtStart(qsizetype skip, qsizetype count) const
    {
        const qsizetype from = m_answeredBefore + skip;
        return {m_column, m_wholeNumbers.mid(from, count).join(QLatin1Char(';')),
                m_paired ? m_wholeIds.mid(from, count).join(QLatin1Char(';')) : m_idText};
    }

    // The numbers kept queued, with their IDUtente entries, out of the whole row.
    SentArchive::Narrowing narrowedTo(const QStringList &keep) const
    {
        SentArchive::Narrowing n;
        n.numberColumn = m_column;
        n.numbers = keep.join(QLatin1Char(';'));
        if (!m_paired) {
            n.ids = m_idText;
            return n;
        }
        QStringList keptIds;
        qsizetype from = 0;
        for (const QString &number : keep) {
            const qsizetype at = m_wholeNumbers.indexOf(number, from);
            if (at < 0)
                break;
            keptIds << m_wholeIds.at(at);
            from = at + 1;
        }
        n.ids = keptIds.size() == keep.size() ? keptIds.join(QLatin1Char(';')) : m_idText;
        return n;
    }

private:
    QString m_column;
    QList<ReceivedAnswer> m_recorded;
    QStringList m_numbers;
    QStringList m_ids;
    QString m_idText;
    bool m_paired = false;
    QStringList m_wholeNumbers;
    QStringList m_wholeIds;
    qsizetype m_answeredBefore = 0;
    qsizetype m_taken = 0;
    qsizetype m_recordedNow = 0;
};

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
    QueueRepository queue(db);
    for (qint64 k = 1; k <= n; ++k) {
        observer.progress(::progressPercent(k, n));

        const auto claimed = QueueClaims::claim(db, rows.at(k - 1).ID, holder, Clock::nowMSecs(), staleAfter);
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
        // As it is now it is held: a walk cut short (here or at another
        // installation) may have sent some of its numbers meanwhile.
        const auto current = queue.one(rows.at(k - 1).ID);
        if (!current) {
            outcome.databaseError = current.error();
            return outcome;
        }
        if (!current.value())
            continue;
        const QueuedMessage &row = *current.value();

        const QString kind = row.value(QStringLiteral("tipomessaggio"));
        const bool isVoice = kind == QLatin1String("VOCE");
        const bool oneByOne = isVoice || kind == QLatin1String("SMS");
        OneByOneRow numbers(row);
        QString claimError;
        const BeforeCall stillQueued = [&](const QList<NumberAnswer> &answers) {
            Result<bool> ours = Result<bool>::ok(false);
            if (answers.size() > numbers.recordedNow()) {
                // The answers since the last call, and the claim renewed, in one statement.
                numbers.take(answers);
                ours = queue.recordAnswer(row.ID, holder, QString::number(Clock::nowMSecs()), numbers.column(),
                                          numbers.numbersText(), numbers.idsText(), numbers.answersText());
                if (ours && ours.value())
                    numbers.committed();
            } else {
                ours = QueueClaims::renew(db, row.ID, holder, Clock::nowMSecs());
            }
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

        SentArchive::QueueChange change;
        change.holder = holder;
        change.removal
            = result.removeFromQueue ? SentArchive::Removal::RemoveFromQueue : SentArchive::Removal::KeepQueued;
        if (!result.removeFromQueue && result.keepNumbers)
            change.narrowTo = numbers.narrowedTo(*result.keepNumbers);
        SentArchive::AnsweredOneByOne answered;
        if (oneByOne) {
            answered.whole = numbers.whole();
            const QList<NumberAnswer> unrecorded = result.answers.mid(numbers.recordedNow());
            if (!unrecorded.isEmpty()) {
                answered.unrecorded
                    = SentArchive::AnsweredOneByOne::Entry{isVoice ? voiceText(unrecorded)
                                                                   : smsText(unrecorded, result.failedCallText),
                                                           numbers.queuedAtStart(numbers.recordedNow(),
                                                                                 unrecorded.size())};
            }
        }
        const auto archived = SentArchive::ArchiviaMessaggio(db, row, StoredTimestamp(Clock::now()), result.risultato,
                                                             isVoice, change, &steps, oneByOne ? &answered : nullptr);
        if (!archived) {
            // The row stays queued as it was; later rows are not sent.
            outcome.databaseError = archived.error();
            return outcome;
        }
        observer.reached(TransmissionObserver::Point::Committed, row.ID);
    }
    return outcome;
}
