#include "service/VersionCheck.h"

#include "common/TextHelpers.h"
#include "platform/Registry.h"

namespace VersionCheck {

QString installedVersion(const QString &registryText, const QString &fallback)
{
    const QString text = registryText == QLatin1String("Error") ? fallback : registryText;
    return FilterVersionString(text.trimmed());
}

Outcome compare(const QString &installed, const Result<QString> &serviceAnswer)
{
    // The failed call is tested first, so value() is read only from a successful result.
    if (!serviceAnswer || serviceAnswer.value().contains(QLatin1String("KO")))
        return Outcome::CheckFailed;
    // Only the installed side was filtered, so an answer with a trailing blank counts as
    // different.
    return installed == serviceAnswer.value() ? Outcome::UpToDate : Outcome::Offer;
}

QString buildVersion() { return QStringLiteral(REVO_VERSION); }

namespace {

QString registryText()
{
    QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\CalventoHome");
    QString name = QStringLiteral("v");
    return RegReadString(path, name);
}

QString platformFallback()
{
#ifdef Q_OS_WIN
    return QString();
#else
    return buildVersion();
#endif
}

} // namespace

Outcome check(const QString &registryText, const Result<QString> &serviceAnswer, const QString &fallback)
{
    const bool emptyAnswer = serviceAnswer && serviceAnswer.value().isEmpty();
    return compare(installedVersion(registryText, emptyAnswer ? QString() : fallback), serviceAnswer);
}

Outcome checkInstalled(const Result<QString> &serviceAnswer)
{
    return check(registryText(), serviceAnswer, platformFallback());
}

QString readInstalledVersion() { return installedVersion(registryText(), platformFallback()); }

} // namespace VersionCheck
