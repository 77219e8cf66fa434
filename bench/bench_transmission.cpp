// Transmitting 1,000 queued SMS rows to the HTTPS test service on loopback,
// against a bare loop posting the same 1,000 SOAP requests with the same
// network classes. Prints both times and their ratio.

#include "support/TestHome.h"
#include "common/DateCodes.h"
#include "common/Settings.h"
#include "support/ServiceFixture.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/TestCertificates.h"
#include "service/SoapEnvelope.h"
#include "service/Transmission.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "BareSoapPost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int Rows = 1000;
const QString Key = QStringLiteral("chiave-di-prova");

QString number(int i)
{
    return QStringLiteral("+39333%1").arg(i, 7, 10, QLatin1Char('0'));
}

bool fillQueue(Database &db, int rows)
{
    Transaction tx(db);
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, IDUtente, SMSqualita, SMSmittente, SMSmessaggio, "
        "SMSdestinatario, DeliveryTime) VALUES (?, 'SMS', '0', 'SMSFast', 'Revo', ?, ?, '05/03/2024 10:00:00')"));
    if (!insert)
        return false;
    for (int i = 0; i < rows; ++i) {
        insert.value().reset();
        insert.value().bind(1, StoredTimestamp(QDateTime::currentDateTime())).bind(2, QString(160, QLatin1Char('x'))).bind(3, number(i));
        if (!insert.value().run())
            return false;
    }
    return bool(tx.commit());
}

// Splits each row's time into sending (up to its last answer) and archiving
// (the row's one durable commit).
struct Split : TransmissionObserver {
    QElapsedTimer step;
    qint64 archivingNs = 0;
    void reached(Point point, qint64) override
    {
        if (point == Point::AnswersReceived)
            step.start();
        else if (point == Point::Committed)
            archivingNs += step.nsecsElapsed();
    }
};

qint64 transmit(Database &db, qint64 *archivingNs = nullptr)
{
    auto rows = Transmission::readQueue(db);
    if (!rows)
        return -1;
    Split split;
    QElapsedTimer t;
    t.start();
    const TransmissionOutcome out = Transmission::run(db, rows.value(), {QStringLiteral("u"), QStringLiteral("p")}, split);
    const qint64 ns = t.nsecsElapsed();
    if (archivingNs)
        *archivingNs += split.archivingNs;
    return out.failed || !out.databaseError.isEmpty() ? -1 : ns;
}

qint64 bareLoop(QNetworkAccessManager &manager, int rows, const QString &host, const QString &caFile)
{
    const QNetworkRequest request = bareSoapRequest(host, QStringLiteral("/talirowrapper/sendmessages.asmx"),
                                                    "\"Wrapper.SendMessages/SendSMSEx\"", caFile);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rows; ++i) {
        const QByteArray body = SoapEnvelope::request(
            QStringLiteral("Wrapper.SendMessages"), QStringLiteral("SendSMSEx"),
            {SoapParameter::text(QStringLiteral("Username"), QStringLiteral("u")),
             SoapParameter::text(QStringLiteral("Password"), QStringLiteral("p")),
             SoapParameter::text(QStringLiteral("smsType"), QStringLiteral("FAST")),
             SoapParameter::text(QStringLiteral("Destinatario"), number(i)),
             SoapParameter::text(QStringLiteral("Mittente"), QStringLiteral("Revo")),
             SoapParameter::text(QStringLiteral("Messaggio"), QString(160, QLatin1Char('x'))),
             SoapParameter::dateTime(QStringLiteral("DeliveryTime"), QDateTime(QDate(2024, 3, 5), QTime(10, 0)))});
        if (!barePostAnsweredOk(manager, request, body))
            return -1;
    }
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));

    ServiceFixture fixture;
    if (!fixture.start())
        return 1;
    FakeService &service = fixture.service;
    const TestCertificates &certificates = fixture.certificates;

    QTemporaryDir dir;
    auto db = Database::open(dir.filePath(QStringLiteral("bench.mdb")), Key, true);
    if (!db || !Schema::createAll(*db.value()))
        return 1;

    QNetworkAccessManager manager;
    // Warm both paths up (TLS handshake, first allocations).
    if (!fillQueue(*db.value(), 20) || transmit(*db.value()) < 0
        || bareLoop(manager, 20, service.host(), certificates.caFile()) < 0)
        return 1;

    // Alternate rounds so drift on the machine hits both alike.
    constexpr int Rounds = 4;
    qint64 ours = 0, bare = 0, archiving = 0;
    for (int r = 0; r < Rounds; ++r) {
        if (!fillQueue(*db.value(), Rows / Rounds))
            return 1;
        const qint64 a = transmit(*db.value(), &archiving);
        const qint64 b = bareLoop(manager, Rows / Rounds, service.host(), certificates.caFile());
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a round failed\n");
            return 1;
        }
        ours += a;
        bare += b;
        service.clearRequests();
    }
    std::printf("Transmission of %d queued SMS rows over HTTPS on loopback\n", Rows);
    std::printf("  transmission (send + archive each row): %8.1f ms (%6.1f us/row)\n", ours / 1e6, ours / 1e3 / Rows);
    std::printf("  bare QNetworkAccessManager posts:       %8.1f ms (%6.1f us/row)\n", bare / 1e6, bare / 1e3 / Rows);
    std::printf("    of which archiving, one durable commit per row: %8.1f ms\n", archiving / 1e6);
    std::printf("  ratio transmission/bare: %.3fx (goal <= 1.1x)\n", double(ours) / double(bare));

    // The same rows sent without archiving: what the walk adds to the posts
    // themselves, apart from the commits.
    if (!fillQueue(*db.value(), Rows / Rounds))
        return 1;
    auto rows = Transmission::readQueue(*db.value());
    if (!rows)
        return 1;
    QElapsedTimer t;
    t.start();
    for (const QueuedRow &row : rows.value()) {
        if (Transmission::sendRow(row, {QStringLiteral("u"), QStringLiteral("p")}).failed)
            return 1;
    }
    const qint64 sendingOnly = t.nsecsElapsed();
    const qint64 bareAgain = bareLoop(manager, int(rows.value().size()), service.host(), certificates.caFile());
    std::printf("  sending %lld rows without archiving: %.1f us/row, bare %.1f us/row, ratio %.3fx\n",
                qint64(rows.value().size()), sendingOnly / 1e3 / rows.value().size(),
                bareAgain / 1e3 / rows.value().size(), double(sendingOnly) / double(bareAgain));
    return 0;
}
