#include "service/LoginOutcome.h"

#include "common/ServiceErrorText.h"
#include "service/WebMethods.h"

LoginOutcome submitLogin(const QString &username, const QString &password)
{
    if (password.isEmpty() || username.isEmpty())
        return {LoginOutcome::MissingCredentials, QStringLiteral("Inserire User Name e Password")};

    const Result<QString> answer = WebMethod::Login(username, password);
    if (!answer)
        return {LoginOutcome::CallFailed, QStringLiteral("Impossibile contattare il servizio. Riprovare più tardi.")};
    // "KO" first: an answer holding both is a refusal.
    if (answer.value().contains(QLatin1String("KO")))
        return {LoginOutcome::Refused, ServiceErrorText(answer.value())};
    if (answer.value().contains(QLatin1String("OK")))
        return {LoginOutcome::Accepted, QString()};
    return {LoginOutcome::NoVerdict, QString()};
}
