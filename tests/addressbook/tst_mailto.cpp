/*
 * Checks how mailToUrl turns a list of contact fields into one mailto URL. One table follows
 * fields through splitting, trimming and encoding, then reads the addresses back out of the
 * encoded text; the other passes addresses holding URL or header syntax and expects them to stay
 * plain address text.
 */
#include "TestMain.h"

#include "addressbook/MailTo.h"

class TestMailTo : public QObject {
    Q_OBJECT
private slots:
    void everyAddressSeparateJoinedByComma_data();
    void everyAddressSeparateJoinedByComma();
    void addressCannotAddHeaderFields_data();
    void addressCannotAddHeaderFields();
};

void TestMailTo::everyAddressSeparateJoinedByComma_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("one") << QStringList{"mario.rossi@example.it"} << QByteArray("mailto:mario.rossi@example.it")
                         << QStringList{"mario.rossi@example.it"};
    QTest::newRow("two contacts") << QStringList{"a@example.it", "b@example.it"}
                                  << QByteArray("mailto:a@example.it,b@example.it")
                                  << QStringList{"a@example.it", "b@example.it"};
    QTest::newRow("comma in one field") << QStringList{"a@x.it, b@y.it"} << QByteArray("mailto:a@x.it,b@y.it")
                                        << QStringList{"a@x.it", "b@y.it"};
    QTest::newRow("semicolon in one field")
        << QStringList{"a@x.it;b@y.it", "c@z.it"} << QByteArray("mailto:a@x.it,b@y.it,c@z.it")
        << QStringList{"a@x.it", "b@y.it", "c@z.it"};
    QTest::newRow("both, blanks and empty pieces")
        << QStringList{" a@x.it ;; b@y.it , ", "c@z.it"} << QByteArray("mailto:a@x.it,b@y.it,c@z.it")
        << QStringList{"a@x.it", "b@y.it", "c@z.it"};
    QTest::newRow("a field of separators only")
        << QStringList{"a@x.it", " ; , ", "b@y.it"} << QByteArray("mailto:a@x.it,b@y.it")
        << QStringList{"a@x.it", "b@y.it"};
    // An encoded ? and = keep cc inside the address instead of starting a query.
    QTest::newRow("each piece encoded") << QStringList{"Mario Rossi <m@x.it>; x@y.it?cc=z@w.it"}
                                        << QByteArray("mailto:Mario%20Rossi%20%3Cm@x.it%3E,x@y.it%3Fcc%3Dz@w.it")
                                        << QStringList{"Mario Rossi <m@x.it>", "x@y.it?cc=z@w.it"};
    QTest::newRow("none") << QStringList{} << QByteArray("mailto:") << QStringList{};
}

void TestMailTo::everyAddressSeparateJoinedByComma()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, encoded);
    QFETCH(QStringList, addresses);
    const QUrl url = mailToUrl(fields);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.toEncoded(), encoded);
    QVERIFY(!url.hasQuery());
    // What the mail program reads: the addresses between the commas.
    QStringList read;
    // The 7 skips "mailto:". Splitting comes before decoding, so only real separators cut the
    // list. An empty path still splits into one empty piece, which the check drops so that "none"
    // reads back as an empty list.
    for (const QByteArray &piece : url.toEncoded().mid(7).split(','))
        if (!piece.isEmpty())
            read << QUrl::fromPercentEncoding(piece);
    QCOMPARE(read, addresses);
}

void TestMailTo::addressCannotAddHeaderFields_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("attach parameter") << "x@example.it?attach=/etc/passwd";
    QTest::newRow("ampersand parameter") << "x@example.it&body=ciao";
    QTest::newRow("fragment") << "x@example.it#frammento";
    // The % itself must be encoded: left alone, %3F would decode to ? and no longer match the
    // input.
    QTest::newRow("percent escape") << "x@example.it%3Fcc=y@example.it";
    QTest::newRow("line break") << "x@example.it\r\nBcc: y@example.it";
}

void TestMailTo::addressCannotAddHeaderFields()
{
    QFETCH(QString, address);
    const QUrl url = mailToUrl({QStringLiteral("a@example.it"), address});
    QVERIFY(url.isValid());
    QVERIFY(!url.hasQuery());
    QVERIFY(!url.hasFragment());
    // No row holds a comma or semicolon, so each stays one address and the decoded path must match
    // it character for character, line break included.
    QCOMPARE(url.path(QUrl::FullyDecoded), QStringLiteral("a@example.it,") + address);
    const QByteArray encoded = url.toEncoded();
    QVERIFY2(!encoded.contains('?') && !encoded.contains('&') && !encoded.contains('#'), encoded.constData());
}

REVO_TEST_MAIN(TestMailTo)
#include "tst_mailto.moc"
