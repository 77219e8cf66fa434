/*
 * Reads and writes the text columns of a queued or archived row by column name, and turns the
 * answers kept in RisposteRicevute into JSON and back. One hash of pointers to fields serves both
 * records: the templates valueOf() and setValueOf() ask the record's own member() for the field,
 * and SentMessage::member() tries its two extra columns before it hands the name to
 * QueuedMessage::member(). ID is a number, so it is not in the hash and can be read by name but
 * not set. receivedAnswers() reads back, in the same order, what receivedAnswersText() writes.
 */
#include "store/QueuedMessage.h"

#include "store/SentMessage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Member = QString QueuedMessage::*;

// The text columns by their lower-case names.
const QHash<QString, Member> &members()
{
    // The keys must be lower case, because member() lowers the name before it looks: a key with a
    // capital would never be found. A text field added to the struct needs its line here too, or
    // value() gives a null text for it and setValue() returns false.
    static const QHash<QString, Member> byName{
        {QStringLiteral("dtcoda"), &QueuedMessage::dtcoda},
        {QStringLiteral("tipomessaggio"), &QueuedMessage::tipomessaggio},
        {QStringLiteral("idutente"), &QueuedMessage::IDUtente},
        {QStringLiteral("deliverytime"), &QueuedMessage::DeliveryTime},
        {QStringLiteral("smsqualita"), &QueuedMessage::SMSqualita},
        {QStringLiteral("smsmittente"), &QueuedMessage::SMSmittente},
        {QStringLiteral("smsmessaggio"), &QueuedMessage::SMSmessaggio},
        {QStringLiteral("smsdestinatario"), &QueuedMessage::SMSdestinatario},
        {QStringLiteral("faxdestinatario"), &QueuedMessage::FAXdestinatario},
        {QStringLiteral("faxelencofiles"), &QueuedMessage::FAXelencofiles},
        {QStringLiteral("phonedestinatario"), &QueuedMessage::PHONEDestinatario},
        {QStringLiteral("phoneelencofiles"), &QueuedMessage::PHONEElencofiles},
        {QStringLiteral("postaxmldestinatari"), &QueuedMessage::POSTAxmlDestinatari},
        {QStringLiteral("postafilenamesstr"), &QueuedMessage::POSTAFileNamesStr},
        {QStringLiteral("postamittentelettera"), &QueuedMessage::POSTAmittenteLettera},
        {QStringLiteral("postatestolettera"), &QueuedMessage::POSTATestoLettera},
        {QStringLiteral("postafronteretro"), &QueuedMessage::POSTAfronteRetro},
        {QStringLiteral("postacolori"), &QueuedMessage::POSTAcolori},
        {QStringLiteral("postatipodestlettera"), &QueuedMessage::POSTAtipoDestLettera},
        {QStringLiteral("postaindirizzomitlettera"), &QueuedMessage::POSTAindirizzoMitLettera},
        {QStringLiteral("postacapmitlettera"), &QueuedMessage::POSTAcapMitLettera},
        {QStringLiteral("postacittamitlettera"), &QueuedMessage::POSTAcittaMitLettera},
        {QStringLiteral("postaprovinciamitlettera"), &QueuedMessage::POSTAprovinciaMitLettera},
        {QStringLiteral("postastatomitlettera"), &QueuedMessage::POSTAstatoMitLettera},
        {QStringLiteral("claimedby"), &QueuedMessage::ClaimedBy},
        {QStringLiteral("claimedat"), &QueuedMessage::ClaimedAt},
        {QStringLiteral("queuedby"), &QueuedMessage::QueuedBy},
        {QStringLiteral("rispostericevute"), &QueuedMessage::RisposteRicevute},
    };
    return byName;
}

} // namespace

// QHash::value() gives a null pointer for a key it does not hold. "SMSMittente" becomes
// "smsmittente" and finds its field; "ID" gives null.
QString QueuedMessage::*QueuedMessage::member(const QString &column) { return members().value(column.toLower()); }

namespace {

// A column of either record by name: ID as its text, else its field.
template <class Message> QString valueOf(const Message &m, const QString &column)
{
    // Answered before member() is asked, which has no field for it: with ID 42, both "ID" and "id"
    // give "42".
    if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return QString::number(m.ID);
    const auto field = Message::member(column);
    return field ? m.*field : QString();
}

template <class Message> bool setValueOf(Message &m, const QString &column, const QString &text)
{
    const auto field = Message::member(column);
    // "ID" ends here as well, so a caller cannot change the key by name; the record stays as it
    // was.
    if (!field)
        return false;
    m.*field = text;
    return true;
}

} // namespace

QString QueuedMessage::value(const QString &column) const { return valueOf(*this, column); }

bool QueuedMessage::setValue(const QString &column, const QString &text) { return setValueOf(*this, column, text); }

QString SentMessage::*SentMessage::member(const QString &column)
{
    if (column.compare(QLatin1String("dtinvio"), Qt::CaseInsensitive) == 0)
        return &SentMessage::dtinvio;
    if (column.compare(QLatin1String("risultato"), Qt::CaseInsensitive) == 0)
        return &SentMessage::risultato;
    // A pointer to a field of the base converts to one of the derived struct, and null stays null.
    // The claim columns are therefore found on a sent message too, though they stay empty there.
    return QueuedMessage::member(column);
}

// This and setValue() hide the base's functions, which are not virtual: a call through a
// QueuedMessage reference does not find dtinvio and risultato.
QString SentMessage::value(const QString &column) const { return valueOf(*this, column); }

bool SentMessage::setValue(const QString &column, const QString &text) { return setValueOf(*this, column, text); }

// One JSON object per answer: the number, its IDUtente entry when it has
// one, the answer.
QList<ReceivedAnswer> receivedAnswers(const QString &text)
{
    QList<ReceivedAnswer> answers;
    if (text.isEmpty())
        return answers;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // A text that does not parse gives a null document, which is no array either, so broken JSON
    // also ends here.
    if (!doc.isArray())
        return answers;
    const QJsonArray array = doc.array();
    answers.reserve(array.size());
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        const QJsonValue number = o.value(QLatin1String("numero"));
        const QJsonValue answer = o.value(QLatin1String("risposta"));
        const QJsonValue id = o.value(QLatin1String("idutente"));
        // One bad entry discards the whole list, also the answers already read. An element that is
        // no object becomes an empty object and fails here, as its number is undefined.
        if (!number.isString() || !answer.isString() || !(id.isUndefined() || id.isString()))
            return {};
        ReceivedAnswer a;
        a.number = number.toString();
        a.answer = answer.toString();
        // A missing entry leaves the id unset, while "" sets it to an empty text.
        if (id.isString())
            a.id = id.toString();
        answers.append(std::move(a));
    }
    return answers;
}

QString receivedAnswersText(const QList<ReceivedAnswer> &answers)
{
    // Without this test an empty list would be written as "[]" instead of an empty text.
    if (answers.isEmpty())
        return QString();
    QJsonArray array;
    for (const ReceivedAnswer &a : answers) {
        QJsonObject o;
        o.insert(QLatin1String("numero"), a.number);
        // The key is left out, not written empty, so that an unset id is read back as unset.
        if (a.id)
            o.insert(QLatin1String("idutente"), *a.id);
        o.insert(QLatin1String("risposta"), a.answer);
        array.append(o);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
