#include "service/Transmission.h"

#include "common/ProgressPercent.h"

#include "common/DateCodes.h"
#include "common/ServiceErrorText.h"
#include "service/AttachmentFiles.h"
#include "service/SentArchive.h"
#include "service/WebMethods.h"
#include "store/Database.h"

#include <QDateTime>
#include <algorithm>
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

RowResult sendSms(const QueuedRow &row, const TransmissionCredentials &c)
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

    QString joined;
    for (const QString &number : numbersOf(row.value(QStringLiteral("SMSdestinatario")))) {
        request.Destinatario = number;
        const auto answer = WebMethod::SendSMSEx(request);
        if (!answer) {
            // The row stays queued whole; keep what the service said so far.
            RowResult r = localFailure(Transmission::CommunicationFailure + joined);
            r.wrongCredentials = joined.contains(QLatin1String("KO - 280"));
            return r;
        }
        joined += QLatin1Char('|') + answer.value() + QStringLiteral(" - ") + number;
    }
    if (!joined.isEmpty())
        joined.remove(0, 1);

    RowResult r;
    r.handled = true;
    r.wrongCredentials = joined.contains(QLatin1String("KO - 280"));
    if (joined.contains(QLatin1String("KO"))) {
        r.risultato = QStringLiteral("KO - ") + ServiceErrorText(joined);
        r.failed = true;
    } else {
        r.risultato = joined;
        r.removeFromQueue = true;
    }
    return r;
}

RowResult sendFax(const QueuedRow &row, const TransmissionCredentials &c)
{
    const auto delivery = parseDeliveryTimeText(row.value(QStringLiteral("DeliveryTime")));
    if (!delivery)
        return localFailure(Transmission::BadDeliveryTime);
    const QString files = row.value(QStringLiteral("FAXelencofiles"));
    if (files.isEmpty())
        return localFailure(Transmission::MissingAttachments);
    auto package = CreaPacchettoAllegati(files);
    if (!package)
        return localFailure(Transmission::UnreadableAttachment);

    WebMethod::FaxRequest request;
    request.Username = c.username;
    request.Password = c.password;
    request.FaxNumbers = row.value(QStringLiteral("FAXdestinatario")).replace(QLatin1Char(';'), QLatin1Char(','));
    request.files = package.take();
    request.DeliveryTime = *delivery;
    const auto answer = WebMethod::SendFaxEx(request);
    if (!answer)
        return localFailure(Transmission::CommunicationFailure);
    // A fax refused for wrong credentials is an ordinary failure.
    return singleAnswer(answer.value());
}

RowResult sendLetter(const QueuedRow &row, const TransmissionCredentials &c)
{
    const auto delivery = parseDeliveryTimeText(row.value(QStringLiteral("DeliveryTime")));
    if (!delivery)
        return localFailure(Transmission::BadDeliveryTime);
    WebMethod::LetterRequest request;
    const QString files = row.value(QStringLiteral("POSTAFileNamesStr"));
    if (files.isEmpty()) {
        request.files = emptyLetterPackage();
    } else {
        auto package = CreaPacchettoAllegati(files);
        if (!package)
            return localFailure(Transmission::UnreadableAttachment);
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
    const auto answer = WebMethod::SendPostaEx(request);
    if (!answer)
        return localFailure(Transmission::CommunicationFailure);
    RowResult r = singleAnswer(answer.value());
    r.wrongCredentials = answer.value().contains(QLatin1String("KO - 280"));
    return r;
}

RowResult sendVoice(const QueuedRow &row, const TransmissionCredentials &c)
{
    const QString files = row.value(QStringLiteral("PHONEElencofiles"));
    if (files.isEmpty())
        return localFailure(Transmission::MissingAttachments);

    QString joined;
    for (const QString &number : numbersOf(row.value(QStringLiteral("PHONEDestinatario")))) {
        auto package = CreaPacchettoAllegati(files);
        QString answerText;
        if (!package) {
            if (joined.isEmpty())
                return localFailure(Transmission::UnreadableAttachment);
            // Numbers already called keep their answers in the archive.
            answerText = Transmission::UnreadableAttachment;
        } else {
            WebMethod::PhoneRequest request;
            request.username = c.username;
            request.password = c.password;
            request.DestNumber = number;
            request.files = package.take();
            request.txtMessage = QString(QStringLiteral(""));
            request.Voice = false;
            const auto answer = WebMethod::SendPhone(request);
            answerText = answer ? answer.value() : Transmission::CommunicationFailure;
        }
        joined += QLatin1Char('|') + number + QStringLiteral(" - ") + answerText;
    }
    if (!joined.isEmpty())
        joined.remove(0, 1);

    RowResult r;
    r.handled = true;
    r.risultato = joined;
    r.wrongCredentials = joined.contains(QLatin1String("KO - Username o password errati"));
    r.removeFromQueue = joined.contains(QLatin1String("OK"));
    r.failed = joined.contains(QLatin1String("KO"));
    return r;
}

// Archiving reports each step to the walk's observer.
class ObservedSteps : public SentArchive::Steps {
public:
    explicit ObservedSteps(TransmissionObserver &observer) : m_observer(observer) {}
    void inserted(qint64 id) override { m_observer.reached(TransmissionObserver::Point::Archived, id); }
    void deleted(qint64 id) override { m_observer.reached(TransmissionObserver::Point::RemovedFromQueue, id); }

private:
    TransmissionObserver &m_observer;
};

} // namespace

Result<QList<QueuedRow>> Transmission::readQueue(Database &db)
{
    using R = Result<QList<QueuedRow>>;
    auto stmt = db.prepare(QStringLiteral("SELECT * FROM MessaggiDaInviare"));
    if (!stmt)
        return R::fail(stmt.error());
    Statement &s = stmt.value();
    QList<QueuedRow> rows;
    QList<QString> names;
    for (int i = 0; i < s.columnCount(); ++i)
        names << s.columnName(i).toLower();
    const int idColumn = int(names.indexOf(QStringLiteral("id")));
    while (s.next()) {
        QueuedRow row;
        row.id = s.integer(idColumn);
        for (int i = 0; i < names.size(); ++i)
            row.columns.insert(names.at(i), s.isNull(i) ? QString() : s.text(i));
        rows.append(std::move(row));
    }
    if (s.failed())
        return R::fail(s.error());

    // The stored text has no leading zeros and does not sort: order by the
    // moment it names, then by ID. A text that names no moment sorts first.
    struct Key {
        QDateTime queued;
        qint64 id;
    };
    QList<Key> keys;
    keys.reserve(rows.size());
    for (const QueuedRow &row : rows) {
        const auto when = parseStoredTimestamp(row.value(QStringLiteral("dtcoda")));
        keys.append({when.value_or(QDateTime()), row.id});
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
    QList<QueuedRow> sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order)
        sorted.append(std::move(rows[i]));
    return R::ok(sorted);
}

RowResult Transmission::sendRow(const QueuedRow &row, const TransmissionCredentials &credentials)
{
    const QString kind = row.value(QStringLiteral("tipomessaggio"));
    if (isLetter(kind))
        return sendLetter(row, credentials);
    if (kind == QLatin1String("VOCE"))
        return sendVoice(row, credentials);
    if (kind == QLatin1String("SMS"))
        return sendSms(row, credentials);
    if (kind == QLatin1String("FAX"))
        return sendFax(row, credentials);
    return RowResult(); // no channel takes it: it stays queued, untouched
}

TransmissionOutcome Transmission::run(Database &db, const QList<QueuedRow> &rows,
                                      const TransmissionCredentials &credentials, TransmissionObserver &observer)
{
    TransmissionOutcome outcome;
    outcome.rows = int(rows.size());
    const qint64 n = rows.size();
    ObservedSteps steps(observer);
    for (qint64 k = 1; k <= n; ++k) {
        const QueuedRow &row = rows.at(k - 1);
        observer.progress(::progressPercent(k, n));
        const RowResult result = sendRow(row, credentials);
        if (!result.handled)
            continue;
        observer.reached(TransmissionObserver::Point::AnswersReceived, row.id);
        outcome.wrongCredentials |= result.wrongCredentials;
        outcome.failed |= result.failed;

        const bool isVoice = row.value(QStringLiteral("tipomessaggio")) == QLatin1String("VOCE");
        const auto archived = SentArchive::ArchiviaMessaggio(
            db, row.id, StoredTimestamp(QDateTime::currentDateTime()), result.risultato, isVoice,
            result.removeFromQueue ? SentArchive::Removal::RemoveFromQueue : SentArchive::Removal::KeepQueued, &steps);
        if (!archived) {
            // The row stays queued as it was; later rows are not sent.
            outcome.databaseError = archived.error();
            return outcome;
        }
        observer.reached(TransmissionObserver::Point::Committed, row.id);
    }
    return outcome;
}
