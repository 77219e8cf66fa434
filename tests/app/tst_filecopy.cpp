// The one copy of a whole file under a new name: the working database from
// its template, a shared database from the working one.

#include "TestFiles.h"
#include "TestMain.h"

#include "app/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr QFileDevice::Permissions UserGroupOther = QFileDevice::Permissions(0x0777);

} // namespace

Q_DECLARE_METATYPE(CopyAccess)

class FileCopyTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString source;

private slots:
    void init()
    {
        source = dir.filePath(QStringLiteral("origine.mdb"));
        // Larger than one block of the plain loop, and not a multiple of it.
        QByteArray bytes(5 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 31 + i / 4096);
        QVERIFY(writeFile(source, bytes));
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void cleanup()
    {
        for (const QFileInfo &entry :
             QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    void copyGetsTheAccessAskedFor_data()
    {
        QTest::addColumn<CopyAccess>("access");
        QTest::addColumn<int>("permissions");
        QTest::newRow("owner only") << CopyAccess::OwnerOnly << int(QFileDevice::ReadUser | QFileDevice::WriteUser);
        QTest::newRow("folder default, not the source's")
            << CopyAccess::FolderDefault
            << int(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    void copyGetsTheAccessAskedFor()
    {
        QFETCH(CopyAccess, access);
        QFETCH(int, permissions);
        const QString target = dir.filePath(QStringLiteral("copia è.mdb"));
        const mode_t before = ::umask(022);
        const Status s = copyFileAsNew(source, target, access);
        ::umask(before);
        QVERIFY2(s, qPrintable(s.error()));
        QCOMPARE(contents(target), contents(source));
        QCOMPARE(int(QFileInfo(target).permissions() & UserGroupOther), permissions);
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }

    void namesAlreadyInTheFolderAreNeverTouched_data()
    {
        QTest::addColumn<QString>("other"); // what stands at <target>.part
        QTest::newRow("a user's file") << "file";
        QTest::newRow("a folder") << "folder";
    }

    void namesAlreadyInTheFolderAreNeverTouched()
    {
        // A user's own file of that name, or another installation's copy in
        // progress: neither is opened, emptied or removed.
        QFETCH(QString, other);
        const QString target = dir.filePath(QStringLiteral("copia.mdb"));
        const QString part = target + QStringLiteral(".part");
        if (other == QLatin1String("file"))
            QVERIFY(writeFile(part, "mio"));
        else
            QVERIFY(QDir().mkpath(part));
        const Status s = copyFileAsNew(source, target, CopyAccess::FolderDefault);
        QVERIFY2(s, qPrintable(s.error()));
        QCOMPARE(contents(target), contents(source));
        if (other == QLatin1String("file"))
            QCOMPARE(contents(part), QByteArray("mio"));
        else
            QVERIFY(QFileInfo(part).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 (QStringList{QStringLiteral("copia.mdb"), QStringLiteral("copia.mdb.part"),
                              QStringLiteral("origine.mdb")}));
    }

    void failureLeavesNothingAndNeverReplacesAFile_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("target exists") << "target";
        QTest::newRow("target is a link to nothing") << "dangling link";
        QTest::newRow("source is a folder") << "source folder";
        QTest::newRow("source missing") << "no source";
        QTest::newRow("folder missing") << "no folder";
    }

    void failureLeavesNothingAndNeverReplacesAFile()
    {
        QFETCH(QString, setup);
        QString target = dir.filePath(QStringLiteral("copia.mdb"));
        QString from = source;
        if (setup == QLatin1String("target"))
            QVERIFY(writeFile(target, "già qui"));
        else if (setup == QLatin1String("dangling link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("altrove.mdb")), target));
        else if (setup == QLatin1String("source folder"))
            QVERIFY(QDir().mkpath(from = dir.filePath(QStringLiteral("cartella"))));
        else if (setup == QLatin1String("no source"))
            from = dir.filePath(QStringLiteral("manca.mdb"));
        else
            target = dir.filePath(QStringLiteral("manca/copia.mdb"));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

        const Status s = copyFileAsNew(from, target, CopyAccess::FolderDefault);
        QVERIFY(!s);
        QVERIFY(!s.error().isEmpty());
        QCOMPARE(contents(target), setup == QLatin1String("target") ? QByteArray("già qui") : QByteArray());
        QCOMPARE(QFileInfo::exists(target), setup == QLatin1String("target"));
        QCOMPARE(QFileInfo(target).isSymLink(), setup == QLatin1String("dangling link"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
    }
};

REVO_TEST_MAIN(FileCopyTest)
#include "tst_filecopy.moc"
