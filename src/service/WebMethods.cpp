#include "service/WebMethods.h"

#include "common/Settings.h"
#include "service/ServiceCall.h"

namespace {
using P = SoapParameter;

// Shared by the methods that spell these names in lower case. SendSMSEx, SendFaxEx and SendPostaEx
// use "Username" and "Password" and build their own entries, because XML element names are
// case-sensitive.
QList<SoapParameter> credentials(const QString &username, const QString &password)
{
    return {P::text(QStringLiteral("username"), username), P::text(QStringLiteral("password"), password)};
}
} // namespace

namespace WebMethod {

Result<QString> Login(const QString &username, const QString &password, ServiceFailure *failure)
{
    return ServiceCall(ServiceEndpoint::users(), QStringLiteral("Login"), credentials(username, password), failure);
}

Result<QString> GetAdminData(const QString &username, const QString &password, ServiceFailure *failure)
{
    return ServiceCall(ServiceEndpoint::users(), QStringLiteral("GetAdminData"), credentials(username, password),
                       failure);
}

Result<QString> CheckCredit(const QString &username, const QString &password, ServiceFailure *failure)
{
    return ServiceCall(ServiceEndpoint::users(), QStringLiteral("CheckCredit"), credentials(username, password),
                       failure);
}

// Takes no credentials and sends an empty parameter list, so it can be asked before a user has
// logged in.
Result<QString> GetClientVersion(ServiceFailure *failure)
{
    return ServiceCall(ServiceEndpoint::users(), QStringLiteral("GetClientVersion"), {}, failure);
}

qint64 installFileAnswerLimit()
{
    const qint64 base64 = (Settings::maxInstallerBytes() + 2) / 3 * 4;
    return base64 + base64 / 76 * 2 + MaxAnswerBytes; // a CR LF every 76 characters at most
}

Status GetInstallFile(SoapEnvelope::ResultSink &sink, ServiceFailure *failure)
{
    return ServiceCallStreamed(ServiceEndpoint::users(), QStringLiteral("GetInstallFile"), {}, sink,
                               installFileAnswerLimit(), failure);
}

Result<QString> Purchase(const QString &username, const QString &password, double CreditPurchased, qint16 PaymentType,
                         ServiceFailure *failure)
{
    // A local list, so the two purchase values can be appended after the credentials. The amount
    // goes out as a floating-point number and the payment type as a 16-bit integer, each through
    // the factory for its type.
    QList<SoapParameter> p = credentials(username, password);
    p << P::number(QStringLiteral("CreditPurchased"), CreditPurchased)
      << P::int16(QStringLiteral("PaymentType"), PaymentType);
    return ServiceCall(ServiceEndpoint::credit(), QStringLiteral("Purchase"), p, failure);
}

Result<QString> SendSMSEx(const SmsRequest &r, ServiceFailure *failure)
{
    // The names in quotes are what goes into the request, so renaming a field of SmsRequest is
    // harmless but changing a literal changes the call. DeliveryTime goes through dateTime rather
    // than text, which leaves its formatting to SoapParameter.
    const QList<SoapParameter> p{
        P::text(QStringLiteral("Username"), r.Username),
        P::text(QStringLiteral("Password"), r.Password),
        P::text(QStringLiteral("smsType"), r.smsType),
        P::text(QStringLiteral("Destinatario"), r.Destinatario),
        P::text(QStringLiteral("Mittente"), r.Mittente),
        P::text(QStringLiteral("Messaggio"), r.Messaggio),
        P::dateTime(QStringLiteral("DeliveryTime"), r.DeliveryTime),
    };
    return ServiceCall(ServiceEndpoint::sendMessages(), QStringLiteral("SendSMSEx"), p, failure);
}

Result<QString> SendFaxEx(const FaxRequest &r, ServiceFailure *failure)
{
    // The attachments travel as three parameters taken from the same r.files: one block of bytes,
    // plus the names and sizes as text. Nothing here compares them, so they must already agree
    // when the request arrives.
    const QList<SoapParameter> p{
        P::text(QStringLiteral("Username"), r.Username),
        P::text(QStringLiteral("Password"), r.Password),
        P::text(QStringLiteral("FaxNumbers"), r.FaxNumbers),
        P::bytes(QStringLiteral("FilesData"), r.files.FilesData),
        P::text(QStringLiteral("sFileNames"), r.files.sFileNames),
        P::text(QStringLiteral("FileSizes"), r.files.FileSizes),
        P::dateTime(QStringLiteral("DeliveryTime"), r.DeliveryTime),
    };
    return ServiceCall(ServiceEndpoint::sendMessages(), QStringLiteral("SendFaxEx"), p, failure);
}

Result<QString> SendPostaEx(const LetterRequest &r, ServiceFailure *failure)
{
    // Recipients arrive as ready-made XML in a text parameter, while the sender's address is split
    // into separate fields. Print and postage options are text as well, so a wrong value is not
    // caught by the compiler or by this function.
    const QList<SoapParameter> p{
        P::text(QStringLiteral("xmlDestinatari"), r.xmlDestinatari),
        P::text(QStringLiteral("Username"), r.Username),
        P::text(QStringLiteral("Password"), r.Password),
        P::bytes(QStringLiteral("FilesData"), r.files.FilesData),
        P::text(QStringLiteral("sFileNames"), r.files.sFileNames),
        P::text(QStringLiteral("FileSizes"), r.files.FileSizes),
        P::text(QStringLiteral("MittenteLettera"), r.MittenteLettera),
        P::text(QStringLiteral("TestoLettera"), r.TestoLettera),
        P::text(QStringLiteral("fronteRetro"), r.fronteRetro),
        P::text(QStringLiteral("colori"), r.colori),
        P::text(QStringLiteral("affrancatura"), r.affrancatura),
        P::text(QStringLiteral("IndirizzoMitLettera"), r.IndirizzoMitLettera),
        P::text(QStringLiteral("CapMitLettera"), r.CapMitLettera),
        P::text(QStringLiteral("CittaMitLettera"), r.CittaMitLettera),
        P::text(QStringLiteral("ProvinciaMitLettera"), r.ProvinciaMitLettera),
        P::text(QStringLiteral("StatoMitLettera"), r.StatoMitLettera),
        P::text(QStringLiteral("TipoDestLettera"), r.TipoDestLettera),
        P::dateTime(QStringLiteral("DeliveryTime"), r.DeliveryTime),
    };
    return ServiceCall(ServiceEndpoint::sendMessages(), QStringLiteral("SendPostaEx"), p, failure);
}

Result<QString> SendPhone(const PhoneRequest &r, ServiceFailure *failure)
{
    // Unlike the fax and letter calls, this one has no delivery time to pass on, and it goes to
    // the phone endpoint instead of sendMessages. It carries attachments and a text message side
    // by side, with Voice as a real boolean; which of them is filled is up to the caller.
    const QList<SoapParameter> p{
        P::text(QStringLiteral("username"), r.username),
        P::text(QStringLiteral("password"), r.password),
        P::text(QStringLiteral("DestNumber"), r.DestNumber),
        P::bytes(QStringLiteral("FilesData"), r.files.FilesData),
        P::text(QStringLiteral("sFileNames"), r.files.sFileNames),
        P::text(QStringLiteral("FileSizes"), r.files.FileSizes),
        P::text(QStringLiteral("txtMessage"), r.txtMessage),
        P::boolean(QStringLiteral("Voice"), r.Voice),
    };
    return ServiceCall(ServiceEndpoint::phone(), QStringLiteral("SendPhone"), p, failure);
}

} // namespace WebMethod
