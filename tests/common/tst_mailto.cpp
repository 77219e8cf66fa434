/*
 * Checks that mailToUrl() joins addresses into the path of one mailto URL, and that no character
 * of an address can open a query or fragment, where a mail program would look for further fields.
 * The first test fixes the encoded form; the table-driven one passes a hostile address after a
 * plain one.
 */
#include "TestMain.h"

#include "common/MailTo.h"

class TestMailTo : public QObject {
    Q_OBJECT
private slots:
    void addressesJoinedBySemicolonBlank();
    void addressCannotAddHeaderFields_data();
    void addressCannotAddHeaderFields();
};

void TestMailTo::addressesJoinedBySemicolonBlank()
{
    const QUrl one = mailToUrl({QStringLiteral("mario.rossi@example.it")});
    QCOMPARE(one.toEncoded(), QByteArrayLiteral("mailto:mario.rossi@example.it"));

    const QUrl two = mailToUrl({QStringLiteral("a@example.it"), QStringLiteral("b@example.it")});
    QCOMPARE(two.scheme(), QStringLiteral("mailto"));
    QCOMPARE(two.path(), QStringLiteral("a@example.it; b@example.it"));
    QCOMPARE(two.toEncoded(), QByteArrayLiteral("mailto:a@example.it;%20b@example.it"));
    QVERIFY(!two.hasQuery());
}

void TestMailTo::addressCannotAddHeaderFields_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("attach parameter") << "x@example.it?attach=/etc/passwd";
    QTest::newRow("ampersand parameter") << "x@example.it&body=ciao";
    QTest::newRow("fragment") << "x@example.it#frammento";
    // The percent must itself be encoded, or decoding would turn %3F into a question mark.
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
    // The address is neither cut nor cleaned: once decoded, the path holds it character for
    // character.
    QCOMPARE(url.path(QUrl::FullyDecoded), QStringLiteral("a@example.it; ") + address);
    const QByteArray encoded = url.toEncoded();
    QVERIFY2(!encoded.contains('?') && !encoded.contains('&') && !encoded.contains('#'), encoded.constData());
}

REVO_TEST_MAIN(TestMailTo)
#include "tst_mailto.moc"
