/*
 * Reads the installed version from the registry, cleans it and compares it as text with the
 * service's answer. Versions are not ordered: "2.10" installed against "2.9" offered still gives
 * Offer.
 */
#include "service/VersionCheck.h"

#include "common/Registry.h"
#include "common/TextHelpers.h"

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

QString readInstalledVersion()
{
    QString path = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\CalventoHome");
    QString name = QStringLiteral("v");
    const QString value = RegReadString(path, name);
#ifdef Q_OS_WIN
    return installedVersion(value);
#else
    return installedVersion(value, buildVersion());
#endif
}

} // namespace VersionCheck
