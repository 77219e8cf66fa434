#include "service/LoginOutcome.h"

#include "service/ServiceErrorText.h"
#include "service/WebMethods.h"

LoginOutcome submitLogin(const QString &username, const QString &password)
{
    if (password.isEmpty() || username.isEmpty())
        return {LoginOutcome::MissingCredentials, QStringLiteral("Inserire User Name e Password")};

    ServiceFailure failure = ServiceFailure::None;
    const Result<QString> answer = WebMethod::Login(username, password, &failure);
    // A missing host is the user's to mend: say where. Other causes stay in the log.
    if (!answer && failure == ServiceFailure::NoHost)
        return {LoginOutcome::CallFailed, answer.error()};
    if (!answer)
        return {LoginOutcome::CallFailed, QStringLiteral("Impossibile contattare il servizio. Riprovare più tardi.")};
    // "KO" first: an answer holding both is a refusal.
    if (answer.value().contains(QLatin1String("KO")))
        return {LoginOutcome::Refused, ServiceErrorText(answer.value())};
    if (answer.value().contains(QLatin1String("OK")))
        return {LoginOutcome::Accepted, QString()};
    return {LoginOutcome::NoVerdict, QString()};
}
