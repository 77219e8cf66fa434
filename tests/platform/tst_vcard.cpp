// vCard files as desktop address books export them: the reader's lines,
// parameters, encodings and escapes, and the texts the address book gives
// the import for each property tag.

#include "TestMain.h"

#include "platform/AddressBookSource.h"
#include "platform/VCardReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The reader has to undo several things here. "Niccol=F2" is quoted-printable for byte F2, which
// ISO-8859-1 reads as "ò". The ADR line ends in a lone "=", a soft break, so "Citt=E0 di " and
// "Castello" join into "Città di Castello". The folded PHOTO data ends at a blank line, and the
// NOTE after it must still be found. Lines end in CR LF; the two other cards use LF alone and CR
// alone.
QByteArray card21()
{
    return QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Bianchi;Niccol=F2\r\n"
                      "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Niccol=F2 Bianchi\r\n"
                      "ADR;HOME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:;;Via del Corso 5;Citt=E0 di =\r\n"
                      "Castello;PG;06012;Italia\r\n"
                      "TEL;CELL;VOICE:+39 329 1234567\r\n"
                      "TEL;HOME:075 123456\r\n"
                      "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n"
                      " AAAQABAAD\r\n"
                      "\r\n"
                      "NOTE:uno\\;due\\,tre\r\n"
                      "END:VCARD\r\n");
}

// The order of lines matters to the tests: version30FoldedWithEscapesAndGroups takes the second
// EMAIL as properties[7]. Counting from N as 0, that fits only because BEGIN and VERSION do not
// enter the list. A property added above that EMAIL shifts the index.
QByteArray card30()
{
    return QByteArray("BEGIN:VCARD\n"
                      "VERSION:3.0\n"
                      "N:Rossi;Mario;;;\n"
                      "FN:Mario Rossi\n"
                      "ORG:Rossi\\; Figli S.r.l.;Vendite\n"
                      "item1.ADR;TYPE=WORK:;;Via Roma\\, 1;Milano;MI;20100;Italia\n"
                      "item1.X-ABLabel:Ufficio\n"
                      "TEL;TYPE=WORK,FAX:02 7654321\n"
                      "EMAIL;TYPE=INTERNET:mario@example.it\n"
                      "EMAIL;TYPE=INTERNET,PREF:m.rossi@\n"
                      " example.it\n"
                      "URL;TYPE=WORK:https://rossi.example.it\n"
                      "UID:1234-abcd\n"
                      "END:VCARD\n");
}

// The EMAIL with PREF=2 stands before the one with PREF=1, so taking the first address instead of
// the best ranked one would show up in tagsOfTheAddressBook. The second TEL carries "tel:" without
// VALUE=uri.
QByteArray card40()
{
    return QByteArray("BEGIN:VCARD\r"
                      "VERSION:4.0\r"
                      "FN:Anna Verdi\r"
                      "N:Verdi;Anna;;;\r"
                      "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+39-333-1112222\r"
                      "TEL;TYPE=home;TYPE=voice:tel:+39 06 1234567\r"
                      "ADR;TYPE=home;LABEL=\"Via Appia 3\\nRoma\":;;Via Appia 3;Roma;RM;00184;Italia\r"
                      "EMAIL;PREF=2:secondo@example.it\r"
                      "EMAIL;PREF=1:primo@example.it\r"
                      "END:VCARD\r");
}

} // namespace

// Qt Test runs the private slots one by one, and a slot whose name ends in _data supplies the rows
// for the slot without that ending. The helper book() is outside the slots, so it is not run as a
// test.
class VCardTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Gives the address book a real file, since it takes a path and not bytes. The path is the
    // same on each call and WriteOnly truncates, so a second call in the same test replaces the
    // file under the earlier book. Entries are then addressed from 1, in the order of the cards.
    std::unique_ptr<VCardAddressBook> book(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("rubrica.vcf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // Closing flushes the buffered bytes; the address book opens the same path by name right
        // after this.
        f.close();
        auto b = std::make_unique<VCardAddressBook>(path);
        b->open();
        // Asks for as many entries as were counted, so the tests can go straight to text() and
        // keyBytes() for each card.
        b->getEntries(b->numEntries());
        return b;
    }

private slots:
    void version21QuotedPrintableWithSoftBreak()
    {
        const QList<VCardReader::Card> cards = VCardReader::parse(card21());
        QCOMPARE(cards.size(), 1);
        const VCardReader::Card &c = cards.first();
        QCOMPARE(c.version, QStringLiteral("2.1"));
        // The list must match exactly: two components in the file give two, with no padding up to
        // the five that N may have.
        QCOMPARE(c.components(*c.first("N")), (QStringList{"Bianchi", "Niccolò"}));
        const QStringList adr = c.components(*c.first("ADR"));
        // Components count from 0 and empty ones keep their place: "", "", "Via del Corso 5", then
        // the city at 3. value() gives an empty string for an index past the end, so a short list
        // fails the comparison and does not crash.
        QCOMPARE(adr.value(3), QStringLiteral("Città di Castello"));
        // In 2.1 a type may stand bare, as in "ADR;HOME", without "TYPE=".
        QVERIFY(c.first("ADR")->hasType("HOME"));
        QVERIFY(c.first("TEL")->hasType("CELL"));
        // The picture is left out of the properties altogether, so first() finds nothing.
        QVERIFY(!c.first("PHOTO"));
        // 2.1 knows only the escaped ";".
        QCOMPARE(c.text(*c.first("NOTE")), QStringLiteral("uno;due\\,tre"));
    }

    void version30FoldedWithEscapesAndGroups()
    {
        const QList<VCardReader::Card> cards = VCardReader::parse(card30());
        QCOMPARE(cards.size(), 1);
        const VCardReader::Card &c = cards.first();
        // The value has to be split at ";" before the escapes are resolved. The other way round,
        // "Rossi\; Figli S.r.l.;Vendite" would fall into three parts instead of two.
        QCOMPARE(c.components(*c.first("ORG")), (QStringList{"Rossi; Figli S.r.l.", "Vendite"}));
        const VCardReader::Property *adr = c.first("ADR");
        // "item1." is cut from the name and kept as the group, which is why first("ADR") finds the
        // property by its plain name.
        QCOMPARE(adr->group, QStringLiteral("item1"));
        QCOMPARE(c.components(*adr).value(2), QStringLiteral("Via Roma, 1"));
        QVERIFY(c.first("TEL")->hasType("FAX") && c.first("TEL")->hasType("WORK"));
        // The line break and the one blank after it vanish: "m.rossi@" and "example.it" join
        // without a gap.
        QCOMPARE(c.text(c.properties[7]), QStringLiteral("m.rossi@example.it"));
        // PREF given as a type, here inside "INTERNET,PREF", is turned into the number 1.
        QCOMPARE(c.properties[7].pref, 1);
    }

    // 2.1 folds at a blank that belongs to the value; 3.0 and 4.0 insert one.
    void foldingFollowsTheVersion_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("street");
        // Only the line break goes and the blank stays: "Corso Italia" + " 22".
        QTest::newRow("2.1 keeps the blank") << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                                           "ADR;HOME:;;Corso Italia\r\n 22;Roma\r\nEND:VCARD\r\n")
                                             << "Corso Italia 22";
        // The ADR line comes before VERSION, so the folding rule cannot be settled line by line
        // from the top; the card's version must be known first. The tab is part of the value and
        // is kept as a tab.
        QTest::newRow("2.1 version after the folded line")
            << QByteArray("BEGIN:VCARD\nADR;HOME:;;Corso\n\tItalia 22;Roma\nVERSION:2.1\nEND:VCARD\n")
            << "Corso\tItalia 22";
        // The fold falls inside a word: "Corso Itali" + "a 22". Keeping the blank would give
        // "Corso Itali a 22".
        QTest::newRow("3.0 drops one blank")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nADR;TYPE=HOME:;;Corso Itali\r\n a 22;Roma\r\nEND:VCARD\r\n")
            << "Corso Italia 22";
        // Two blanks follow the break. The first belongs to the fold, the second to the street, so
        // stripping all leading blanks would give "Corso Italia22".
        QTest::newRow("4.0 drops only one blank")
            << QByteArray("BEGIN:VCARD\rVERSION:4.0\rADR;TYPE=home:;;Corso Italia\r  22;Roma\rEND:VCARD\r")
            << "Corso Italia 22";
        // The version counts per card: the 2.1 rule of the first card must not carry over to the
        // second.
        QTest::newRow("a 3.0 card after a 2.1 one")
            << QByteArray("BEGIN:VCARD\nVERSION:2.1\nFN:Uno\nEND:VCARD\n"
                          "BEGIN:VCARD\nVERSION:3.0\nADR:;;Corso Itali\n a 22;Roma\nEND:VCARD\n")
            << "Corso Italia 22";
    }
    void foldingFollowsTheVersion()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, street);
        const QList<VCardReader::Card> cards = VCardReader::parse(bytes);
        // The last card, because one row holds two and its ADR is in the second; in the other rows
        // the last card is the only one.
        const VCardReader::Card &c = cards.last();
        // A failed QVERIFY returns from the slot, so the null pointer is not dereferenced below.
        QVERIFY(c.first("ADR"));
        QCOMPARE(c.components(*c.first("ADR")).value(2), street);
        QCOMPARE(c.components(*c.first("ADR")).value(3), QStringLiteral("Roma"));
    }

    void version40UriNumbersAndQuotedTypes()
    {
        const QList<VCardReader::Card> cards = VCardReader::parse(card40());
        QCOMPARE(cards.size(), 1);
        const VCardReader::Card &c = cards.first();
        const VCardReader::Property *tel = c.first("TEL");
        // The quoted "cell,voice" is one parameter value but two types, and the lower-case text
        // matches the upper-case name asked for.
        QVERIFY(tel->hasType("CELL") && tel->hasType("VOICE"));
        // Repeated TYPE parameters add up instead of the last one winning. Index 3 is the second
        // TEL, after FN, N and the first TEL.
        QVERIFY(c.properties[3].hasType("HOME") && c.properties[3].hasType("VOICE"));
        // The postal code stays text, so its leading zeros survive. The quoted LABEL before the
        // value must not shift the components.
        QCOMPARE(c.components(*c.first("ADR")).value(5), QStringLiteral("00184"));
    }

    void cardsInAFile()
    {
        // Three outer cards: the Rossi one, "Terzo" with another card nested under AGENT, and one
        // that the data ends in the middle of. The nested END:VCARD must close only the nested
        // card, or the TEL after it would be lost.
        const QByteArray twoAndOpen = card30()
                                      + "BEGIN:VCARD\nVERSION:3.0\nFN:Terzo\n"
                                        "AGENT:\nBEGIN:VCARD\nFN:Agente\nEND:VCARD\n"
                                        "TEL:0612345678\nEND:VCARD\nBEGIN:VCARD\nFN:Senza fine\n";
        const QList<VCardReader::Card> cards = VCardReader::parse(twoAndOpen);
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[1].text(*cards[1].first("FN")), QStringLiteral("Terzo"));
        // The nested card is left out; what follows it still belongs to the outer one.
        QVERIFY(cards[1].first("TEL"));
        // Neither END:VCARD nor VERSION is present, yet the card is returned with what was read.
        QCOMPARE(cards[2].text(*cards[2].first("FN")), QStringLiteral("Senza fine"));
        QVERIFY(VCardReader::parse(QByteArray("no card here\n")).isEmpty());
    }

    void unknownCharsetReadsAsTheFile()
    {
        // With a charset name nobody knows, the bytes themselves have to tell. C3 A0 is "à" in
        // UTF-8; the lone E0 of the second card is not complete UTF-8 but is "à" in the Western
        // ANSI code page. Both must give "Città".
        const QList<VCardReader::Card> utf8
            = VCardReader::parse("BEGIN:VCARD\nVERSION:3.0\nFN;CHARSET=X-NESSUNO:Citt\xC3\xA0\nEND:VCARD\n");
        QCOMPARE(utf8.first().text(*utf8.first().first("FN")), QStringLiteral("Città"));
        const QList<VCardReader::Card> ansi
            = VCardReader::parse("BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=X-NESSUNO:Citt\xE0\nEND:VCARD\n");
        QCOMPARE(ansi.first().text(*ansi.first().first("FN")), QStringLiteral("Città"));
    }

    void tagsOfTheAddressBook()
    {
        // One file with all three kinds of line ending, CR LF, LF and CR, so the reader cannot
        // settle on one for the whole file. Entry 1 is Niccolò, 2 Rossi, 3 Anna.
        auto b = book(card21() + card30() + card40());
        QCOMPARE(b->numEntries(), 3);
        // book() has already fetched the entries; asking again reports the same number.
        QCOMPARE(b->getEntries(3), 3);
        // Niccolò: home address, mobile and home numbers.
        QCOMPARE(b->text(1, AddressBookSource::GivenName), std::optional<QString>(QStringLiteral("Niccolò")));
        QCOMPARE(b->text(1, AddressBookSource::HomeCity), std::optional<QString>(QStringLiteral("Città di Castello")));
        QCOMPARE(b->text(1, AddressBookSource::HomePostalCode), std::optional<QString>(QStringLiteral("06012")));
        QCOMPARE(b->text(1, AddressBookSource::MobilePhone), std::optional<QString>(QStringLiteral("+39 329 1234567")));
        QCOMPARE(b->text(1, AddressBookSource::HomePhone), std::optional<QString>(QStringLiteral("075 123456")));
        // A tag the card has nothing for gives an empty optional, not an empty string.
        QVERIFY(!b->text(1, AddressBookSource::BusinessStreet));
        QVERIFY(!b->text(1, AddressBookSource::CompanyName));
        // Rossi: business address, business fax, the preferred e-mail, business page.
        QCOMPARE(b->text(2, AddressBookSource::CompanyName),
                 std::optional<QString>(QStringLiteral("Rossi; Figli S.r.l.")));
        QCOMPARE(b->text(2, AddressBookSource::BusinessStreet), std::optional<QString>(QStringLiteral("Via Roma, 1")));
        QCOMPARE(b->text(2, AddressBookSource::BusinessRegion), std::optional<QString>(QStringLiteral("MI")));
        QCOMPARE(b->text(2, AddressBookSource::BusinessFax), std::optional<QString>(QStringLiteral("02 7654321")));
        // A fax marked WORK fills the business tag only; lowerCaseTypesAndBareEmailPreference
        // shows a fax without WORK going to PrimaryFax.
        QVERIFY(!b->text(2, AddressBookSource::PrimaryFax));
        QCOMPARE(b->text(2, AddressBookSource::EmailAddress),
                 std::optional<QString>(QStringLiteral("m.rossi@example.it")));
        QCOMPARE(b->text(2, AddressBookSource::BusinessHomePage),
                 std::optional<QString>(QStringLiteral("https://rossi.example.it")));
        QVERIFY(!b->text(2, AddressBookSource::ContactEmailAddresses));
        // Anna: "tel:" dropped, lowest PREF wins.
        QCOMPARE(b->text(3, AddressBookSource::MobilePhone), std::optional<QString>(QStringLiteral("+39-333-1112222")));
        // The prefix is dropped here too, although this TEL has no VALUE=uri.
        QCOMPARE(b->text(3, AddressBookSource::HomePhone), std::optional<QString>(QStringLiteral("+39 06 1234567")));
        QCOMPARE(b->text(3, AddressBookSource::EmailAddress),
                 std::optional<QString>(QStringLiteral("primo@example.it")));
        QCOMPARE(b->text(3, AddressBookSource::HomeRegion), std::optional<QString>(QStringLiteral("RM")));
    }

    void lowerCaseTypesAndBareEmailPreference()
    {
        // The first card writes each type as its own lower-case "type=" and gives the preference
        // as "type=pref"; the second has the bare 2.1 form. The preferred e-mail of the first card
        // stands second, so its position alone would pick the wrong one.
        auto b = book("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Neri;Luca;;;\r\n"
                      "item1.EMAIL;type=INTERNET:primo@example.it\r\n"
                      "item2.EMAIL;type=INTERNET;type=pref:preferito@example.it\r\n"
                      "TEL;type=CELL;type=VOICE;type=pref:333 1112222\r\n"
                      "TEL;type=WORK;type=VOICE:02 1234567\r\n"
                      "TEL;type=FAX:02 7654321\r\n"
                      "item3.ADR;type=HOME;type=pref:;;Via Po 2;Torino;TO;10100;Italia\r\n"
                      "END:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Gialli;Sara\r\nTEL;WORK;VOICE:06 111111\r\n"
                      "TEL;VOICE:06 222222\r\nEMAIL;PREF;INTERNET:sara@example.it\r\nEND:VCARD\r\n");
        QCOMPARE(b->text(1, AddressBookSource::EmailAddress),
                 std::optional<QString>(QStringLiteral("preferito@example.it")));
        QCOMPARE(b->text(1, AddressBookSource::MobilePhone), std::optional<QString>(QStringLiteral("333 1112222")));
        // No home number and the only other plain number is a work one.
        QVERIFY(!b->text(1, AddressBookSource::HomePhone));
        QCOMPARE(b->text(1, AddressBookSource::PrimaryFax), std::optional<QString>(QStringLiteral("02 7654321")));
        QCOMPARE(b->text(1, AddressBookSource::HomeCity), std::optional<QString>(QStringLiteral("Torino")));
        // The number marked only VOICE stands in for the missing home number, and the WORK number
        // listed before it is passed over.
        QCOMPARE(b->text(2, AddressBookSource::HomePhone), std::optional<QString>(QStringLiteral("06 222222")));
        QCOMPARE(b->text(2, AddressBookSource::EmailAddress),
                 std::optional<QString>(QStringLiteral("sara@example.it")));
    }

    void keysOfTheCards()
    {
        auto b = book(card30() + card40() + "BEGIN:VCARD\nVERSION:3.0\nORG:Solo Ditta\nEND:VCARD\n"
                      + "BEGIN:VCARD\nVERSION:3.0\nNOTE:niente\nEND:VCARD\n");
        // The expected key is the first 4 bytes of the SHA-256 of a UTF-8 text; which text that is
        // depends on what the card holds.
        auto sha
            = [](const QString &s) { return QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha256).left(4); };
        // A UID is used alone, though this card has names too.
        QCOMPARE(b->keyBytes(1), std::optional<QByteArray>(sha(QStringLiteral("1234-abcd"))));
        // Without a UID the text is FN, a line feed and the N value as written, empty components
        // included. Dropping the trailing ";;;" would change the key.
        QCOMPARE(b->keyBytes(2), std::optional<QByteArray>(sha(QStringLiteral("Anna Verdi\nVerdi;Anna;;;"))));
        // With no UID and no name, the organization is the text.
        QCOMPARE(b->keyBytes(3), std::optional<QByteArray>(sha(QStringLiteral("Solo Ditta"))));
        // A note alone identifies nobody, so there is no key at all.
        QVERIFY(!b->keyBytes(4));
    }

    void unreadableFileDoesNotOpen()
    {
        // A missing file is told apart from an empty one: the first fails in open(), the second is
        // a book with no entries.
        VCardAddressBook missing(m_dir.filePath(QStringLiteral("manca.vcf")));
        QVERIFY(!missing.open());
        auto empty = book(QByteArray());
        QCOMPARE(empty->numEntries(), 0);
    }
};

REVO_TEST_MAIN(VCardTest)
#include "tst_vcard.moc"
