/*
 * Turns address fields into one mailto: URL and opens it on the desktop; in test mode the URL is
 * recorded instead and the answer comes from a queue.
 */
#include "addressbook/MailTo.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {
bool g_testMode = false;
QList<bool> g_results;
QList<QUrl> g_opened;
} // namespace

QUrl mailToUrl(const QStringList &addresses)
{
    QByteArrayList encoded;
    encoded.reserve(addresses.size());
    for (const QString &field : addresses) {
        // One field may hold several addresses, as users write them.
        for (const QString &piece : field.split(QRegularExpression(QStringLiteral("[,;]")))) {
            const QString address = piece.trimmed();
            // Escaping turns a "?" into %3F, so it cannot start the URL's query. Empty pieces are
            // dropped: "a; b,,c" gives mailto:a,b,c.
            if (!address.isEmpty())
                encoded.append(QUrl::toPercentEncoding(address, QByteArrayLiteral("@")));
        }
    }
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") + encoded.join(','), QUrl::StrictMode);
}

bool OpenMailTo(const QStringList &addresses)
{
    const QUrl url = mailToUrl(addresses);
    if (g_testMode) {
        g_opened.append(url);
        // Queued results are used up in order; once none is left, the answer is true.
        return g_results.isEmpty() ? true : g_results.takeFirst();
    }
    return QDesktopServices::openUrl(url);
}

namespace MailToTest {

void setTestMode(bool on) { g_testMode = on; }

bool testMode() { return g_testMode; }

void queueResult(bool opened) { g_results.append(opened); }

QList<QUrl> &opened() { return g_opened; }

// Test mode itself stays as it was.
void clear()
{
    g_results.clear();
    g_opened.clear();
}

} // namespace MailToTest
