/*
 * Reads the configured site address on each call; an empty setting gives an empty QUrl.
 */
#include "common/SiteUrl.h"

#include "common/Settings.h"

QUrl siteUrl()
{
    const QString address = Settings::siteAddress();
    if (address.isEmpty())
        return QUrl();
    if (address.contains(QLatin1String("://")))
        return QUrl(address);
    return QUrl(QStringLiteral("http://") + address);
}
