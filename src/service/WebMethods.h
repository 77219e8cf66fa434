#pragma once

#include "common/Result.h"
#include "service/AttachmentPackage.h"
#include "service/ServiceFailure.h"
#include "service/SoapEnvelope.h"

#include <QDateTime>
#include <QString>

// One function per web method of the service, each a ServiceCall with the
// method's endpoint, namespace and parameters in the service's order. The
// answer is the result text unchanged (a refusal "KO - nnn" is an answer; the
// caller checks it); a failed call is a failure, never an answer.
namespace WebMethod {

struct SmsRequest {
    QString Username;
    QString Password;
    QString smsType; // "NORMAL", "FAST" or "NOTIFICATION"
    QString Destinatario; // one number
    QString Mittente;
    QString Messaggio;
    QDateTime DeliveryTime;
};

struct FaxRequest {
    QString Username;
    QString Password;
    QString FaxNumbers; // all numbers joined by ","
    AttachmentPackage files;
    QDateTime DeliveryTime;
};

struct LetterRequest {
    QString xmlDestinatari;
    QString Username;
    QString Password;
    AttachmentPackage files;
    QString MittenteLettera;
    QString TestoLettera;
    QString fronteRetro;
    QString colori;
    QString affrancatura;
    QString IndirizzoMitLettera;
    QString CapMitLettera;
    QString CittaMitLettera;
    QString ProvinciaMitLettera;
    QString StatoMitLettera;
    QString TipoDestLettera;
    QDateTime DeliveryTime;
};

struct PhoneRequest {
    QString username;
    QString password;
    QString DestNumber; // one number
    AttachmentPackage files;
    QString txtMessage;
    bool Voice = false;
};

// users.asmx, namespace Wrapper.Users
Result<QString> Login(const QString &username, const QString &password, ServiceFailure *failure = nullptr);
Result<QString> GetAdminData(const QString &username, const QString &password, ServiceFailure *failure = nullptr);
Result<QString> CheckCredit(const QString &username, const QString &password, ServiceFailure *failure = nullptr);
Result<QString> GetClientVersion(ServiceFailure *failure = nullptr);
// The installer's Base64 text goes to `sink` as it arrives; the answer may be
// as long as the Base64 of upgrade/maxInstallerBytes (with line breaks) plus
// an envelope of the ordinary size.
Status GetInstallFile(SoapEnvelope::ResultSink &sink, ServiceFailure *failure = nullptr);
qint64 installFileAnswerLimit();

// credit.asmx, namespace Wrapper.Credit
Result<QString> Purchase(const QString &username, const QString &password, double CreditPurchased, qint16 PaymentType,
                         ServiceFailure *failure = nullptr);

// sendmessages.asmx, namespace Wrapper.SendMessages
Result<QString> SendSMSEx(const SmsRequest &request, ServiceFailure *failure = nullptr);
Result<QString> SendFaxEx(const FaxRequest &request, ServiceFailure *failure = nullptr);
Result<QString> SendPostaEx(const LetterRequest &request, ServiceFailure *failure = nullptr);

// /webservices/SendMessages.asmx, namespace Taliro
Result<QString> SendPhone(const PhoneRequest &request, ServiceFailure *failure = nullptr);

} // namespace WebMethod
