// 1,000 Login calls through the SOAP client (in one session, as one
// transmission walk makes them) against the HTTPS test service on loopback,
// against a bare loop posting the same 1,000 requests with one kept
// QNetworkAccessManager. Prints both times and their ratio.
#include "BareSoapPost.h"
#include "common/Settings.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/TestCertificates.h"
#include "service/ServiceSession.h"
#include "service/SoapEnvelope.h"
#include "service/WebMethods.h"
#include "support/ServiceFixture.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
constexpr int kCalls = 1000;

// CPU time of this thread alone: the test service runs in another thread, and
// other load on the machine does not count here.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
const QString kUser = QStringLiteral("mario@example.it");
const QString kPassword = QStringLiteral("segreta");

qint64 clientLoop(int calls)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        const Result<QString> r = WebMethod::Login(kUser, kPassword);
        if (!r || !r.value().contains(QLatin1String("OK"))) {
            std::fprintf(stderr, "client call %d failed: %s\n", i, qPrintable(r ? r.value() : r.error()));
            return -1;
        }
    }
    return timer.nsecsElapsed();
}

qint64 bareLoop(QNetworkAccessManager &manager, int calls, const QString &host, const QString &caFile)
{
    const QNetworkRequest request
        = bareSoapRequest(host, QStringLiteral("/talirowrapper/users.asmx"), "\"Wrapper.Users/Login\"", caFile);
    const QByteArray body = SoapEnvelope::request(QStringLiteral("Wrapper.Users"), QStringLiteral("Login"),
                                                  {SoapParameter::text(QStringLiteral("username"), kUser),
                                                   SoapParameter::text(QStringLiteral("password"), kPassword)});
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        const bool ok = barePostAnsweredOk(manager, request, body);
        if (!ok) {
            std::fprintf(stderr, "bare call %d failed\n", i);
            return -1;
        }
    }
    return timer.nsecsElapsed();
}
} // namespace

int main(int argc, char *argv[])
{
    TestHome home; // settings go to a throwaway profile
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));

    ServiceFixture fixture;
    if (!fixture.start())
        return 1;
    FakeService &service = fixture.service;
    const TestCertificates &certificates = fixture.certificates;
    service.addAccount(kUser, kPassword);

    // Warm both paths up (TLS backend, handshake, first allocations). The
    // client's calls go through one session, as one transmission walk's do,
    // and the bare loop through one kept manager.
    ServiceSession session;
    QNetworkAccessManager manager;
    if (clientLoop(20) < 0 || bareLoop(manager, 20, service.host(), certificates.caFile()) < 0)
        return 1;

    // Interleave short rounds so drift on the machine hits both alike; the
    // median round ratio is the figure least moved by other load.
    qint64 client = 0, bare = 0, clientCpu = 0, bareCpu = 0;
    constexpr int rounds = 10;
    QList<double> roundRatios;
    for (int round = 0; round < rounds; ++round) {
        const qint64 cpu0 = threadCpuNs();
        const qint64 c = clientLoop(kCalls / rounds);
        const qint64 cpu1 = threadCpuNs();
        const qint64 b = bareLoop(manager, kCalls / rounds, service.host(), certificates.caFile());
        const qint64 cpu2 = threadCpuNs();
        if (c < 0 || b < 0)
            return 1;
        client += c;
        bare += b;
        clientCpu += cpu1 - cpu0;
        bareCpu += cpu2 - cpu1;
        roundRatios << double(c) / double(b);
    }
    service.clearRequests();
    std::sort(roundRatios.begin(), roundRatios.end());
    const double medianRatio = (roundRatios[rounds / 2 - 1] + roundRatios[rounds / 2]) / 2;

    QTextStream out(stdout);
    out << "SOAP Login over HTTPS on loopback, " << kCalls << " calls\n";
    out << QStringLiteral("  client (WebMethod::Login):   %1 ms  (%2 us/call)\n")
               .arg(client / 1e6, 0, 'f', 1)
               .arg(client / 1e3 / kCalls, 0, 'f', 1);
    out << QStringLiteral("  bare QNetworkAccessManager:  %1 ms  (%2 us/call)\n")
               .arg(bare / 1e6, 0, 'f', 1)
               .arg(bare / 1e3 / kCalls, 0, 'f', 1);
    out << QStringLiteral("  ratio client/bare: %1x (goal <= 1.1x)\n").arg(double(client) / double(bare), 0, 'f', 3);
    out << QStringLiteral("  median of %1 interleaved rounds: %2x\n").arg(rounds).arg(medianRatio, 0, 'f', 3);
    out << QStringLiteral("  caller's thread CPU: client %1 us/call, bare %2 us/call (%3x)\n")
               .arg(clientCpu / 1e3 / kCalls, 0, 'f', 1)
               .arg(bareCpu / 1e3 / kCalls, 0, 'f', 1)
               .arg(double(clientCpu) / double(bareCpu), 0, 'f', 3);
    return 0;
}
