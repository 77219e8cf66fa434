/*
 * Tests three platform helpers: the press offset chosen from a system version, the documents
 * folder and the place of the log folder. The folder tests change an environment variable or build
 * a small directory tree and look at the path that comes back. Expected document paths come from
 * the shared test home, so the user's own folders play no part.
 */
#include "TestMain.h"

#include "common/Log.h"
#include "platform/DocumentsFolder.h"
#include "platform/OsVersion.h"

#include <QTemporaryDir>

class TestPlatformHelpers : public QObject {
    Q_OBJECT
private slots:
    void pressOffsetDependsOnVersion_data();
    void pressOffsetDependsOnVersion();
    void thisSystemGetsPressMovement();
    void documentsFolderFollowsEnvironment();
    void documentsFolderFallsBackWhenUnset();
    void logFolderBesideTheProgramOnlyWhenWritable();
};

void TestPlatformHelpers::pressOffsetDependsOnVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("twips");
    QTest::newRow("2.5.1") << "2.5.1" << 0;
    QTest::newRow("2.5.2") << "2.5.2" << 0;
    QTest::newRow("2.6.1") << "2.6.1" << 15;
    // Begins with the text "2.5.1" but is a different version, so a comparison by prefix would
    // wrongly give 0.
    QTest::newRow("2.5.10") << "2.5.10" << 15;
    // An unknown version gets the same movement as a newer one.
    QTest::newRow("empty") << "" << 15;
}

void TestPlatformHelpers::pressOffsetDependsOnVersion()
{
    QFETCH(QString, version);
    QFETCH(int, twips);
    QCOMPARE(pressOffsetTwips(version), twips);
}

void TestPlatformHelpers::thisSystemGetsPressMovement()
{
    const QString version = GetOsVersionString();
    QVERIFY(!version.isEmpty());
    QVERIFY(version.contains(QLatin1Char('.')));
    QCOMPARE(pressOffsetTwips(version), 15);
}

void TestPlatformHelpers::documentsFolderFollowsEnvironment()
{
    const QByteArray saved = qgetenv("XDG_DOCUMENTS_DIR");
    const QString other = TestHome::instance()->path() + QStringLiteral("/Documenti");
    qputenv("XDG_DOCUMENTS_DIR", other.toLocal8Bit());
    QCOMPARE(documentsFolder(), other);
    qputenv("XDG_DOCUMENTS_DIR", saved);
    // The answer follows the variable back, so a path kept from the previous call would fail here.
    QCOMPARE(documentsFolder(), TestHome::instance()->documents());
}

void TestPlatformHelpers::documentsFolderFallsBackWhenUnset()
{
    const QByteArray saved = qgetenv("XDG_DOCUMENTS_DIR");
    qputenv("XDG_DOCUMENTS_DIR", QByteArray());
    // Both answers are collected before the variable is restored, because a failing comparison
    // would return early and leave it unset for later tests.
    const QString empty = documentsFolder();
    qunsetenv("XDG_DOCUMENTS_DIR");
    const QString unset = documentsFolder();
    qputenv("XDG_DOCUMENTS_DIR", saved);
    // No user-dirs file in the test home: the standard location is ~/Documents.
    QCOMPARE(empty, TestHome::instance()->documents());
    QCOMPARE(unset, TestHome::instance()->documents());
}

void TestPlatformHelpers::logFolderBesideTheProgramOnlyWhenWritable()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("programma"));
    const QString data = dir.filePath(QStringLiteral("dati"));
    QVERIFY(QDir().mkpath(program));
    QCOMPARE(Log::chooseFolder(program, data), program + QStringLiteral("/log"));
    // The test made the program folder alone, so chooseFolder itself must have created the log
    // folder inside it.
    QVERIFY(QFileInfo(program + QStringLiteral("/log")).isDir());

    // A program folder where nothing can be created (here: a plain file, which
    // even the superuser cannot put a folder into) sends the log to the data folder.
    const QString installed = dir.filePath(QStringLiteral("installato"));
    QFile file(installed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(Log::chooseFolder(installed, data), data + QStringLiteral("/log"));
}

REVO_TEST_MAIN(TestPlatformHelpers)
#include "tst_platformhelpers.moc"
