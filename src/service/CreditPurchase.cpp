/*
 * Checks a purchase of credit, words its messages and either sends the order to the web service or
 * builds the form body for the card page. check fills in the amount that the texts, the order and
 * the form then use. A service answer containing "KO" counts as a refusal, and a failed call is
 * reported with the generic text.
 */
#include "service/CreditPurchase.h"

#include "service/ServiceErrorText.h"
#include "service/WebMethods.h"

#include <QLocale>
#include <QTextCodec>

#include <cmath>

namespace CreditPurchase {

bool readAmount(const QString &text, double *amount)
{
    QString t = text;
    // "20.5" and "20,5" both read as 20.5. A dot never groups thousands here: "1.000" becomes
    // "1,000", reads as 1 and is refused as below 20.
    t.replace(u'.', u',');
    bool ok = false;
    const double v = QLocale(QLocale::Italian).toDouble(t.trimmed(), &ok);
    // "nan" reads as a number and compares false both ways: finite first.
    if (!ok || !std::isfinite(v) || v < 20 || v > 2000)
        return false;
    *amount = v;
    // Written only on success; a refused text leaves the caller's value untouched.
    return true;
}

Checked check(const Draft &d)
{
    // ok stays false until every check has passed, so each early return is a refusal with its own
    // title and message.
    Checked c;
    if (d.username.isEmpty() || d.password.isEmpty()) {
        c.title = QStringLiteral("Operazione non eseguita");
        c.message = QStringLiteral("Inserire User Name e Password");
        return c;
    }
    if (d.amountText.isEmpty()) {
        c.title = QStringLiteral("Errore");
        c.message = QStringLiteral("Specificare l'importo della ricarica");
        return c;
    }
    if (!readAmount(d.amountText, &c.amount)) {
        c.title = QStringLiteral("Errore");
        c.message = QStringLiteral("L'importo della ricarica non è corretto");
        return c;
    }
    if (d.payment == Payment::None) {
        c.title = QStringLiteral("Errore");
        c.message = QStringLiteral("E' necessario scegliere almeno un tipo di pagamento");
        return c;
    }
    c.ok = true;
    return c;
}

// Fifteen digits hide binary rounding: 20.5 * 1.2 shows as "24,6". Amounts in the accepted range
// never reach exponent form.
QString amountText(double amount) { return QString::number(amount, 'g', 15).replace(u'.', u','); }

QString confirmationText(double amount)
{
    return QStringLiteral("Stai per effettuare l'acquisto di ") + amountText(amount) + QStringLiteral(" Euro (")
           + amountText(amount * 1.2) + QStringLiteral(" Euro IVA inclusa)\r\n\r\nConfermi l'acquisto?");
}

qint16 paymentTypeCode(Payment payment)
{
    // None and CreditCard both give 0.
    return payment == Payment::PostalAccount ? 2 : payment == Payment::BankTransfer ? 3 : 0;
}

QString login(const QString &username, const QString &password)
{
    const Result<QString> answer = WebMethod::Login(username, password);
    // An empty text asks ServiceErrorText for the generic message, as there is no answer to
    // explain.
    if (!answer)
        return ServiceErrorText(QString());
    if (answer.value().contains(QLatin1String("KO")))
        return ServiceErrorText(answer.value());
    return QString();
}

QString orderConfirmedText(const QString &answer)
{
    // The first four characters are dropped, and the two characters backslash and n become a real
    // line break.
    QString data = answer.mid(4);
    data.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    return QStringLiteral("L'ordine è stato confermato.\r\n\r\nDATI ORDINE: \r\n\r\n") + data;
}

QString orderFailedText()
{
    return QStringLiteral("C'è stato un errore durante la fase di spedizione dell'ordine.\r\n"
                          "Contattare il proprio rivenditore.");
}

// Sends the order without checking the draft again, so check has to have accepted it first. On
// failure both errorMessage and text are filled.
Order order(const Draft &draft, double amount)
{
    Order o;
    const Result<QString> answer
        = WebMethod::Purchase(draft.username, draft.password, amount, paymentTypeCode(draft.payment));
    if (!answer || answer.value().contains(QLatin1String("KO"))) {
        o.errorMessage = ServiceErrorText(answer ? answer.value() : QString());
        o.text = orderFailedText();
        return o;
    }
    o.ok = true;
    o.text = orderConfirmedText(answer.value());
    return o;
}

QByteArray formEncode(const QString &value)
{
    static QTextCodec *const cp1252 = QTextCodec::codecForName("Windows-1252");
    const QByteArray bytes = cp1252->fromUnicode(value);
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // Worst case: each byte becomes three, "%" and two digits.
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, as a negative char would shift to a negative index into hex. "é" is byte 0xE9
        // and becomes "%E9".
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.'
            || b == '_') {
            out.append(char(b));
        } else if (b == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0xf]);
        }
    }
    return out;
}

QByteArray paymentPageBody(double amount, const QString &username, const QString &password)
{
    // Each value is encoded on its own, so a "&" or "=" in a password cannot end its field. An
    // amount of 20.5 goes out as "purchase=20%2C5".
    return QByteArrayLiteral("purchase=") + formEncode(amountText(amount)) + QByteArrayLiteral("&username=")
           + formEncode(username) + QByteArrayLiteral("&password=") + formEncode(password);
}

QString paymentPagePath() { return QStringLiteral("/talirowrapper/cartadicredito.aspx"); }

} // namespace CreditPurchase
