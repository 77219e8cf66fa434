// A 50 MB signed installer fetched and made ready to run: GetInstallFile
// through the SOAP client, strict decoding into the protected folder as the
// answer arrives, the file made executable, its sealed copy read and checked
// once, against a bare post of the same request, QByteArray::fromBase64 of
// the answer's result text, a plain write and one signature check.
// Prints both times and their ratio.
#include "BareSoapPost.h"
#include "common/Settings.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/TestCertificates.h"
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

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Times the client's download path against hand-written steps over the same signed answer, or,
// when started with --peak, measures memory use instead. In the timing mode one process holds the
// test service and both contenders. The download is given nothing but a folder, so the service
// address and the public key have to be in Settings before the first run. Both timed functions
// return nanoseconds or -1, and a single failed run ends the program with exit code 1. The memory
// mode forks, and its two processes coordinate through a pair of pipes and a shared certificate
// folder.
constexpr qsizetype kInstallerBytes = 50 * 1024 * 1024;
// Kept odd so that the middle element of the sorted ratios is a true median: 5 / 2 gives index 2,
// with two rounds on either side.
constexpr int kRounds = 5;

// Verification happens inside the timed span because the baseline also pays for one signature
// check; moving it out of either function would skew the ratio.
qint64 clientRun(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    // The window's steps up to the start: the download, the file made
    // executable, its one sealed copy read and checked.
    const Result<QString> path = UpgradeDownload::download(folder);
    if (!path || !UpgradeDownload::makeExecutable(path.value())) {
        std::fprintf(stderr, "client run failed: %s\n", qPrintable(path ? QStringLiteral("chmod") : path.error()));
        return -1;
    }
    const auto sealed = InstallerSignature::SealedInstaller::read(path.value());
    if (!sealed || !sealed.value().verify()) {
        std::fprintf(stderr, "client run failed: the sealed copy does not verify\n");
        return -1;
    }
    return timer.nsecsElapsed();
}

// The request and body are built once by the caller, so their cost stays out of the measurement. A
// failed post is noticed by the missing result element, not by the reply's error code.
qint64 bareRun(QNetworkAccessManager &manager, const QNetworkRequest &request, const QByteArray &body,
               const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has already finished, its signal is gone and nothing would ever quit the loop,
    // so the wait is entered only while it is still pending.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray answer = reply->readAll();
    delete reply;
    const qsizetype start = answer.indexOf("<GetInstallFileResult>");
    const qsizetype end = answer.lastIndexOf("</GetInstallFileResult>");
    if (start < 0 || end < start) {
        std::fprintf(stderr, "bare run: no result\n");
        return -1;
    }
    // sizeof counts the terminating zero, hence the - 1: the tag is 22 characters long, so with
    // start at 300 the Base64 text begins at 322. An empty result gives from == end and decodes to
    // no bytes.
    const qsizetype from = start + qsizetype(sizeof("<GetInstallFileResult>") - 1);
    const QByteArray bytes = QByteArray::fromBase64(answer.mid(from, end - from));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "bare run: write failed\n");
        return -1;
    }
    // Closing before the clock is read puts the flush of any buffered bytes into the measured
    // time.
    out.close();
    // The one signature check any installer needs before it runs.
    if (!InstallerSignature::verifySigned(bytes, Settings::value(QStringLiteral("upgrade/publicKey")).toString())) {
        std::fprintf(stderr, "bare run: signature\n");
        return -1;
    }
    return timer.nsecsElapsed();
}
} // namespace

// This is the process's high-water mark, in kilobytes on Linux. It never falls when memory is
// freed, so callers subtract an earlier reading and must sample before the next expensive step.
qint64 peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `--peak`: the peak memory of one download of a 66 MB installer, with the
// test service in a process of its own so that its copies of the answer do
// not count.
int peakRun(int argc, char *argv[])
{
    constexpr qsizetype PeakInstallerBytes = 66 * 1024 * 1024;
    // Created before the fork so that both processes know the same path. The child leaves through
    // _exit, which skips destructors, so the parent alone removes the folder.
    QTemporaryDir certificates;
    // The first pipe carries one line with the host and public key; the second carries no data,
    // and closing it tells the child to stop.
    int toParent[2], toChild[2];
    if (pipe(toParent) != 0 || pipe(toChild) != 0)
        return 1;
    // The fork comes before any QCoreApplication exists, so each process builds its own instead of
    // inheriting a half-copied one.
    const pid_t child = fork();
    if (child == 0) {
        close(toParent[0]);
        // Without this the child would itself hold a write end of the pipe it waits on, and would
        // never see end of file.
        close(toChild[1]);
        TestHome home;
        QCoreApplication app(argc, argv);
        TestCertificates authority(certificates.path());
        FakeService service;
        QString error;
        if (!authority.generate(&error) || !service.start(authority, &error))
            _exit(1);
        QByteArray installer(PeakInstallerBytes, Qt::Uninitialized);
        // The fixed seed yields the same bytes on each run. Filling by 32-bit words covers the
        // whole uninitialized buffer because its size is a multiple of 4.
        QRandomGenerator(23).fillRange(reinterpret_cast<quint32 *>(installer.data()), installer.size() / 4);
        service.setAnswer(QStringLiteral("GetInstallFile"),
                          QString::fromLatin1(service.signer().sign(installer).toBase64()));
        installer.clear();
        // Sent only once the service is running and its answer is set, so the line also serves as
        // the ready signal. Neither field may contain a space, since the parent splits on it.
        const QByteArray line = (service.host() + u' ' + service.installerPublicKey() + u'\n').toLatin1();
        if (write(toParent[1], line.constData(), size_t(line.size())) != line.size())
            _exit(1);
        char c;
        while (read(toChild[0], &c, 1) > 0) { } // until the parent is done
        _exit(0);
    }
    // With its own write end closed, the parent reads end of file if the child exits early,
    // instead of blocking forever.
    close(toParent[1]);
    close(toChild[0]);
    QByteArray line;
    char c;
    while (read(toParent[0], &c, 1) == 1 && c != '\n')
        line += c;
    // An empty line, as after a failed child setup, splits into one field and is rejected here.
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 2)
        return 1;

    TestHome home;
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));
    Settings::setValue(QStringLiteral("service/host"), QString::fromLatin1(fields.at(0)));
    Settings::setValue(QStringLiteral("service/caCertificates"),
                       QDir(certificates.path()).filePath(QStringLiteral("ca.pem")));
    Settings::setValue(QStringLiteral("service/timeoutMs"), 600000);
    Settings::setValue(QStringLiteral("upgrade/publicKey"), QString::fromLatin1(fields.at(1)));
    QTemporaryDir work;
    const qint64 idle = peakRssKb();
    QElapsedTimer timer;
    timer.start();
    const Result<QString> path = UpgradeDownload::download(QDir(work.path()).filePath(QStringLiteral("upgrade")));
    // Holds nanoseconds despite the name; the division by 1e6 when printing turns them into
    // milliseconds.
    const qint64 ms = path ? timer.nsecsElapsed() : -1;
    // Read before the signature check, whose own memory would otherwise be counted as part of the
    // download.
    const qint64 peak = peakRssKb();
    const bool verified = path && InstallerSignature::verifyFile(path.value());
    const qint64 peakVerified = peakRssKb();
    // Closing must precede waitpid, or parent and child would wait for each other. Both come
    // before the failure return, so the child is reaped either way.
    close(toChild[1]);
    waitpid(child, nullptr, 0);
    if (ms < 0 || !verified)
        return 1;
    QTextStream out(stdout);
    out << QStringLiteral("Download of a %1 MB signed installer: %2 ms\n")
               .arg(PeakInstallerBytes >> 20)
               .arg(ms / 1e6, 0, 'f', 1);
    // For example, an idle mark of 40960 KB and a peak of 108544 KB print as 106.0 MB, 66.0 MB
    // above 40.0 MB, or 1.00x the installer.
    out << QStringLiteral(
               "  peak resident memory: %1 MB, %2 MB above the %3 MB before the download (%4x the installer)\n")
               .arg(peak / 1024.0, 0, 'f', 1)
               .arg((peak - idle) / 1024.0, 0, 'f', 1)
               .arg(idle / 1024.0, 0, 'f', 1)
               .arg((peak - idle) * 1024.0 / PeakInstallerBytes, 0, 'f', 2);
    out << QStringLiteral("  with the signature check after it: %1 MB above (%2x)\n")
               .arg((peakVerified - idle) / 1024.0, 0, 'f', 1)
               .arg((peakVerified - idle) * 1024.0 / PeakInstallerBytes, 0, 'f', 2);
    return 0;
}

int main(int argc, char *argv[])
{
    // Checked before anything else is set up, because the memory mode forks and creates its own
    // home and application objects.
    if (argc > 1 && qstrcmp(argv[1], "--peak") == 0)
        return peakRun(argc, argv);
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
    QRandomGenerator generator(19);
    generator.fillRange(reinterpret_cast<quint32 *>(installer.data()), installer.size() / 4);
    const QByteArray signedInstaller = service.signer().sign(installer);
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
        // Kept per round beside the totals: one disturbed round can shift the ratio of the sums
        // but hardly moves the median.
        ratios << double(c) / double(b);
    }
    std::sort(ratios.begin(), ratios.end());

    QTextStream out(stdout);
    // Integer division truncates, so the Base64 text of about 66.7 MB is shown as 66.
    out << "Signed installer of " << kInstallerBytes / (1024 * 1024) << " MB (Base64 answer "
        << signedInstaller.toBase64().size() / (1024 * 1024) << " MB), " << kRounds << " rounds\n";
    out << QStringLiteral("  client (download, folder, write, one check): %1 ms per run\n")
               .arg(client / 1e6 / kRounds, 0, 'f', 1);
    out << QStringLiteral("  bare (post, fromBase64, write, one check):   %1 ms per run\n")
               .arg(bare / 1e6 / kRounds, 0, 'f', 1);
    // The goal is only printed; a slower ratio does not change the exit code.
    out << QStringLiteral("  ratio client/bare: %1x (goal <= 1.2x)\n").arg(double(client) / double(bare), 0, 'f', 3);
    out << QStringLiteral("  median round ratio: %1x\n").arg(ratios[kRounds / 2], 0, 'f', 3);
    return 0;
}
