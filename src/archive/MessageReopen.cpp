#include "archive/MessageReopen.h"

#include "archive/MessageRows.h"
#include "common/DateCodes.h"

namespace MessageReopen {

QStringList listEntries(const QString &list)
{
    if (list.isEmpty())
        return {};
    return list.split(QLatin1Char(';'));
}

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

QList<qint64> contactIds(const StoredMessage &message)
{
    QList<qint64> ids;
    for (const QString &entry : listEntries(message.IDUtente)) {
        if (const auto id = MessageRows::recipientId(entry); id && !ids.contains(*id))
            ids << *id;
    }
    return ids;
}

QList<NumberRecipient> recipients(const QString &idUtente, const QString &numbers, const ContactRecipientMap &contacts,
                                  bool mobile)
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
        const auto found = id ? contacts.constFind(*id) : contacts.constEnd();
        if (found != contacts.constEnd()) {
            const ContactName &n = found->name;
            rows.append({entry, recipientDisplayName(n.ragionesociale, n.cognome, n.nome),
                         mobile ? found->numerocellulare : found->numerofax});
        } else if (k < stored.size() && !stored.at(k).isEmpty()) {
            rows.append({QString(), QString(), stored.at(k)});
        }
    }
    return rows;
}

QString defaultHeading(bool letter)
{
    return letter ? QStringLiteral("Data spedizione/elaborazione") : QStringLiteral("Data Spedizione");
}

DeliveryFill delivery(const QString &stored, ReopenedFrom from, bool letter, const QDateTime &now)
{
    DeliveryFill fill;
    fill.heading = defaultHeading(letter);
    if (from != ReopenedFrom::Archive) {
        fill.boxText = stored;
        const auto when = parseDeliveryTimeText(stored);
        fill.pickerTime = when ? *when : now;
        return fill;
    }
    fill.boxText = DeliveryTimeText(now);
    fill.pickerTime = now;
    if (!stored.isEmpty()) {
        const QStringList parts = stored.split(QLatin1Char(' '));
        QString when = parts.at(0);
        // A delivery at midnight is stored as the date alone.
        if (parts.size() > 1)
            when += QStringLiteral(" alle ore ") + parts.at(1);
        fill.heading = (letter ? QStringLiteral("Data spedizione/elaborazione(Già inviato il ")
                               : QStringLiteral("Data spedizione (Già inviato il "))
            + when + QLatin1Char(')');
    }
    return fill;
}

QString unescapeAmpersand(const QString &stored)
{
    QString text = stored;
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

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

std::optional<SmsPageFill> sms(const StoredMessage &message, const ContactRecipientMap &contacts, ReopenedFrom from,
                               const QDateTime &now)
{
    if (pageKey(message.tipomessaggio) != QLatin1String("SMS"))
        return std::nullopt;
    SmsPageFill fill;
    fill.idLabel = QString::number(message.id);
    fill.from = from;
    fill.recipients = recipients(message.IDUtente, message.SMSdestinatario, contacts, true);
    fill.sender = unescapeAmpersand(message.SMSmittente);
    fill.text = unescapeAmpersand(message.SMSmessaggio);
    fill.kindText = kindTextForQuality(message.SMSqualita);
    fill.delivery = delivery(message.DeliveryTime, from, false, now);
    return fill;
}

std::optional<FaxFill> fax(const StoredMessage &message, const ContactRecipientMap &contacts, ReopenedFrom from,
                           const QDateTime &now)
{
    if (pageKey(message.tipomessaggio) != QLatin1String("FAX"))
        return std::nullopt;
    FaxFill fill;
    fill.idLabel = QString::number(message.id);
    fill.from = from;
    fill.recipients = recipients(message.IDUtente, message.FAXdestinatario, contacts, false);
    fill.attachments = listEntries(message.FAXelencofiles);
    fill.delivery = delivery(message.DeliveryTime, from, false, now);
    return fill;
}

} // namespace MessageReopen
