// The version check's rule, the installer's signature and its download, in core.

#include "ServiceFixture.h"
#include "TestMain.h"

#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "service/InstallerSignature.h"
#include "service/UpgradeDownload.h"
#include "service/VersionCheck.h"
#include "service/WebMethods.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks three stages of an upgrade against the fixture's local service: whether a version is
// offered, whether an installer's signature holds, and how the installer is downloaded, stored and
// started. An answer set on the service goes through the download to a file, from there into a
// sealed copy in memory, and that copy is verified and run. The tests share one fixture and the
// process settings, so the service and the pinned key are set afresh before each data row. The
// metatype lets the outcome be a column of the version table.
Q_DECLARE_METATYPE(VersionCheck::Outcome)

namespace {

// The registry with only what a test puts in.
class MemoryRegistry : public RegistryStore {
public:
    // Keyed by registry key and value name joined with a bar, so value v of key K is stored under
    // "K|v".
    QHash<QString, QString> values;
    // Every key counts as present; a value that is not there shows only as the empty optional of
    // readValue.
    bool keyExists(const QString &) const override { return true; }
    std::optional<QString> readValue(const QString &key, const QString &name) const override
    {
        const auto it = values.constFind(key + u'|' + name);
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    }
    // Writes are refused and not stored, so only the test's own inserts change the values.
    bool writeValue(const QString &, const QString &, const QString &) override { return false; }
};

// A file that cannot be opened reads as empty, the same as an empty one. The tests that wait for
// ran.txt rely on this: they can poll before the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat looks at the entry itself, so a link is not followed to its target. If the call fails the
// zeroed struct gives mode 0, which no check here expects. The mask keeps the permission bits with
// setuid, setgid and sticky, so a comparison with 0700 also fails on one of those.
mode_t modeOf(const QString &path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

// Qt Test calls init() before each data row, not just before each test function, so a fault or
// answer set by one row does not reach the next. The fixture itself is started once for the whole
// class.
class UpgradeTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    // Signs correctly but with a key that is not the pinned one: its files are well formed, and
    // only the choice of key can make them fail.
    InstallerSigner m_otherKey;

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        QVERIFY(m_fixture.service.signer().isValid());
        Settings::setValue(QStringLiteral("upgrade/publicKey"), m_fixture.service.installerPublicKey());
    }

    void init()
    {
        // A SOAP fault or an installer answer stays set on the service after the test that asked
        // for it, so it has to be cleared here.
        m_fixture.service.reset();
        Settings::setValue(QStringLiteral("upgrade/publicKey"), m_fixture.service.installerPublicKey());
    }

    // The installed text is reduced to its digits and dots, stopping before a third dot, and is
    // then compared for equality with the service's answer as it stands. There is no ordering of
    // versions: a different answer is an offer.
    void versionsCompareByTheInstalledDigitsAndDots_data()
    {
        QTest::addColumn<QString>("registry");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("callFails");
        QTest::addColumn<VersionCheck::Outcome>("outcome");
        using O = VersionCheck::Outcome;
        QTest::newRow("filter stops before the third dot") << "1.2.3.4"
                                                           << ""
                                                           << "1.2.3" << false << O::UpToDate;
        QTest::newRow("longer service version") << "1.2.3"
                                                << ""
                                                << "1.2.3.4" << false << O::Offer;
        // 1.9 is lower than 2.0 and still offered, since only the difference counts. This lets the
        // service take clients back to an earlier version.
        QTest::newRow("older service version") << "2.0"
                                               << ""
                                               << "1.9" << false << O::Offer;
        // "Error" has no digits or dots, so the installed version becomes the empty string, which
        // differs from "1.0".
        QTest::newRow("unreadable value") << "Error"
                                          << ""
                                          << "1.0" << false << O::Offer;
        QTest::newRow("blanks and a v") << " v1.2.3 "
                                        << ""
                                        << "1.2.3" << false << O::UpToDate;
        // Letters, blanks and brackets are skipped, not treated as an end: "2.0" and "15" run
        // together into "2.015".
        QTest::newRow("letters inside") << "rel 2.0 (build 15)"
                                        << ""
                                        << "2.015" << false << O::UpToDate;
        // Both sides are empty after the filter, so they are equal and nothing is offered.
        QTest::newRow("unreadable and empty answer") << "Error"
                                                     << ""
                                                     << "" << false << O::UpToDate;
        QTest::newRow("service answer not trimmed") << "1.0"
                                                    << ""
                                                    << "1.0 " << false << O::Offer;
        // A refusal differs from "1.0" as any other text would, so it has to be recognised before
        // the comparison or it would become an offer.
        QTest::newRow("refusal is no version") << "1.0"
                                               << ""
                                               << "KO - 101" << false << O::CheckFailed;
        QTest::newRow("refusal against an empty installed") << "Error"
                                                            << ""
                                                            << "KO - 101" << false << O::CheckFailed;
        QTest::newRow("failed call") << "1.0"
                                     << ""
                                     << "" << true << O::CheckFailed;
        // The third value replaces the installed version when the registry text filters down to
        // nothing: here "1.0" stands in and equals the answer.
        QTest::newRow("linux: build version stands in") << "Error"
                                                        << "1.0"
                                                        << "1.0" << false << O::UpToDate;
        QTest::newRow("linux: newer than the build") << "Error"
                                                     << "1.0"
                                                     << "1.1" << false << O::Offer;
        // The answer equals the fallback but not the registry's 2.0, so an offer shows that the
        // fallback was left out.
        QTest::newRow("linux: a real value wins") << "2.0"
                                                  << "1.0"
                                                  << "1.0" << false << O::Offer;
        // The build's version must not make an empty answer an offer.
        QTest::newRow("linux: unreadable and empty answer") << "Error"
                                                            << "1.0"
                                                            << "" << false << O::UpToDate;
        // With a readable installed version an empty answer is just a different text, hence an
        // offer; compare the row above, where the registry is unreadable.
        QTest::newRow("linux: a real value and empty answer") << "1.0"
                                                              << "1.0"
                                                              << "" << false << O::Offer;
        // The failed call decides the outcome before the fallback comes into play.
        QTest::newRow("linux: unreadable and failed call") << "Error"
                                                           << "1.0"
                                                           << "" << true << O::CheckFailed;
    }

    void versionsCompareByTheInstalledDigitsAndDots()
    {
        QFETCH(QString, registry);
        QFETCH(QString, fallback);
        QFETCH(QString, answer);
        QFETCH(bool, callFails);
        QFETCH(VersionCheck::Outcome, outcome);
        // When callFails is set the row's answer is ignored: the result carries an error text and
        // no value.
        const Result<QString> service
            = callFails ? Result<QString>::fail(QStringLiteral("Il servizio non ha risposto in tempo."))
                        : Result<QString>::ok(answer);
        QCOMPARE(VersionCheck::check(registry, service, fallback), outcome);
    }

    void faultOfTheServiceIsAFailedCheck()
    {
        m_fixture.service.setFault(FakeService::Fault::SoapFault);
        // Here the result comes from a real call to the test service, not from a value built by
        // hand, so the path from a SOAP fault to a failed result is covered too.
        QCOMPARE(VersionCheck::compare(QStringLiteral("1.0"), WebMethod::GetClientVersion()),
                 VersionCheck::Outcome::CheckFailed);
    }

    void installedVersionComesFromTheRegistryOrTheBuild()
    {
        MemoryRegistry registry;
        RegistryStore::setInstance(&registry);
        // The registry holds no value yet, so the build's version is the one reported.
        QCOMPARE(VersionCheck::readInstalledVersion(), VersionCheck::buildVersion());
        // Without this, two empty strings would satisfy the comparison above.
        QVERIFY(!VersionCheck::buildVersion().isEmpty());
        QCOMPARE(VersionCheck::checkInstalled(Result<QString>::ok(VersionCheck::buildVersion())),
                 VersionCheck::Outcome::UpToDate);
        // The same rule as in the table, through the registry: an empty answer against an
        // unreadable value is no offer, although the build's version is not empty.
        QCOMPARE(VersionCheck::checkInstalled(Result<QString>::ok(QString())), VersionCheck::Outcome::UpToDate);
        registry.values.insert(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\CalventoHome|v"),
                               QStringLiteral(" v3.1.4.1 "));
        QCOMPARE(VersionCheck::readInstalledVersion(), QStringLiteral("3.1.4"));
        // The store must not go on pointing at registry, which lives on this function's stack.
        RegistryStore::setInstance(nullptr);
    }

    // A signed file is the payload, then a 64-byte Ed25519 signature, then the trailer magic at
    // the very end. Each failing row breaks one part of this or of the key and leaves the rest as
    // it was.
    void onlyThePinnedKeysSignatureVerifies_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("verifies");
        const InstallerSigner &signer = m_fixture.service.signer();
        const QString key = signer.publicKeyBase64();
        const QByteArray script("#!/bin/sh\nexit 0\n");
        const QByteArray signedScript = signer.sign(script);
        QByteArray payloadChanged = signedScript;
        // Flips one bit of the payload, the b of /bin becoming c; length, signature and magic stay
        // the same, so only the signature check can notice.
        payloadChanged[3] = payloadChanged[3] ^ 1;
        QByteArray signatureChanged = signedScript;
        // The script is 17 bytes long, so index 27 lies inside the signature, which follows the
        // payload directly.
        signatureChanged[script.size() + 10] = signatureChanged[script.size() + 10] ^ 1;
        // The raw Ed25519 key has 32 bytes. With one dropped it is encoded again, so the text is
        // still good Base64 and only the key's length is wrong.
        QByteArray key31 = QByteArray::fromBase64(key.toLatin1());
        key31.chop(1);

        QTest::newRow("signed") << signedScript << key << true;
        QTest::newRow("signed, key with blanks around") << signedScript << (u' ' + key + u'\n') << true;
        // The file is then nothing but signature and magic, and it verifies: an empty payload is a
        // payload like any other.
        QTest::newRow("empty payload signed") << signer.sign(QByteArray()) << key << true;
        QTest::newRow("unsigned bytes") << script << key << false;
        // The length is given because the text contains a zero byte; without it the array would
        // end after three bytes.
        QTest::newRow("windows installer, no trailer") << QByteArray("MZ\x90\x00\x03 installer", 15) << key << false;
        // The signature matches the payload, but it was made with a key other than the one asked
        // for.
        QTest::newRow("another key") << m_otherKey.sign(script) << key << false;
        QTest::newRow("one payload byte changed") << payloadChanged << key << false;
        QTest::newRow("one signature byte changed") << signatureChanged << key << false;
        // The last byte of the magic is missing, so the file no longer ends in a trailer and
        // counts as unsigned.
        QTest::newRow("trailer cut") << signedScript.chopped(1) << key << false;
        // The shape is that of a signed empty payload, with 64 bytes that are no signature of it.
        // The row with an empty payload is its valid counterpart.
        QTest::newRow("only a trailer") << QByteArray(64, 'x') + InstallerSignature::trailerMagic() << key << false;
        // A key that is not configured must refuse every file, not switch the check off.
        QTest::newRow("empty key") << signedScript << QString() << false;
        QTest::newRow("key not base64") << signedScript << QStringLiteral("not a key!") << false;
        QTest::newRow("key too short") << signedScript << QString::fromLatin1(key31.toBase64()) << false;
    }

    void onlyThePinnedKeysSignatureVerifies()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(bool, verifies);
        QCOMPARE(InstallerSignature::verifySigned(file, key), verifies);
    }

    // The publisher's steps as the README gives them, with the openssl command.
    void publishersOpensslStepsMakeAVerifiableFile()
    {
        QTemporaryDir dir;
        // Gives back what the command printed, or nothing when it failed or took over a minute. A
        // step that prints nothing would therefore look like a failure, which is why the first two
        // commands end in an echo.
        auto sh = [&dir](const QString &command) {
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
            const bool ok = p.waitForFinished(60000) && p.exitCode() == 0;
            const QByteArray out = p.readAll();
            if (!ok)
                qWarning() << command << out;
            return ok ? out : QByteArray();
        };
        QVERIFY(
            !sh(QStringLiteral(
                    "openssl genpkey -algorithm ed25519 -out publisher.key && printf '#!/bin/sh\\nexit 0\\n' > installer && echo made"))
                 .isEmpty());
        // Ed25519 signs the whole input without a separate digest, hence -rawin. The order of the
        // joining matters: installer, raw signature, then the magic without a line end, since it
        // must be the file's last bytes.
        QVERIFY(!sh(QStringLiteral(
                        "openssl pkeyutl -sign -rawin -inkey publisher.key -in installer -out installer.sig && "
                        "cat installer installer.sig > Upgrade.exe && printf REVOSIG1 >> Upgrade.exe && echo signed"))
                     .isEmpty());
        // The DER form of an Ed25519 public key ends with the 32 raw bytes, so the tail is the key
        // itself. base64 adds a line end, which the verification tolerates as in the row with
        // blanks around the key.
        const QString key = QString::fromLatin1(
            sh(QStringLiteral("openssl pkey -in publisher.key -pubout -outform DER | tail -c 32 | base64")));
        QVERIFY(!key.isEmpty());
        const QByteArray file = readAll(dir.filePath(QStringLiteral("Upgrade.exe")));
        QVERIFY(file.startsWith("#!/bin/sh\nexit 0\n"));
        QVERIFY(InstallerSignature::verifySigned(file, key));
        // The same file fails with the service's key, so the check above passed because of the
        // publisher's key and not because of the format alone.
        QVERIFY(!InstallerSignature::verifySigned(file, m_fixture.service.installerPublicKey()));
    }

    // Only white space is dropped; any other character outside the Base64 alphabet, misplaced
    // padding or an empty result makes the whole text invalid, where a lenient decoder would
    // return some bytes.
    void installerTextDecodesStrictly_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << QStringLiteral("aGVsbG8=") << true << QByteArray("hello");
        QTest::newRow("blanks and line breaks") << QStringLiteral(" aGVs\r\nbG8=\n\t") << true << QByteArray("hello");
        // The hyphen is not in the standard Base64 alphabet, so a refusal cannot be mistaken for
        // an installer.
        QTest::newRow("refusal") << QStringLiteral("KO - 101") << false << QByteArray();
        QTest::newRow("empty") << QString() << false << QByteArray();
        // Nothing is left once the blanks are gone, and an installer of zero bytes is refused like
        // an empty answer.
        QTest::newRow("only blanks") << QStringLiteral(" \r\n ") << false << QByteArray();
        QTest::newRow("foreign characters") << QStringLiteral("aGVs@bG8=") << false << QByteArray();
        QTest::newRow("non-ascii") << QStringLiteral("aGVsè") << false << QByteArray();
        // "aGk=" is complete by itself; what follows the padding would be a second text joined to
        // the first.
        QTest::newRow("text after the padding") << QStringLiteral("aGk=aGVsbG8=") << false << QByteArray();
        QTest::newRow("padding inside a group") << QStringLiteral("aG=sbG8=") << false << QByteArray();
        // 600000 bytes encode to 200000 groups of "eHh4", and each gets a line break in its
        // middle. With five characters to a group, groups do not line up with multiples of four,
        // so a decoder working in pieces has to carry the unfinished group over to the next piece.
        QTest::newRow("long text, blanks across pieces")
            << QString::fromLatin1(QByteArray(600000, 'x').toBase64())
                   .replace(QStringLiteral("eHh4"), QStringLiteral("eH\nh4"))
            << true << QByteArray(600000, 'x');
    }

    void installerTextDecodesStrictly()
    {
        QFETCH(QString, answer);
        QFETCH(bool, decodes);
        QFETCH(QByteArray, bytes);
        const Result<QByteArray> r = UpgradeDownload::decode(answer);
        QCOMPARE(r.isOk(), decodes);
        if (decodes)
            QCOMPARE(r.value(), bytes);
        else
            QCOMPARE(r.error(), QStringLiteral("Il file di aggiornamento ricevuto non è valido."));
    }

    void folderIsMadeForTheOwnerAlone()
    {
        QTemporaryDir root;
        // Neither "a" nor "upgrade" exists yet, so the missing parent has to be made as well.
        const QString folder = root.filePath(QStringLiteral("a/upgrade"));
        QVERIFY(UpgradeDownload::prepareFolder(folder));
        QCOMPARE(modeOf(folder), mode_t(0700));
        // An existing folder of the user's own, closed to others, is kept as it is.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0750) == 0);
        // With 0750 the group may read and enter but not write. Writing is what gets a folder
        // refused, as with the 0770 of the next test.
        QVERIFY(UpgradeDownload::prepareFolder(folder));
    }

    // The chain share/Calvento/Revo/upgrade, one folder of it opened to others.
    void unprotectedFolderIsRefused_data()
    {
        QTest::addColumn<QString>("folder"); // the one changed, and named in the message
        QTest::addColumn<QString>("kind");
        const QString own = QStringLiteral("share/Calvento/Revo/upgrade");
        QTest::newRow("writable by others") << own << "others";
        QTest::newRow("writable by the group") << own << "group";
        QTest::newRow("a link to a folder") << own << "link";
        QTest::newRow("another owner") << own << "owner";
        QTest::newRow("a parent writable by others") << "share/Calvento"
                                                     << "others";
        QTest::newRow("a parent writable by the group") << "share"
                                                        << "group";
        QTest::newRow("a parent a link to an open folder") << "share/Calvento/Revo"
                                                           << "link";
        QTest::newRow("a parent of another owner") << "share/Calvento"
                                                   << "owner";
    }

    void unprotectedFolderIsRefused()
    {
        QFETCH(QString, folder);
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString changed = root.filePath(folder);
        const QString upgrade = root.filePath(QStringLiteral("share/Calvento/Revo/upgrade"));
        // The whole chain is made and accepted first, so the later refusal can only come from the
        // one change that follows.
        QVERIFY(UpgradeDownload::prepareFolder(upgrade));
        const QByteArray f = QFile::encodeName(changed);
        if (kind == QLatin1String("link")) {
            // The folder moved away, a link in its place to one anybody may write into.
            const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
            // The contents move along with the folder, so the path to upgrade still resolves
            // through the link; only a look at each step of the path shows the change.
            QVERIFY(QDir().rename(changed, elsewhere));
            QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0777) == 0);
            QVERIFY(QFile::link(elsewhere, changed));
        } else if (kind == QLatin1String("owner")) {
            // chown to another user needs root, so without it these two rows are skipped.
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another owner");
            QVERIFY(::chown(f.constData(), 65534, 65534) == 0);
        } else {
            // Each mode opens writing to one class only: 0707 to others with the group shut out,
            // 0770 to the group with others shut out. A check that looked at just one of the two
            // bits would fail one of the rows.
            QVERIFY(::chmod(f.constData(), kind == QLatin1String("others") ? 0707 : 0770) == 0);
        }
        // The call must report the folder and stop; making it private again and going on would
        // hide that somebody may already have put files there.
        const Status s = UpgradeDownload::prepareFolder(upgrade);
        QVERIFY(!s);
        // The message names the folder at fault, which for the parent rows is not the one asked
        // for: share/Calvento, say, when share/Calvento/Revo/upgrade was requested.
        QCOMPARE(s.error(), QStringLiteral("La cartella ") + changed + QStringLiteral(" non è protetta."));
    }

    // The program's own folder under the home folder, as a user's umask may
    // leave it: the folders made are closed whatever the umask, and one of
    // those above opened to others afterwards stops the upgrade.
    void foldersUpToTheHomeAreChecked()
    {
        const QString folder = UpgradeDownload::folder();
        QVERIFY(folder.startsWith(QDir::homePath() + u'/'));
        // The folder has to be absent so that the next call makes it under the changed umask.
        QVERIFY(QDir(folder).removeRecursively());
        // With umask 002 a plain mkdir leaves 0775, writable by the group, which the check itself
        // would refuse. The umask belongs to the whole process, so it is put back before any check
        // can leave the function.
        const mode_t umaskWas = ::umask(002);
        const Status made = UpgradeDownload::prepareFolder(folder);
        ::umask(umaskWas);
        QVERIFY2(made, qPrintable(made.error()));
        QCOMPARE(modeOf(folder), mode_t(0700));
        // Two steps up: the first path() drops the last folder, the second the one above it.
        const QString calvento = QFileInfo(QFileInfo(folder).path()).path();
        QCOMPARE(QFileInfo(calvento).fileName(), QStringLiteral("Calvento"));
        QCOMPARE(modeOf(calvento), mode_t(0700));
        QVERIFY(::chmod(QFile::encodeName(calvento).constData(), 0777) == 0);
        const Status s = UpgradeDownload::prepareFolder(folder);
        // Closed again before the result is looked at: a failed check returns at once and would
        // leave the folder open for the tests that follow.
        QVERIFY(::chmod(QFile::encodeName(calvento).constData(), 0700) == 0);
        QVERIFY(!s);
        QCOMPARE(s.error(), QStringLiteral("La cartella ") + calvento + QStringLiteral(" non è protetta."));
        // Above the home folder nothing is asked: it is the user's own.
        QVERIFY(UpgradeDownload::prepareFolder(folder));
    }

    void downloadWritesTheDecodedInstaller()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("upgrade"));
        const QByteArray installer = m_fixture.service.signer().sign(QByteArray(70000, 'z'));
        // Line breaks every 76 characters, as many encoders write it.
        QString text = QString::fromLatin1(installer.toBase64());
        // The step is 78 because each insertion adds two characters: the first break goes in at
        // 76, the next line runs from 78 to 154, and so on. The size is read again at each turn as
        // the text grows.
        for (qsizetype at = 76; at < text.size(); at += 78)
            text.insert(at, QStringLiteral("\r\n"));
        m_fixture.service.setAnswer(QStringLiteral("GetInstallFile"), text);
        const Result<QString> path = UpgradeDownload::download(folder);
        QVERIFY2(path, qPrintable(path.error()));
        QCOMPARE(path.value(), QDir(folder).filePath(QStringLiteral("Upgrade.exe")));
        QCOMPARE(readAll(path.value()), installer);
        QVERIFY(InstallerSignature::verifyFile(path.value()));
        // A second download replaces the file whole.
        m_fixture.service.setAnswer(QStringLiteral("GetInstallFile"),
                                    QString::fromLatin1(QByteArray("short").toBase64()));
        // The download succeeds although these bytes carry no signature: it only decodes and
        // writes, and verifying is a separate step the caller must take. Being shorter than the
        // first file, they would also show any old bytes left behind them.
        QVERIFY(UpgradeDownload::download(folder));
        QCOMPARE(readAll(path.value()), QByteArray("short"));
        QVERIFY(!InstallerSignature::verifyFile(path.value()));
    }

    void aLargeInstallerIsWrittenAsItArrives()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("upgrade"));
        // Twelve megabytes and five bytes, so the size is no multiple of a round block and the
        // last piece is a partial one. The array is not initialised because the loop fills every
        // byte.
        QByteArray payload(12 * 1024 * 1024 + 5, Qt::Uninitialized);
        // Neighbouring bytes differ (0, 221, 187 as unsigned values), so a byte lost or doubled
        // between two pieces shows in the comparison. The product reaches about 10^11 and needs
        // the 64-bit index.
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 7919 >> 3);
        const QByteArray installer = m_fixture.service.signer().sign(payload);
        m_fixture.service.setAnswer(QStringLiteral("GetInstallFile"), QString::fromLatin1(installer.toBase64()));
        const Result<QString> path = UpgradeDownload::download(folder);
        QVERIFY2(path, qPrintable(path.error()));
        QCOMPARE(readAll(path.value()), installer);
        QVERIFY(InstallerSignature::verifyFile(path.value()));
        // Nothing of the download is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Upgrade.exe")});
    }

    // Each row must end with its message and with no file at all in the folder, neither the
    // installer nor a partial download.
    void failedDownloadsSayWhy_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("refusal") << "KO - 101" << false << "Il file di aggiornamento ricevuto non è valido.";
        QTest::newRow("empty") << "" << false << "Il file di aggiornamento ricevuto non è valido.";
        // The text of the service's own fault reaches the user instead of a general message.
        QTest::newRow("fault") << "" << true << "Server was unable to process request.";
        // The fault in the text comes only at its last character, when a download that writes as
        // it goes has a file on disk already; that file has to be removed.
        QTest::newRow("garbage after 1 MB of good text")
            << QString::fromLatin1(QByteArray(1024 * 1024, 'y').toBase64()) + QStringLiteral("!") << false
            << "Il file di aggiornamento ricevuto non è valido.";
        // 3 MB of bytes become 4 MB of Base64, over the 3 MB the answer may have when the
        // installer is limited to 1 MB.
        QTest::newRow("larger than the largest installer")
            << QString::fromLatin1(QByteArray(3 * 1024 * 1024, 'y').toBase64()) << false
            << "La risposta del servizio supera il limite di 3 MB.";
    }

    void failedDownloadsSayWhy()
    {
        QFETCH(QString, answer);
        QFETCH(bool, fault);
        QFETCH(QString, message);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("upgrade"));
        m_fixture.service.setAnswer(QStringLiteral("GetInstallFile"), answer);
        if (fault)
            m_fixture.service.setFault(FakeService::Fault::SoapFault);
        // 1 MB of installer: an answer of at most its Base64, its line breaks and 1 MB of envelope.
        Settings::setValue(QStringLiteral("upgrade/maxInstallerBytes"), 1024 * 1024);
        const Result<QString> path = UpgradeDownload::download(folder);
        // Put back right after the call and before any check can return, so later tests do not run
        // under the 1 MB limit.
        Settings::setValue(QStringLiteral("upgrade/maxInstallerBytes"), QVariant());
        QVERIFY(!path);
        QVERIFY2(path.error().contains(message), qPrintable(path.error()));
        QVERIFY(!QFile::exists(UpgradeDownload::installerPath(folder)));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty()); // no partial file left
    }

    // What runs is the copy that was checked, whatever happens to the file
    // on disk between the check and the start.
    void checkedBytesAreTheBytesThatRun_data()
    {
        // The changes differ in what would survive them. A file merely kept open withstands being
        // replaced or removed, but shows a rewrite or a cut; only a copy of the bytes withstands
        // them all.
        QTest::addColumn<QString>("change");
        QTest::newRow("unchanged") << "";
        QTest::newRow("replaced by another file") << "replace";
        QTest::newRow("rewritten in place") << "rewrite";
        QTest::newRow("cut short") << "truncate";
        QTest::newRow("removed") << "remove";
        QTest::newRow("replaced by a link") << "link";
    }

    void checkedBytesAreTheBytesThatRun()
    {
        QFETCH(QString, change);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("upgrade"));
        QVERIFY(UpgradeDownload::prepareFolder(folder));
        const QString path = UpgradeDownload::installerPath(folder);
        // The script must end by itself: the signature and magic follow it in the file, and
        // without the exit the shell would go on to read them as commands. $PWD makes the result
        // appear in the folder the installer is started in.
        const QByteArray script("#!/bin/sh\necho avviato > \"$PWD/ran.txt\"\nexit 0\n");
        const QByteArray signedScript = m_fixture.service.signer().sign(script);
        QVERIFY(UpgradeDownload::write(path, signedScript));
        QVERIFY(UpgradeDownload::makeExecutable(path));
        Result<InstallerSignature::SealedInstaller> sealed = InstallerSignature::SealedInstaller::read(path);
        QVERIFY2(sealed, qPrintable(sealed.error()));
        // The copy holds the whole file with its trailer, not just the payload, so it can be
        // verified again later.
        QCOMPARE(sealed.value().size(), signedScript.size());
        QVERIFY(sealed.value().verify());

        // Padded from 43 to 47 bytes, the script's own length, so that the rewrite in place covers
        // the script exactly and leaves the old signature behind it.
        const QByteArray other
            = QByteArray("#!/bin/sh\necho sostituito > \"$PWD/ran.txt\"\n").leftJustified(script.size(), '#');
        const QString elsewhere = root.filePath(QStringLiteral("other.sh"));
        QVERIFY(UpgradeDownload::write(elsewhere, other));
        QVERIFY(UpgradeDownload::makeExecutable(elsewhere));
        if (change == QLatin1String("replace")) {
            // The path now leads to a different file, while the one that was read loses its name.
            QVERIFY(::rename(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()) == 0);
        } else if (change == QLatin1String("rewrite")) {
            QFile f(path);
            // ReadWrite does not empty the file as WriteOnly would, so the same file keeps its
            // length and its trailer and only the script's bytes change.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(other), other.size());
        } else if (change == QLatin1String("truncate")) {
            QVERIFY(::truncate(QFile::encodeName(path).constData(), 10) == 0);
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("link")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::link(elsewhere, path));
        }
        // The file on disk has changed by now; the verification reads the copy and must still
        // succeed.
        QVERIFY(sealed.value().verify());

        QVERIFY(!Launcher::testMode());
        QVERIFY(UpgradeDownload::start(sealed.value()));
        const QString ran = QDir(folder).filePath(QStringLiteral("ran.txt"));
        // The shell creates ran.txt before echo writes to it, so the file's existence alone is not
        // enough; the line end shows that the text is complete.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ran) && readAll(ran).endsWith('\n'), 20000);
        // The other script would have written "sostituito" to the same file, so the word tells
        // which bytes ran.
        QCOMPARE(readAll(ran), QByteArray("avviato\n"));
    }

    // An installer that is a program, not a script, runs from its copy too.
    void anExecutableRunsFromItsSealedCopy()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("Upgrade.exe"));
        // The program is unsigned and read() still accepts it: taking the copy and verifying it
        // are separate steps.
        QVERIFY(UpgradeDownload::write(path, readAll(QStringLiteral("/bin/sh"))));
        Result<InstallerSignature::SealedInstaller> sealed = InstallerSignature::SealedInstaller::read(path);
        QVERIFY2(sealed, qPrintable(sealed.error()));
        // With the file gone, the path given below cannot be what is executed; only the descriptor
        // can.
        QVERIFY(QFile::remove(path));
        QVERIFY(Launcher::startDescriptor(sealed.value().descriptor(), path,
                                          {QStringLiteral("-c"), QStringLiteral("echo avviato > ran.txt")},
                                          root.path()));
        const QString ran = root.filePath(QStringLiteral("ran.txt"));
        // The empty result of a file not yet there simply fails the comparison, and the wait goes
        // on.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(ran) == QByteArray("avviato\n"), 20000);
        // A descriptor that holds nothing runnable is reported, not ignored.
        QVERIFY(!Launcher::startDescriptor(-1, path, {}, root.path()));
    }

    void sealedCopyTakesNoChange()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("Upgrade.exe"));
        const QByteArray signedScript = m_fixture.service.signer().signedQuickScript();
        QVERIFY(UpgradeDownload::write(path, signedScript));
        Result<InstallerSignature::SealedInstaller> sealed = InstallerSignature::SealedInstaller::read(path);
        QVERIFY2(sealed, qPrintable(sealed.error()));
        const int fd = sealed.value().descriptor();
        // The last seal forbids any change to the set of seals, so the other three cannot be
        // lifted or added to afterwards.
        QCOMPARE(::fcntl(fd, F_GET_SEALS), F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL);
        // One attempt for each seal: overwriting a byte, shortening to one byte and lengthening by
        // one.
        QVERIFY(::pwrite(fd, "x", 1, 0) < 0);
        QVERIFY(::ftruncate(fd, 1) < 0);
        QVERIFY(::ftruncate(fd, signedScript.size() + 1) < 0);
        // Not handed to any other program the process starts.
        QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        // Read after the refused attempts, so it also shows that none of them left a trace. pread
        // takes its own offset and does not depend on where the descriptor stands.
        QByteArray back(signedScript.size(), Qt::Uninitialized);
        QCOMPARE(::pread(fd, back.data(), size_t(back.size()), 0), ssize_t(back.size()));
        QCOMPARE(back, signedScript);
    }

    void onlyAPlainFileOfTheUsersIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("unsafe"); // else unreadable
        QTest::newRow("a link to a signed file") << "link" << true;
        // Opening a FIFO for reading normally waits for a writer, and there is none here; the call
        // has to come back with an error instead of hanging.
        QTest::newRow("a FIFO") << "fifo" << true;
        QTest::newRow("a folder") << "folder" << true;
        QTest::newRow("another owner's file") << "owner" << true;
        QTest::newRow("missing") << "missing" << false;
    }

    void onlyAPlainFileOfTheUsersIsRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, unsafe);
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("Upgrade.exe"));
        const QByteArray p = QFile::encodeName(path);
        const QString target = root.filePath(QStringLiteral("signed"));
        // The contents are properly signed, so in the link and owner rows the refusal comes from
        // the kind or owner of the file and not from its bytes.
        QVERIFY(UpgradeDownload::write(target, m_fixture.service.signer().signedQuickScript()));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("fifo")) {
            QVERIFY(::mkfifo(p.constData(), 0600) == 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("owner")) {
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another owner");
            // The signed file itself is moved to the path, so nothing but its owner is wrong with
            // it.
            QVERIFY(QFile::rename(target, path));
            QVERIFY(::chown(p.constData(), 65534, 65534) == 0);
        }
        const Result<InstallerSignature::SealedInstaller> sealed = InstallerSignature::SealedInstaller::read(path);
        QVERIFY(!sealed);
        // "missing" matches none of the branches above, so nothing exists at the path and the
        // message is the plain one about reading. The other kinds are refused as files not to be
        // run.
        QCOMPARE(sealed.error(), unsafe
                                     ? QStringLiteral("Il file %1 non è un file protetto di questo utente: non verrà "
                                                      "eseguito.")
                                           .arg(path)
                                     : QStringLiteral("Impossibile leggere il file %1.").arg(path));
        // Checking by path must refuse the same cases, including the link whose target is
        // correctly signed.
        QVERIFY(!InstallerSignature::verifyFile(path));
    }
};

REVO_TEST_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
