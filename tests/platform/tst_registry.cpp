/*
 * Checks the functions that read and write registry-style paths, such as
 * HKEY_LOCAL_MACHINE\SOFTWARE\..., on top of a replaceable store. Most tests run against the
 * INI-file store, which init() rebuilds with two empty keys each time; those that must see what
 * reaches the store install a CountingStore instead, and cleanup() takes it out again. Complaints
 * about a path's format arrive in m_messages through a sink, so every test can tell a refused path
 * from one that fails silently. The path argument is changed by the calls, so the tests set it
 * again before using it a second time.
 */
#include "TestMain.h"

#include "platform/Registry.h"
#include "platform/RegistryStore.h"

namespace {

// The key most tests use, and the only one CountingStore says exists.
const QString kVersionKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\CalventoHome");
const QString kProvidersKey
    = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\SecurityProviders");

// Records what reaches it; used to prove that a missing key is never written.
class CountingStore : public RegistryStore {
public:
    // Any other key counts as missing, so a caller that asks first will never get as far as
    // writeValue.
    bool keyExists(const QString &keyPath) const override { return keyPath == kVersionKey; }
    // Has no values at all, so a read of the existing key ends as a missing value.
    std::optional<QString> readValue(const QString &, const QString &) const override { return std::nullopt; }
    // Notes the attempt before refusing it, so a test can check both that the write arrived and
    // how the caller takes the refusal. An entry reads key|name|value.
    bool writeValue(const QString &keyPath, const QString &name, const QString &value) override
    {
        writes.append(keyPath + QLatin1Char('|') + name + QLatin1Char('|') + value);
        return false; // as a key without write rights would
    }
    QStringList writes;
};

} // namespace

// The INI file and the installed store outlive a single test function, so the tests depend on
// init() and cleanup() running around each data row.
class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rootNamesMatchExactly_data();
    void rootNamesMatchExactly();
    void splitPathLeavesSubKeyInArgument_data();
    void splitPathLeavesSubKeyInArgument();
    void readGivesValueOrMarker_data();
    void readGivesValueOrMarker();
    void writeStoresValueInExistingKey();
    void writeNeverCreatesKeys();
    void writeToRefusedPathDoesNothing_data();
    void writeToRefusedPathDoesNothing();
    void refusedWriteIsSilent();
    void keyPathsWithSlashesStayApart();
    void valuesRoundTripThroughFile_data();
    void valuesRoundTripThroughFile();

private:
    void setValue(const QString &key, const QString &name, const QString &value);
    // Format complaints since the last init(), in order of arrival.
    QStringList m_messages;
};

void TestRegistry::initTestCase()
{
    // Set once for the whole run. The sink keeps `this`, which is valid because the test object
    // outlives its test functions.
    setRegistryFormatErrorSink([this](const QString &message) { m_messages.append(message); });
}

// The old file goes first, so the new store starts with nothing from the previous test. The keys
// have to be created here because a write to a missing key is refused.
void TestRegistry::init()
{
    QFile::remove(IniRegistryStore::defaultFileName());
    m_messages.clear();
    IniRegistryStore store;
    QVERIFY(store.createKey(kVersionKey));
    QVERIFY(store.createKey(kProvidersKey));
}

// The CountingStore objects are locals of their tests and are gone by now, so the pointer to them
// must not stay installed. Null brings back the file store.
void TestRegistry::cleanup() { RegistryStore::setInstance(nullptr); }

// Prepares a value directly through the file store, so that a read test doesn't depend on
// RegWriteString. The key must already exist.
void TestRegistry::setValue(const QString &key, const QString &name, const QString &value)
{
    IniRegistryStore store;
    QVERIFY(store.writeValue(key, name, value));
}

void TestRegistry::rootNamesMatchExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    for (const char *root : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                             "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"})
        QTest::newRow(root) << QString::fromLatin1(root) << true;
    QTest::newRow("lower case") << "hkey_local_machine" << false;
    QTest::newRow("unknown HKEY_ name") << "HKEY_FOO" << false;
    QTest::newRow("trailing blank") << "HKEY_USERS " << false;
    QTest::newRow("empty") << "" << false;
}

void TestRegistry::rootNamesMatchExactly()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    // Zero means the name isn't a root. The match is exact: neither case nor a trailing blank is
    // forgiven.
    const qint32 root = RegRootFromName(name);
    QCOMPARE(root != 0, known);
    if (known)
        QCOMPARE(RegRootName(root), name);
}

// Three outcomes. A good path is cut after its root, leaving SOFTWARE\CalventoHome in the
// argument. A path whose root starts with HKEY_ but is unknown is cut too, HKEY_FOO\X leaving X,
// with root 0 and no message. A badly formed path stays whole, with root 0 and a message.
void TestRegistry::splitPathLeavesSubKeyInArgument_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("subKey");
    QTest::addColumn<QString>("rootName");
    QTest::addColumn<bool>("refused");
    QTest::newRow("full path") << kVersionKey << "SOFTWARE\\CalventoHome"
                               << "HKEY_LOCAL_MACHINE" << false;
    QTest::newRow("root alone") << "HKEY_CURRENT_USER"
                                << ""
                                << "HKEY_CURRENT_USER" << false;
    QTest::newRow("unknown root, no message") << "HKEY_FOO\\X"
                                              << "X"
                                              << "" << false;
    QTest::newRow("lower-case root refused") << "hkey_local_machine\\SOFTWARE"
                                             << "hkey_local_machine\\SOFTWARE"
                                             << "" << true;
    QTest::newRow("trailing backslash refused") << "HKEY_LOCAL_MACHINE\\SOFTWARE\\"
                                                << "HKEY_LOCAL_MACHINE\\SOFTWARE\\"
                                                << "" << true;
    QTest::newRow("no root refused") << "SOFTWARE\\CalventoHome"
                                     << "SOFTWARE\\CalventoHome"
                                     << "" << true;
    QTest::newRow("empty refused") << ""
                                   << ""
                                   << "" << true;
}

void TestRegistry::splitPathLeavesSubKeyInArgument()
{
    QFETCH(QString, path);
    QFETCH(QString, subKey);
    QFETCH(QString, rootName);
    QFETCH(bool, refused);
    // The call overwrites `path`, and the message must quote the text as it was passed in.
    const QString original = path;
    // Not 0, so a call that forgets to set the root fails on the rows that expect 0.
    qint32 root = -1;
    RegSplitPath(path, root);
    QCOMPARE(path, subKey);
    // For an empty name RegRootFromName gives 0, the root expected of unknown and refused paths.
    QCOMPARE(root, RegRootFromName(rootName));
    if (refused)
        QCOMPARE(m_messages, QStringList{QStringLiteral("Incorrect Format:\n\n") + original});
    else
        QVERIFY(m_messages.isEmpty());
}

// "Error" means the path was well formed but no value could be delivered; an empty text comes from
// a refused path or an unknown root. An empty or all-blank value reads as empty as well, so the
// result alone doesn't tell these apart.
void TestRegistry::readGivesValueOrMarker_data()
{
    QTest::addColumn<QString>("stored"); // value stored as "v" under kVersionKey; null = none
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("message");
    const QString v = QStringLiteral("v");
    QTest::newRow("version value") << "1.2.3" << kVersionKey << v << "1.2.3" << false;
    // The literal gives an empty QString that isn't null, so a value is stored. The next row
    // passes a null one and stores none.
    QTest::newRow("empty value") << "" << kVersionKey << v << "" << false;
    QTest::newRow("missing value") << QString() << kVersionKey << v << "Error" << false;
    QTest::newRow("other value name") << "1.2.3" << kVersionKey << "V2"
                                      << "Error" << false;
    QTest::newRow("missing key") << "1.2.3"
                                 << "HKEY_LOCAL_MACHINE\\SOFTWARE\\Altro" << v << "Error" << false;
    QTest::newRow("root without key") << "1.2.3"
                                      << "HKEY_CURRENT_USER" << v << "Error" << false;
    // 254 characters is the longest value that can be read. One more gives "Error", not a
    // shortened text.
    QTest::newRow("254 chars read whole")
        << QString(254, QLatin1Char('x')) << kVersionKey << v << QString(254, QLatin1Char('x')) << false;
    QTest::newRow("255 chars do not fit") << QString(255, QLatin1Char('x')) << kVersionKey << v << "Error" << false;
    QTest::newRow("leading blanks trimmed, trailing kept") << "  1.2  " << kVersionKey << v << "1.2  " << false;
    QTest::newRow("only blanks") << "   " << kVersionKey << v << "" << false;
    // Two blanks and 252 letters make 254, so the value fits even with its blanks counted; the 252
    // letters are what remains after trimming.
    QTest::newRow("254 chars with leading blanks") << QStringLiteral("  ") + QString(252, QLatin1Char('y'))
                                                   << kVersionKey << v << QString(252, QLatin1Char('y')) << false;
    QTest::newRow("lower-case root refused") << "1.2.3"
                                             << "hkey_local_machine\\SOFTWARE\\CalventoHome" << v << "" << true;
    QTest::newRow("unknown root is empty, no message") << "1.2.3"
                                                       << "HKEY_FOO\\SOFTWARE\\CalventoHome" << v << "" << false;
    QTest::newRow("trailing backslash refused on existing key")
        << "1.2.3" << kVersionKey + QLatin1Char('\\') << v << "" << true;
}

void TestRegistry::readGivesValueOrMarker()
{
    QFETCH(QString, stored);
    QFETCH(QString, path);
    QFETCH(QString, valueName);
    QFETCH(QString, expected);
    QFETCH(bool, message);
    if (!stored.isNull())
        setValue(kVersionKey, QStringLiteral("v"), stored);

    QCOMPARE(RegReadString(path, valueName), expected);
    QCOMPARE(m_messages.size(), message ? 1 : 0);
}

void TestRegistry::writeStoresValueInExistingKey()
{
    QString path = kProvidersKey;
    QString name = QStringLiteral("SecurityProviders");
    QString value = QStringLiteral("schannel.dll, msapsspc.dll");
    RegWriteString(path, name, value);
    // The call strips the root from its argument, so `path` no longer works as a full path and is
    // set again before the read.
    QCOMPARE(path, QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\SecurityProviders"));

    path = kProvidersKey;
    QCOMPARE(RegReadString(path, name), QStringLiteral("schannel.dll, msapsspc.dll"));

    // Kept in the user's configuration folder, visible to a fresh store.
    QVERIFY(QFile::exists(TestHome::instance()->configHome() + QStringLiteral("/Calvento/registry.ini")));
    // A second store object has to find the value, which shows it reached the file and not just
    // the memory of the store that wrote it.
    IniRegistryStore fresh;
    QCOMPARE(fresh.readValue(kProvidersKey, name), std::optional<QString>(value));
}

// Checks the rule at both levels: the file store refuses a missing key by itself, and
// RegWriteString doesn't even try to write to one.
void TestRegistry::writeNeverCreatesKeys()
{
    const QString missing = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Nuova");
    QString path = missing;
    QString name = QStringLiteral("v");
    QString value = QStringLiteral("9.9");
    RegWriteString(path, name, value);

    IniRegistryStore store;
    QVERIFY(!store.keyExists(missing));
    QVERIFY(!store.writeValue(missing, name, value));
    QVERIFY(!store.keyExists(missing));
    path = missing;
    QCOMPARE(RegReadString(path, name), QStringLiteral("Error"));

    // With the file store alone, a refused write and one never attempted look the same. This store
    // would record the attempt.
    CountingStore counting;
    RegistryStore::setInstance(&counting);
    path = missing;
    RegWriteString(path, name, value);
    QVERIFY(counting.writes.isEmpty());
}

void TestRegistry::writeToRefusedPathDoesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("message");
    QTest::newRow("lower-case root") << "hkey_local_machine\\SOFTWARE\\CalventoHome" << true;
    QTest::newRow("trailing backslash") << kVersionKey + QLatin1Char('\\') << true;
    QTest::newRow("unknown root") << "HKEY_FOO\\SOFTWARE\\CalventoHome" << false;
}

// Combines the recording store with a value saved earlier: nothing may reach the former and the
// latter must still read 1.0.
void TestRegistry::writeToRefusedPathDoesNothing()
{
    QFETCH(QString, path);
    QFETCH(bool, message);
    setValue(kVersionKey, QStringLiteral("v"), QStringLiteral("1.0"));
    CountingStore counting;
    RegistryStore::setInstance(&counting);

    QString name = QStringLiteral("v");
    QString value = QStringLiteral("2.0");
    RegWriteString(path, name, value);
    // The store does know kVersionKey, so quietly dropping the trailing backslash and writing
    // anyway would show up here.
    QVERIFY(counting.writes.isEmpty());
    QCOMPARE(m_messages.size(), message ? 1 : 0);

    RegistryStore::setInstance(nullptr);
    QCOMPARE(IniRegistryStore().readValue(kVersionKey, name), std::optional<QString>(QStringLiteral("1.0")));
}

// The key exists, so the write does reach the store, which turns it down. The caller gets no
// message; m_messages is for badly formed paths only.
void TestRegistry::refusedWriteIsSilent()
{
    CountingStore refusing;
    RegistryStore::setInstance(&refusing);
    QString path = kVersionKey;
    QString name = QStringLiteral("v");
    QString value = QStringLiteral("2.0");
    RegWriteString(path, name, value);
    QCOMPARE(refusing.writes, QStringList{kVersionKey + QStringLiteral("|v|2.0")});
    QVERIFY(m_messages.isEmpty());
    path = kVersionKey;
    // The key is found but readValue has nothing, which gives the same "Error" as a missing key.
    QCOMPARE(RegReadString(path, name), QStringLiteral("Error"));
}

// Only the backslash separates keys. A slash is an ordinary character, so A/B is one key and not B
// inside A.
void TestRegistry::keyPathsWithSlashesStayApart()
{
    IniRegistryStore store;
    const QString withSlash = QStringLiteral("HKEY_CURRENT_USER\\Software\\A/B");
    const QString nested = QStringLiteral("HKEY_CURRENT_USER\\Software\\A\\B");
    QVERIFY(store.createKey(withSlash));
    QVERIFY(store.keyExists(withSlash));
    QVERIFY(!store.keyExists(nested));
    // Creating a key doesn't make its parents exist.
    QVERIFY(!store.keyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\A")));
    // The same path with its separators percent-encoded, %5C for the backslash and %2F for the
    // slash. A literal path of this form must not find the key.
    QVERIFY(!store.keyExists(QStringLiteral("HKEY_CURRENT_USER%5CSoftware%5CA%2FB")));

    QVERIFY(store.writeValue(withSlash, QStringLiteral("x/y\\z"), QStringLiteral("1")));
    QCOMPARE(store.readValue(withSlash, QStringLiteral("x/y\\z")), std::optional<QString>(QStringLiteral("1")));
    // The name was stored whole, so its part before the slash isn't a value or a group of its own.
    QVERIFY(!store.readValue(withSlash, QStringLiteral("x")).has_value());
    // Value names that look like the store's own markers are ordinary names.
    QVERIFY(!store.readValue(withSlash, QStringLiteral("(key)")).has_value());
    QVERIFY(!store.readValue(withSlash, QString()).has_value());
}

// Texts that a settings file in Qt's INI format can easily give back changed: bare commas read as
// a list, @ByteArray( as a type mark, a semicolon as a comment, and line breaks and non-ASCII
// letters need escaping or a fixed encoding.
void TestRegistry::valuesRoundTripThroughFile_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("commas") << "schannel.dll, rsaenh.dll,x";
    QTest::newRow("looks like a byte array") << "@ByteArray(abc)";
    QTest::newRow("looks like a bool") << "true";
    QTest::newRow("quotes and semicolon") << "a \"b\"; c=d";
    QTest::newRow("non-ASCII") << QString::fromUtf8("versione più nuova €");
    QTest::newRow("line break") << "a\r\nb";
}

void TestRegistry::valuesRoundTripThroughFile()
{
    QFETCH(QString, value);
    QString path = kVersionKey;
    QString name = QStringLiteral("v");
    // The call gets a copy, so the result is compared with a text it had no chance to touch.
    QString toWrite = value;
    RegWriteString(path, name, toWrite);
    path = kVersionKey;
    QCOMPARE(RegReadString(path, name), value);
}

REVO_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
