/*
 * Turns a stored message back into the data that a compose page needs to show it again. pageKey()
 * decides which page a kind belongs to, and sms(), fax() and letter() each return nullopt for a
 * message of another page. Recipients are rebuilt from the stored id and number lists together
 * with contacts that the caller has already loaded; contactIds() names the ones to load. Nothing
 * here reads the database or changes the message.
 */
#include "archive/MessageReopen.h"

#include "archive/MessageRows.h"
#include "compose/PostalRecipientsXml.h"
#include "compose/StoredLetterRow.h"

#include <QHash>

namespace MessageReopen {

QStringList listEntries(const QString &list)
{
    // Splitting an empty text would give one empty entry, not none. Inside a list empty entries
    // are kept: "a;;b" gives three, so positions in parallel lists still match.
    if (list.isEmpty())
        return {};
    return list.split(QLatin1Char(';'));
}

// The four letter kinds share one page. An unknown kind gives an empty key, which matches none of
// the builders below.
QString pageKey(const QString &tipomessaggio)
{
    if (tipomessaggio == QLatin1String("SMS"))
        return QStringLiteral("SMS");
    if (tipomessaggio == QLatin1String("FAX"))
        return QStringLiteral("FAX");
    for (const char *letter : {"NORMALE", "RACCOMANDATA", "RACCOMANDATAAR", "PRIORITARIA"}) {
        if (tipomessaggio == QLatin1String(letter))
            return QStringLiteral("POSTA");
    }
    return QString();
}

QList<qint64> contactIds(const QueuedMessage &message)
{
    QList<qint64> ids;
    for (const QString &entry : listEntries(message.IDUtente)) {
        // Entries without a usable id are skipped and repeats are dropped, so ids 5, 7, 5 give 5,
        // 7 in order of first appearance.
        if (const auto id = MessageRows::recipientId(entry); id && !ids.contains(*id))
            ids << *id;
    }
    return ids;
}

// Works in two ways. Without ids the stored numbers alone become rows; with ids the id list leads,
// and a stored number serves as fallback for the entry at the same position. For ids A;B;C and
// numbers 1;2;3 where B is no longer a contact, A and C show their contact data and B becomes a
// bare row with number 2.
QList<NumberRecipient> recipients(const QString &idUtente, const QString &numbers,
                                  const QHash<qint64, Contact> &contacts, bool mobile)
{
    QList<NumberRecipient> rows;
    const QStringList stored = listEntries(numbers);
    if (idUtente.isEmpty()) {
        for (const QString &number : stored) {
            if (!number.isEmpty())
                rows.append({QString(), QString(), number});
        }
        return rows;
    }
    const QStringList ids = listEntries(idUtente);
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const QString &entry = ids.at(k);
        const auto id = MessageRows::recipientId(entry);
        // An entry without an id is treated like an unknown contact, so both reach the fallback
        // below.
        const auto found = id ? contacts.constFind(*id) : contacts.constEnd();
        if (found != contacts.constEnd()) {
            // The contact's present number is taken, not the stored one, so a number changed since
            // then appears in its new form. It may be empty.
            rows.append({entry, recipientDisplayName(found->ragionesociale, found->cognome, found->nome),
                         mobile ? found->numerocellulare : found->numerofax});
        } else if (k < stored.size() && !stored.at(k).isEmpty()) {
            rows.append({QString(), QString(), stored.at(k)});
        }
    }
    return rows;
}

QString unescapeAmpersand(const QString &stored)
{
    // The replacement runs over a copy and does not look at its own output again: "&amp;amp;"
    // becomes "&amp;", not "&". Other entities stay as they are.
    QString text = stored;
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// Maps the stored quality to the caption shown for it; an unknown value gives an empty text rather
// than a default kind.
QString kindTextForQuality(const QString &quality)
{
    if (quality == QLatin1String("SMSFast"))
        return QStringLiteral("SMS Fast");
    if (quality == QLatin1String("SMSNormal"))
        return QStringLiteral("SMS Normal");
    if (quality == QLatin1String("SMSNotification"))
        return QStringLiteral("SMS Notification (la notifica verrà spedita per posta elettronica)");
    return QString();
}

namespace {

StoredMessageRef refOf(const QueuedMessage &message, StoredOrigin from)
{
    return {QString::number(message.ID), from, message.DeliveryTime};
}

} // namespace

std::optional<StoredSms> sms(const QueuedMessage &message, const QHash<qint64, Contact> &contacts, StoredOrigin from)
{
    if (pageKey(message.tipomessaggio) != QLatin1String("SMS"))
        return std::nullopt;
    StoredSms fill;
    fill.ref = refOf(message, from);
    // The last argument picks the contact's mobile number; fax() passes false and gets the fax
    // number.
    fill.recipients = recipients(message.IDUtente, message.SMSdestinatario, contacts, true);
    fill.sender = unescapeAmpersand(message.SMSmittente);
    fill.text = unescapeAmpersand(message.SMSmessaggio);
    fill.kindText = kindTextForQuality(message.SMSqualita);
    return fill;
}

std::optional<StoredFax> fax(const QueuedMessage &message, const QHash<qint64, Contact> &contacts, StoredOrigin from)
{
    if (pageKey(message.tipomessaggio) != QLatin1String("FAX"))
        return std::nullopt;
    StoredFax fill;
    fill.ref = refOf(message, from);
    fill.recipients = recipients(message.IDUtente, message.FAXdestinatario, contacts, false);
    fill.attachments = listEntries(message.FAXelencofiles);
    return fill;
}

std::optional<QList<PostalRecipient>> XMLStringToRecordset(const QString &strXML)
{
    return PostalRecipientsXml::read(strXML);
}

std::optional<LetterFill> letter(const QueuedMessage &message, StoredOrigin from)
{
    if (pageKey(message.tipomessaggio) != QLatin1String("POSTA"))
        return std::nullopt;
    // Maps column names to text fields and is built once, at the first call. A name absent here
    // reads as empty text, so a newly needed column must be added.
    static const QHash<QString, QString QueuedMessage::*> columns{
        {QStringLiteral("DeliveryTime"), &QueuedMessage::DeliveryTime},
        {QStringLiteral("IDUtente"), &QueuedMessage::IDUtente},
        {QStringLiteral("tipomessaggio"), &QueuedMessage::tipomessaggio},
        {QStringLiteral("POSTAxmlDestinatari"), &QueuedMessage::POSTAxmlDestinatari},
        {QStringLiteral("POSTAFileNamesStr"), &QueuedMessage::POSTAFileNamesStr},
        {QStringLiteral("POSTAmittenteLettera"), &QueuedMessage::POSTAmittenteLettera},
        {QStringLiteral("POSTATestoLettera"), &QueuedMessage::POSTATestoLettera},
        {QStringLiteral("POSTAfronteRetro"), &QueuedMessage::POSTAfronteRetro},
        {QStringLiteral("POSTAcolori"), &QueuedMessage::POSTAcolori},
        {QStringLiteral("POSTAindirizzoMitLettera"), &QueuedMessage::POSTAindirizzoMitLettera},
        {QStringLiteral("POSTAcapMitLettera"), &QueuedMessage::POSTAcapMitLettera},
        {QStringLiteral("POSTAcittaMitLettera"), &QueuedMessage::POSTAcittaMitLettera},
        {QStringLiteral("POSTAprovinciaMitLettera"), &QueuedMessage::POSTAprovinciaMitLettera},
        {QStringLiteral("POSTAstatoMitLettera"), &QueuedMessage::POSTAstatoMitLettera},
    };
    LetterFill fill;
    fill.letter = storedLetterFromRow(
        [&message](const QString &name) {
            // The ID is a number and cannot stand in the table of text members, so it is converted
            // apart.
            if (name == QLatin1String("ID"))
                return QString::number(message.ID);
            const auto member = columns.value(name);
            // An unknown name yields a null member pointer, which must not be applied to the
            // message.
            return member ? message.*member : QString();
        },
        from);
    // Every entry of the stored list is a row, empty ones included, as on the fax page.
    fill.letter.attachments = listEntries(message.POSTAFileNamesStr);
    // An empty recipient text counts as no recipients, not as unreadable. When the text cannot be
    // parsed, the letter is still returned with the flag set, so the caller can show the rest of
    // it.
    fill.recipientsUnreadable
        = !message.POSTAxmlDestinatari.isEmpty() && !XMLStringToRecordset(message.POSTAxmlDestinatari);
    return fill;
}

} // namespace MessageReopen
