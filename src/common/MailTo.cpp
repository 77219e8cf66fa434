/*
 * Encodes addresses into one mailto URL and hands it to the desktop.
 */
#include "common/MailTo.h"

#include <QDesktopServices>

QUrl mailToUrl(const QStringList &addresses)
{
    QByteArrayList encoded;
    encoded.reserve(addresses.size());
    for (const QString &address : addresses)
        encoded.append(QUrl::toPercentEncoding(address, QByteArrayLiteral("@")));
    // The parts are already encoded, so %20 stays a blank: a@x and b@y give "mailto:a@x;%20b@y".
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") + encoded.join(QByteArrayLiteral(";%20")), QUrl::StrictMode);
}

bool OpenMailTo(const QStringList &addresses)
{
    return QDesktopServices::openUrl(mailToUrl(addresses));
}
