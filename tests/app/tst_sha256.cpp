/*
 * Compares SHA256() with fixed hex digests and with itself. One data table runs texts whose
 * lengths sit around the 64-byte block limit; the remaining tests settle how a QString becomes
 * bytes, one byte per character from its low eight bits, and how the digest is written out.
 */
#include "TestMain.h"

#include "app/Sha256.h"

class TestSha256 : public QObject {
    Q_OBJECT
private slots:
    void digestMatchesStandardVectors_data();
    void digestMatchesStandardVectors();
    void highByteOfCharacterIsDropped();
    void charactersAbove127AreOneByteNotUtf8();
    void digestKeepsLeadingZerosAndLowerCase();
};

void TestSha256::digestMatchesStandardVectors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << QString() << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    QTest::newRow("abc") << "abc"
                         << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    // Padding adds one marker byte and an eight-byte length: 55 + 1 + 8 = 64 just fills a block,
    // while 56 characters need 65 bytes and spill into a second.
    QTest::newRow("55 chars, one block") << QString(55, QLatin1Char('a'))
                                         << "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318";
    QTest::newRow("56 chars, two blocks")
        << QString(56, QLatin1Char('a')) << "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a";
    QTest::newRow("56 chars, standard two-block vector")
        << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
        << "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
    // The text fills the first block, so the padding takes a whole block of its own.
    QTest::newRow("64 chars") << QString(64, QLatin1Char('a'))
                              << "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb";
}

void TestSha256::digestMatchesStandardVectors()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(SHA256(text), digest);
}

void TestSha256::highByteOfCharacterIsDropped()
{
    // U+0141 loses its high byte 0x01 and leaves 0x41, the letter A.
    const QString withHighByte = QStringLiteral("P") + QChar(0x0141) + QStringLiteral("ss");
    QCOMPARE(SHA256(withHighByte), SHA256(QStringLiteral("PAss")));
    QVERIFY(SHA256(QString(QChar(0x20AC))) == SHA256(QString(QChar(0x00AC))));
}

void TestSha256::charactersAbove127AreOneByteNotUtf8()
{
    // U+00E9 must hash as the single byte 0xE9, not as its UTF-8 pair.
    QCOMPARE(SHA256(QString(QChar(0x00E9))),
             QStringLiteral("de2e331d891ae267a7009cb45b4e8830f170e0c937288ea2731a1941c7a53b0d"));
}

void TestSha256::digestKeepsLeadingZerosAndLowerCase()
{
    // This digest starts with a zero byte, so hex output without padding to two digits would be
    // shorter than 64.
    const QString digest = SHA256(QStringLiteral("286"));
    QCOMPARE(digest, QStringLiteral("00328ce57bbc14b33bd6695bc8eb32cdf2fb5f3a7d89ec14a42825e15d39df60"));
    QCOMPARE(digest.size(), 64);
    QCOMPARE(digest, digest.toLower());
}

REVO_TEST_MAIN(TestSha256)
#include "tst_sha256.moc"
