/*
 * Checks that the quoted #include lines under src/ respect the layering declared in
 * SubsystemOrder. placeOf() splits a path into its subsystem and a ui flag; refusal() compares two
 * such places and returns a reason, or an empty string when the include is allowed. The table test
 * feeds refusal() fixed pairs, so the rule is tried without reading a file, and the last test runs
 * the same function over the real sources. Another test keeps the declared list equal to the
 * folders on disk.
 */
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

// The subsystems from the top down. A file may include the files of its own
// subsystem and of those below it, never of one above; a core file (directly
// in its subsystem's folder) never includes a ui/ file. The ui library sits on
// the whole core of the base (store, platform, common), as the page base opens
// the database. src/main.cpp, the program itself, may include anything.
const QStringList SubsystemOrder = {
    QStringLiteral("app"),      QStringLiteral("service"), QStringLiteral("export"),
    QStringLiteral("archive"),  QStringLiteral("compose"), QStringLiteral("addressbook"),
    QStringLiteral("platform"), QStringLiteral("store"),   QStringLiteral("common"),
};
const QStringList BaseSubsystems = {QStringLiteral("platform"), QStringLiteral("store"), QStringLiteral("common")};

struct Place {
    QString subsystem; // empty for a file directly in src/
    bool ui = false;
};

// "compose/ui/FrameSMS.h" -> {compose, ui}; a path without a folder has no place.
static std::optional<Place> placeOf(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return std::nullopt;
    // The size test keeps a file that is itself called "ui" from counting as a folder:
    // "compose/ui" has two parts and gives false, "compose/ui/FrameSMS.h" has three and gives
    // true.
    return Place{parts[0], parts.size() > 2 && parts[1] == QLatin1String("ui")};
}

// Empty when `from` may include `included`, else the reason it may not.
static QString refusal(const QString &from, const QString &included)
{
    const auto source = placeOf(from);
    const auto target = placeOf(included);
    // The target is tested first, so a name without a folder, such as "sqlite3.h", passes from any
    // source, even one in an undeclared subsystem.
    if (!target)
        return {};
    if (!source)
        return {}; // src/main.cpp
    const qsizetype sourceRank = SubsystemOrder.indexOf(source->subsystem);
    const qsizetype targetRank = SubsystemOrder.indexOf(target->subsystem);
    // indexOf() gives -1 for an unknown name. Without this check the rank test below would hold
    // for any target, and an undeclared source could include anything.
    if (sourceRank < 0)
        return QStringLiteral("%1 is in no declared subsystem").arg(from);
    if (targetRank < 0)
        return QStringLiteral("%1 names no declared subsystem").arg(included);
    // This has to precede the rank test: app/Startup.cpp (0) including common/ui/MessageBox.h (8)
    // points downwards and would otherwise be accepted.
    if (!source->ui && target->ui)
        return QStringLiteral("a core file includes a ui/ file");
    // Index 0 is the top, so a larger index lies lower: compose (4) may include addressbook (5).
    // Equal ranks mean the same subsystem.
    if (targetRank >= sourceRank)
        return {};
    // The base holds the three lowest ranks, 6 to 8, so only a ui file of store or common still
    // gets here with a base target. Example: common/ui/Page.cpp (8) may include store/Database.h
    // (7).
    if (source->ui && !target->ui && BaseSubsystems.contains(target->subsystem))
        return {};
    return QStringLiteral("%1 is above %2").arg(target->subsystem, source->subsystem);
}

static QString sourceRoot() { return QStringLiteral(REVO_SOURCE_DIR "/src"); }

class TestIncludeOrder : public QObject {
    Q_OBJECT
private slots:
    void includeIsAllowedOnlyDownTheOrder_data();
    void includeIsAllowedOnlyDownTheOrder();
    void orderNamesEverySubsystemFolder();
    void everyIncludeOfSrcFollowsTheOrder();
};

void TestIncludeOrder::includeIsAllowedOnlyDownTheOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("included");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("same folder") << "compose/SmsSend.cpp"
                                 << "compose/SmsRules.h" << true;
    QTest::newRow("ui to its own core") << "compose/ui/FrameSMS.cpp"
                                        << "compose/SmsRules.h" << true;
    QTest::newRow("ui to a lower ui") << "compose/ui/FramePOSTA.cpp"
                                      << "addressbook/ui/FrameRUBRICA.h" << true;
    QTest::newRow("core to a lower core") << "export/SentExport.cpp"
                                          << "archive/SentSearchClause.h" << true;
    QTest::newRow("ui to the base core") << "common/ui/Page.cpp"
                                         << "store/Database.h" << true;
    QTest::newRow("program") << "main.cpp"
                             << "app/ui/Form1.h" << true;
    QTest::newRow("system header") << "store/Database.cpp"
                                   << "sqlite3.h" << true;
    QTest::newRow("core to a higher core") << "addressbook/ContactCsvExport.cpp"
                                           << "export/CsvFile.h" << false;
    QTest::newRow("common to platform") << "common/Registry.cpp"
                                        << "platform/RegistryStore.h" << false;
    QTest::newRow("base ui to app") << "common/ui/Page.cpp"
                                    << "app/AppState.h" << false;
    QTest::newRow("ui to a higher ui") << "addressbook/ui/FrameRUBRICA.cpp"
                                       << "compose/ui/FrameSMS.h" << false;
    QTest::newRow("ui to a higher core") << "archive/ui/FrameINVIATI.cpp"
                                         << "service/Transmission.h" << false;
    QTest::newRow("core to its own ui") << "compose/SmsSend.cpp"
                                        << "compose/ui/FrameSMS.h" << false;
    QTest::newRow("core to a lower ui") << "app/Startup.cpp"
                                        << "common/ui/MessageBox.h" << false;
    QTest::newRow("store to platform") << "store/Database.cpp"
                                       << "platform/Launcher.h" << false;
    QTest::newRow("undeclared subsystem") << "reports/Sheet.cpp"
                                          << "common/Result.h" << false;
    QTest::newRow("undeclared target") << "app/Startup.cpp"
                                       << "reports/Sheet.h" << false;
}

void TestIncludeOrder::includeIsAllowedOnlyDownTheOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, included);
    QFETCH(bool, allowed);
    // Only the verdict is compared; the wording of the reason is free to change.
    QCOMPARE(refusal(from, included).isEmpty(), allowed);
}

// The declared order and the folders under src/ are the same set.
void TestIncludeOrder::orderNamesEverySubsystemFolder()
{
    QDir root(sourceRoot());
    QVERIFY2(root.exists(), qPrintable(root.path()));
    QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList declared = SubsystemOrder;
    // SubsystemOrder is sorted by rank, and QCOMPARE on lists is sensitive to order, so both sides
    // are sorted before they are compared as sets.
    folders.sort();
    declared.sort();
    QCOMPARE(folders, declared);
}

void TestIncludeOrder::everyIncludeOfSrcFollowsTheOrder()
{
    // Matches the quoted form only, with the name in group 1; angle-bracket includes are skipped.
    // The anchor at the line start also leaves out an include behind a // comment.
    static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    const QDir root(sourceRoot());
    QStringList faults;
    int includes = 0;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative to src/, the first folder of the path is the subsystem, which is what placeOf()
        // expects.
        const QString from = root.relativeFilePath(path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++lineNumber;
            const QRegularExpressionMatch match = includeLine.match(line);
            if (!match.hasMatch())
                continue;
            ++includes;
            const QString included = match.captured(1);
            // The name is judged as written, not resolved on disk: "SmsRules.h" has no place and
            // passes, while "../store/Database.h" is refused because ".." is no declared
            // subsystem.
            const QString why = refusal(from, included);
            if (!why.isEmpty())
                faults << QStringLiteral("%1:%2 includes %3: %4").arg(from).arg(lineNumber).arg(included, why);
        }
    }
    // With a wrong root or pattern the loop would find nothing and the fault list would be empty;
    // this keeps such a run from passing.
    QVERIFY(includes > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
}

REVO_TEST_MAIN(TestIncludeOrder)
#include "tst_includeorder.moc"
