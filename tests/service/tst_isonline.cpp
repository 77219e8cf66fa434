/*
 * Checks the connectivity probe IsOnline() against small HTTP peers that live in the test process,
 * so no outside network is needed. A test starts a peer with a canned reply, or takes a port
 * nobody listens on, calls the probe and then reads what the peer counted and received. Probe and
 * peer share one thread, so the peer can answer only because events are processed while the probe
 * waits. The last test goes through the stored site/address setting instead of passing a URL.
 */
#include "TestMain.h"

#include "common/Settings.h"
#include "service/IsOnline.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A plain HTTP peer on 127.0.0.1 that answers every request with one fixed
// reply, or with nothing at all.
class LocalWebSite : public QObject {
public:
    explicit LocalWebSite(QByteArray reply) : m_reply(std::move(reply))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // drained until it returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_request += socket->readAll();
                    // A request can arrive in pieces, so nothing is counted or answered before the
                    // blank line that ends the header. The buffer is not emptied afterwards, which
                    // suits one request per peer.
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    ++m_requests;
                    if (!m_reply.isEmpty()) {
                        socket->write(m_reply);
                        socket->flush();
                    }
                });
            }
        });
        // No port is given, so the system picks a free one and url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    int requests() const { return m_requests; }
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_reply;
    QByteArray m_request;
    int m_requests = 0;
};

QByteArray reply(int status, const char *reason, const QByteArray &extraHeaders = {})
{
    // Each extra header must bring its own line end. The length of 2 matches the body "ok".
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extraHeaders
           + "Content-Length: 2\r\nConnection: close\r\n\r\nok";
}

// Binds a free port and releases it at once, so that a connection to the returned number is
// refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestIsOnline : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anyHttpAnswerCountsAsOnline_data();
    void anyHttpAnswerCountsAsOnline();
    void redirectIsNotFollowed();
    void probeSendsUserAgentAndBypassesCache();
    void closedPortIsOffline();
    void silentPeerTimesOutOffline();
    void nonHttpAnswerIsOffline();
    void probeUsesSiteAddressSetting();
};

void TestIsOnline::initTestCase()
{
    // The probe honours the system proxy; a proxy of the test machine must
    // not stand between it and the local peer.
    for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}

void TestIsOnline::anyHttpAnswerCountsAsOnline_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("200") << reply(200, "OK");
    QTest::newRow("500") << reply(500, "Internal Server Error");
    QTest::newRow("404") << reply(404, "Not Found");
    QTest::newRow("302") << reply(302, "Found", "Location: http://127.0.0.1:1/elsewhere\r\n");
}

void TestIsOnline::anyHttpAnswerCountsAsOnline()
{
    QFETCH(QByteArray, answer);
    LocalWebSite site(answer);
    QVERIFY(IsOnline(site.url(), 5000));
    QCOMPARE(site.requests(), 1);
}

void TestIsOnline::redirectIsNotFollowed()
{
    LocalWebSite target(reply(200, "OK"));
    LocalWebSite site(reply(302, "Found", "Location: " + target.url().toEncoded() + "\r\n"));
    QVERIFY(IsOnline(site.url(), 5000));
    // IsOnline() has already returned; without this wait a late request to the target would go
    // unnoticed and the count of 0 would prove little.
    QTest::qWait(100);
    QCOMPARE(target.requests(), 0);
}

void TestIsOnline::probeSendsUserAgentAndBypassesCache()
{
    LocalWebSite site(reply(200, "OK"));
    QVERIFY(IsOnline(site.url(), 5000));
    const QByteArray request = site.request();
    QVERIFY2(request.startsWith("GET / HTTP/1.1\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nUser-Agent: Calvento Revo\r\n"), request.constData());
    QVERIFY2(request.toLower().contains("\r\ncache-control: no-cache"), request.constData());
}

void TestIsOnline::closedPortIsOffline()
{
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    QVERIFY(!IsOnline(url, 5000));
}

void TestIsOnline::silentPeerTimesOutOffline()
{
    // Braces are needed: with round ones this line would declare a function.
    LocalWebSite site{QByteArray()};
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!IsOnline(site.url(), 300));
    // The request did arrive, so the false result comes from the 300 ms limit and not from a
    // refused connection.
    QCOMPARE(site.requests(), 1);
    QVERIFY(clock.elapsed() < 5000);
}

void TestIsOnline::nonHttpAnswerIsOffline()
{
    LocalWebSite site(QByteArrayLiteral("SSH-2.0-OpenSSH\r\n\r\n"));
    QVERIFY(!IsOnline(site.url(), 2000));
}

void TestIsOnline::probeUsesSiteAddressSetting()
{
    LocalWebSite site(reply(200, "OK"));
    Settings::setValue(QStringLiteral("site/address"), site.url().toString());
    QVERIFY(IsOnline());
    QCOMPARE(site.requests(), 1);

    // Stored without a scheme, so siteUrl() has to supply http itself.
    Settings::setValue(QStringLiteral("site/address"), QStringLiteral("127.0.0.1:%1").arg(closedPort()));
    QCOMPARE(siteUrl().scheme(), QStringLiteral("http"));
    QVERIFY(!IsOnline());
}

REVO_TEST_MAIN(TestIsOnline)
#include "tst_isonline.moc"
