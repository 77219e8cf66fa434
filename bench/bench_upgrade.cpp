// A 50 MB signed installer fetched and made ready to run: GetInstallFile
// through the SOAP client, strict decoding, the protected folder, the whole-file
// write and both signature checks, against a bare post of the same request,
// QByteArray::fromBase64 of the answer's result text and a plain write.
// Prints both times and their ratio.
#include "BareSoapPost.h"
#include "common/Settings.h"
#include "service/InstallerSignature.h"
#include "service/SoapEnvelope.h"
#include "service/UpgradeDownload.h"
#include "support/ServiceFixture.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {
// 52,428,800 bytes, a multiple of 4, which lets the generator below fill the whole array in 32-bit
// steps. Base64 turns 3 bytes into 4 characters, so the answer's text is about 66 MB.
constexpr qsizetype kInstallerBytes = 50 * 1024 * 1024;
// An odd number, so the sorted ratios have one middle value, at index 2 of 5.
constexpr int kRounds = 5;

// Times the whole path from download to a file ready to run. The signature is checked before the
// file is made executable and again afterwards, so the second check covers the file as that step
// leaves it. The chain stops at the first failure and gives -1.
qint64 clientRun(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    const Result<QString> path = UpgradeDownload::download(folder);
    if (!path || !InstallerSignature::verifyFile(path.value()) || !UpgradeDownload::makeExecutable(path.value())
        || !InstallerSignature::verifyFile(path.value())) {
        std::fprintf(stderr, "client run failed: %s\n", qPrintable(path ? QStringLiteral("signature") : path.error()));
        return -1;
    }
    return timer.nsecsElapsed();
}

qint64 bareRun(QNetworkAccessManager &manager, const QNetworkRequest &request, const QByteArray &body,
               const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished won't emit `finished` again, and the loop would then wait
    // without end.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray answer = reply->readAll();
    delete reply;
    const qsizetype start = answer.indexOf("<GetInstallFileResult>");
    // Searching from the end finds the closing tag without scanning the long Base64 text. A
    // missing tag gives -1, which is below any valid start, so the one comparison also catches
    // that case.
    const qsizetype end = answer.lastIndexOf("</GetInstallFileResult>");
    if (start < 0 || end < start) {
        std::fprintf(stderr, "bare run: no result\n");
        return -1;
    }
    // sizeof counts the terminating zero, hence the - 1: the tag has 22 characters, so a start of
    // 100 puts the text at 122.
    const qsizetype from = start + qsizetype(sizeof("<GetInstallFileResult>") - 1);
    const QByteArray bytes = QByteArray::fromBase64(answer.mid(from, end - from));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "bare run: write failed\n");
        return -1;
    }
    // Closing hands buffered bytes to the system before the clock is read, so the write is part of
    // the measured time.
    out.close();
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
    fixture.pointAtService(600000);
    FakeService &service = fixture.service;
    Settings::setValue(QStringLiteral("upgrade/publicKey"), service.installerPublicKey());

    QByteArray installer(kInstallerBytes, Qt::Uninitialized);
    // The fixed seed gives the same installer bytes in every run of the benchmark. The array
    // starts uninitialized because every byte is overwritten here.
    QRandomGenerator generator(19);
    generator.fillRange(reinterpret_cast<quint32 *>(installer.data()), installer.size() / 4);
    const QByteArray signedInstaller = service.signer().sign(installer);
    // Set once, so the client and the bare runs receive the same answer.
    service.setAnswer(QStringLiteral("GetInstallFile"), QString::fromLatin1(signedInstaller.toBase64()));

    QTemporaryDir work;
    const QString folder = QDir(work.path()).filePath(QStringLiteral("upgrade"));
    const QString bareFile = QDir(work.path()).filePath(QStringLiteral("bare.exe"));
    QNetworkAccessManager manager;
    const QNetworkRequest request = bareSoapRequest(service.host(), QStringLiteral("/talirowrapper/users.asmx"),
                                                    "\"Wrapper.Users/GetInstallFile\"", fixture.certificates.caFile());
    const QByteArray body
        = SoapEnvelope::request(QStringLiteral("Wrapper.Users"), QStringLiteral("GetInstallFile"), {});

    // One of each to warm up (TLS, first allocations), then interleaved rounds.
    if (clientRun(folder) < 0 || bareRun(manager, request, body, bareFile) < 0)
        return 1;
    qint64 client = 0, bare = 0;
    QList<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 c = clientRun(folder);
        const qint64 b = bareRun(manager, request, body, bareFile);
        if (c < 0 || b < 0)
            return 1;
        client += c;
        bare += b;
        // Each ratio pairs two runs made one after the other. With ratios of 1.1, 1.2, 1.2, 1.3
        // and 3.0 the median stays 1.2, whereas the ratio of the totals would feel the slow run.
        ratios << double(c) / double(b);
    }
    std::sort(ratios.begin(), ratios.end());

    QTextStream out(stdout);
    out << "Signed installer of " << kInstallerBytes / (1024 * 1024) << " MB (Base64 answer "
        << signedInstaller.toBase64().size() / (1024 * 1024) << " MB), " << kRounds << " rounds\n";
    out << QStringLiteral("  client (download, folder, write, two checks): %1 ms per run\n")
               .arg(client / 1e6 / kRounds, 0, 'f', 1);
    out << QStringLiteral("  bare (post, fromBase64, plain write):         %1 ms per run\n")
               .arg(bare / 1e6 / kRounds, 0, 'f', 1);
    out << QStringLiteral("  ratio client/bare: %1x (goal <= 1.5x)\n").arg(double(client) / double(bare), 0, 'f', 3);
    out << QStringLiteral("  median round ratio: %1x\n").arg(ratios[kRounds / 2], 0, 'f', 3);
    return 0;
}
