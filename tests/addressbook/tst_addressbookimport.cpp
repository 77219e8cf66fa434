// The address-book import ("Importa da rubrica") in the running main window:
// over an address book held in memory for the import's rules, and over a
// vCard file chosen in the file dialog for the whole road.

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "TestRows.h"

#include "addressbook/AddressBookImport.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "addressbook/ui/ImportaRubricaWindows.h"
#include "app/ui/Form1.h"
#include "common/ui/MessageBox.h"
#include "platform/AddressBookSource.h"
#include "store/Database.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using Tags = QHash<quint32, QString>;

// An address book of fixed entries; records what the import asked of it.
class MemoryAddressBook : public AddressBookSource {
public:
    // A tag missing from texts plays a property the entry does not have; an unset key plays an
    // entry without one.
    struct Entry {
        Tags texts;
        std::optional<QByteArray> key;
    };
    QList<Entry> entries;
    bool opens = true;
    // Set apart from the entries so that a book can announce entries and then fill none, as
    // entriesNotFilledStillEndWithTheMessage() does with 0.
    int filled = -1; // entries getEntries fills; -1: all
    // Takes the names in call order. text() and keyBytes() are not recorded, so the expected lists
    // do not depend on how many fields the import reads.
    QStringList calls;

    bool open() override
    {
        calls << "open";
        return opens;
    }
    int numEntries() override
    {
        calls << "count";
        return int(entries.size());
    }
    int getEntries(int n) override
    {
        calls << "fetch";
        // Without a fixed count it fills what was asked for, but no more than the list holds.
        return filled < 0 ? qMin(n, int(entries.size())) : filled;
    }
    std::optional<QString> text(int entry, quint32 tag) override
    {
        // Entries are numbered from 1, so entry 1 is the first of the list. The test with
        // contains() keeps a tag with an empty text distinct from a missing tag.
        const Tags &t = entries[entry - 1].texts;
        return t.contains(tag) ? std::optional<QString>(t.value(tag)) : std::nullopt;
    }
    std::optional<QByteArray> keyBytes(int entry) override { return entries[entry - 1].key; }
    void freeEntries() override { calls << "free"; }
    void close() override { calls << "close"; }
};

// Takes ints so that a byte such as 255 can be written as it is: where char is signed, a list of
// char would refuse it as narrowing.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

// %1 is the number the book announces. The tests compare the whole text, line breaks included.
const QString Question = QStringLiteral("Verranno importati %1 nominativi.\r\n"
                                        "Se i dati inseriti non sono corretti i campi resteranno vuoti.\r\n"
                                        "Sei sicuro di voler procedere?");

} // namespace

// One main window serves all the tests, and the import writes to its database. What a test leaves
// behind is therefore seen by the next one unless init() removes it.
class AddressBookImportTest : public QObject {
    Q_OBJECT
    MainWindowFixture w;
    // Holds the vCard file and is deleted with its content when the test object goes.
    QTemporaryDir m_dir;

    // Usable only once initTestCase() has started the window.
    Database &db() const { return *w->database(); }
    qint64 contacts() const { return db().scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toLongLong(); }
    // Both texts are pasted into the SQL, so col may be an expression such as count(*) and where
    // may end with an ORDER BY. Only constants of the tests go in here.
    QString column(const QString &col, const QString &where) const
    {
        return db()
            .scalar(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM Rubrica WHERE ") + where)
            .value()
            .toString();
    }
    // The texts of the boxes shown since the last clear, in order. Comparing the whole list also
    // proves that no other box came up.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const MessageBox::Shown &s : MessageBox::shown())
            out << s.text;
        return out;
    }
    // Runs readEntry() on a book of one entry, without window or database. The default key gives
    // the text "1234". A skipped entry comes back as a contact marked "<skipped>", which no key
    // made of digits can equal, so the tests can compare one field in both cases.
    static Contact read(const Tags &texts, std::optional<QByteArray> key = bytes({1, 2, 3, 4}))
    {
        MemoryAddressBook b;
        b.entries = {{texts, key}};
        auto c = AddressBookImport::readEntry(b, 1);
        if (c)
            return *c;
        Contact skipped;
        skipped.codicerubrica = QStringLiteral("<skipped>");
        return skipped;
    }

private slots:
    // When this fails, Qt Test runs none of the test functions, so the others can rely on the
    // window.
    void initTestCase() { QVERIFY(w.start()); }

    // Qt Test calls this before each test function and before each of its data rows. The tests
    // count all rows of Rubrica and all boxes shown, so both must start from nothing.
    void init()
    {
        MessageBox::clear();
        cCommonDialog::clearTestState();
        QVERIFY(db().exec(QStringLiteral("DELETE FROM Rubrica")));
    }

    void entryRules_data()
    {
        // "column" may name several columns joined by "|"; "stored" then holds their values joined
        // the same way.
        QTest::addColumn<Tags>("texts");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        using S = AddressBookSource;
        QTest::newRow("display name alone") << Tags{{S::DisplayName, "Mario Rossi"}} << "nome"
                                            << "Mario Rossi";
        // The company is there as well: neither it nor the display name "X" may end up in nome.
        QTest::newRow("display name not read beside a given name")
            << Tags{{S::GivenName, "Mario"}, {S::CompanyName, "ACME"}, {S::DisplayName, "X"}} << "nome"
            << "Mario";
        // This row and the next two give one number in three spellings. The blanks go and the
        // prefix is not doubled, so each is stored as "+393291234567".
        QTest::newRow("mobile with blanks") << Tags{{S::MobilePhone, "329 1234567"}} << "numerocellulare"
                                            << "+393291234567";
        QTest::newRow("mobile with 39") << Tags{{S::MobilePhone, "39 329 1234567"}} << "numerocellulare"
                                        << "+393291234567";
        QTest::newRow("mobile with 0039") << Tags{{S::MobilePhone, "0039 329 1234567"}} << "numerocellulare"
                                          << "+393291234567";
        // Two characters are too few for a number, so the column gets an empty text and not
        // "+3912".
        QTest::newRow("mobile of two characters")
            << Tags{{S::MobilePhone, "12"}, {S::GivenName, "A"}} << "numerocellulare"
            << "";
        // The leading zero stays after the prefix: "02 123456" becomes "+39" and "02123456".
        QTest::newRow("landline") << Tags{{S::HomePhone, "02 123456"}} << "numerotelefonofisso"
                                  << "+3902123456";
        QTest::newRow("landline too short")
            << Tags{{S::HomePhone, "02 12"}, {S::GivenName, "A"}} << "numerotelefonofisso"
            << "";
        // The home fax is a decoy: with both present, the primary number is the one stored.
        QTest::newRow("primary fax when no business fax")
            << Tags{{S::PrimaryFax, "06 7654321"}, {S::HomeFax, "06 1111111"}} << "numerofax"
            << "+39067654321";
        // With the next row this marks the limits: four digits are dropped, while six are kept
        // whole and not cut to five.
        QTest::newRow("postcode of four digits") << Tags{{S::HomePostalCode, "0018"}, {S::GivenName, "A"}} << "cap"
                                                 << "";
        QTest::newRow("postcode of six digits") << Tags{{S::OtherPostalCode, "001845"}} << "cap"
                                                << "001845";
        // The province keeps five characters at most, so "Milano" becomes "Milan".
        QTest::newRow("province cut") << Tags{{S::OtherRegion, "Milano"}} << "provincia"
                                      << "Milan";
        QTest::newRow("province trimmed") << Tags{{S::OtherRegion, " MI "}} << "provincia"
                                          << "MI";
        QTest::newRow("e-mail trimmed") << Tags{{S::EmailAddress, " a.b@example.it "}} << "indirizzoemail"
                                        << "a.b@example.it";
        QTest::newRow("contact e-mail list as fallback")
            << Tags{{S::ContactEmailAddresses, "c@example.it"}} << "indirizzoemail"
            << "c@example.it";
        // Checks the reading only: this path does not reach the database, so it says nothing of
        // how the quote is stored.
        QTest::newRow("company with a quote") << Tags{{S::CompanyName, "L'Arte"}} << "ragionesociale"
                                              << "L'Arte";
        QTest::newRow("both home pages") << Tags{{S::GivenName, "A"},
                                                 {S::PersonalHomePage, "p"},
                                                 {S::BusinessHomePage, "b"}}
                                         << "altreinformazioni"
                                         << "p\r\nb";
        // The line break is put before the business page even when there is no personal page to
        // stand above it.
        QTest::newRow("business page alone")
            << Tags{{S::GivenName, "A"}, {S::BusinessHomePage, "b"}} << "altreinformazioni"
            << "\r\nb";
        // An address is taken whole: the business one lacks province and state, so all five values
        // come from the home one, and its street is not mixed in.
        QTest::newRow("business address without province falls to home")
            << Tags{{S::BusinessStreet, "Via A"}, {S::BusinessPostalCode, "20100"}, {S::BusinessLocality, "Milano"},
                    {S::HomeStreet, "Via B"},     {S::HomePostalCode, "00100"},     {S::HomeCity, "Roma"},
                    {S::HomeRegion, "RM"},        {S::HomeCountry, "Italia"}}
            << "indirizzo|cap|citta|provincia|stato"
            << "Via B|00100|Roma|RM|Italia";
        // Neither business nor home address is complete, so nothing is taken from them. Of the
        // five values only the town is filled, from the other address.
        QTest::newRow("incomplete home falls to an other town alone")
            << Tags{{S::BusinessStreet, "Via A"}, {S::HomeStreet, "Via B"}, {S::OtherCity, "Pisa"}}
            << "indirizzo|cap|citta|provincia|stato"
            << "||Pisa||";
        // "abc" is stored as an empty number, yet the entry is not skipped: entryRules() would
        // otherwise find "<skipped>" in place of the key.
        QTest::newRow("invalid number alone is still a contact")
            << Tags{{S::MobilePhone, "abc"}} << "numerocellulare|nome"
            << "|";
    }
    void entryRules()
    {
        QFETCH(Tags, texts);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        const Contact c = read(texts);
        // Checked before the columns, because a skipped entry has empty fields and would pass
        // every row that expects an empty text.
        QCOMPARE(c.codicerubrica, QStringLiteral("1234"));
        const Contact &f = c;
        // A column named in a data row needs its entry here. A missing one would read as an empty
        // text, which a row expecting "" would accept.
        const QHash<QString, QString> byColumn{{"nome", f.nome},
                                               {"numerocellulare", f.numerocellulare},
                                               {"numerotelefonofisso", f.numerotelefonofisso},
                                               {"numerofax", f.numerofax},
                                               {"cap", f.cap},
                                               {"provincia", f.provincia},
                                               {"indirizzoemail", f.indirizzoemail},
                                               {"ragionesociale", f.ragionesociale},
                                               {"altreinformazioni", f.altreinformazioni},
                                               {"indirizzo", f.indirizzo},
                                               {"citta", f.citta},
                                               {"stato", f.stato}};
        QStringList got;
        for (const QString &name : column.split(QLatin1Char('|')))
            got << byColumn.value(name);
        QCOMPARE(got.join(QLatin1Char('|')), stored);
    }

    // A home page does not make a contact by itself, so the rows above that test home pages also
    // need a given name.
    void entryWithOnlyAHomePageIsSkipped()
    {
        QCOMPARE(read({{AddressBookSource::PersonalHomePage, "https://x.it"}}).codicerubrica,
                 QStringLiteral("<skipped>"));
    }

    void keyBytesAsText_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("text");
        // Each byte is written as a decimal number, with no padding and no separator: 21, 1, 0, 0
        // gives "21", "1", "0", "0", so "21100". Different keys can thus give one text, as
        // sharedKeysAndOtherOriginsStayApart() shows.
        QTest::newRow("21 1 0 0") << bytes({21, 1, 0, 0}) << "21100";
        QTest::newRow("zeros") << bytes({0, 0, 0, 0}) << "0000";
        // The bytes must be read as unsigned: as signed values they would give "-1" four times.
        QTest::newRow("255 x 4") << bytes({255, 255, 255, 255}) << "255255255255";
    }
    void keyBytesAsText()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, text);
        QCOMPARE(AddressBookImport::keyText(key), text);
        // An entry without a key has an empty text as its key.
        QCOMPARE(AddressBookImport::keyText(std::nullopt), QString(""));
    }

    void unopenedBookShowsItsMessage()
    {
        MemoryAddressBook b;
        b.opens = false;
        ImportaRubricaWindows(*w, b);
        // The list holds this message alone, so the import has not gone on to its question.
        QCOMPARE(boxTexts(), QStringList{"Impossibile aprire la rubrica"});
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::NoIcon);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
    }

    void emptyBookAndNoAnswerWriteNothing_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("answer");
        // Two ways to stop after the count: nothing to import although the answer is yes, and two
        // entries refused with no.
        QTest::newRow("no entry, yes") << 0 << int(QMessageBox::Yes);
        QTest::newRow("two entries, no") << 2 << int(QMessageBox::No);
    }
    void emptyBookAndNoAnswerWriteNothing()
    {
        QFETCH(int, entries);
        QFETCH(int, answer);
        MemoryAddressBook b;
        for (int i = 0; i < entries; ++i)
            b.entries.append({{{AddressBookSource::GivenName, "A"}}, bytes({1, 0, 0, 0})});
        // Queued before the import starts, since the box opens inside that call and the test could
        // not answer it later.
        MessageBox::preAnswer(QMessageBox::StandardButton(answer));
        ImportaRubricaWindows(*w, b);
        QCOMPARE(boxTexts(), QStringList{Question.arg(entries)});
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Importazione da rubrica"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Question);
        QCOMPARE(contacts(), 0);
        // The book is closed again, but nothing is fetched and so nothing is freed.
        QCOMPARE(b.calls, (QStringList{"open", "count", "close"}));
    }

    void entriesNotFilledStillEndWithTheMessage()
    {
        MemoryAddressBook b;
        b.entries.append({{{AddressBookSource::GivenName, "A"}}, bytes({1, 0, 0, 0})});
        b.filled = 0;
        // No answer is queued here, and the import is still expected to go past the question, as
        // the "fetch" below shows.
        ImportaRubricaWindows(*w, b);
        QCOMPARE(contacts(), 0);
        QCOMPARE(boxTexts(), (QStringList{Question.arg(1), "Operazione completata correttamente"}));
        // No "free" follows a fetch that filled nothing, while "close" still comes.
        QCOMPARE(b.calls, (QStringList{"open", "count", "fetch", "close"}));
    }

    void secondImportUpdatesInPlace()
    {
        MemoryAddressBook b;
        // The keys become "21100" and "0000": a key made of zeros is a key like any other and must
        // be found again at the second import.
        b.entries = {{{{AddressBookSource::GivenName, "Mario"}, {AddressBookSource::MobilePhone, "3291234567"}},
                      bytes({21, 1, 0, 0})},
                     {{{AddressBookSource::CompanyName, "ACME"}}, bytes({0, 0, 0, 0})}};
        ImportaRubricaWindows(*w, b);
        QCOMPARE(contacts(), 2);
        QCOMPARE(column("numerocellulare", "codicerubrica = '21100'"), QStringLiteral("+393291234567"));
        auto *book = w.page<FrameRUBRICA>();
        QCOMPARE(book->RubricaContactCount(), 2);
        // The bar must be out of sight again once the import has returned.
        QVERIFY(book->ImportazioneDaRubricaWindowsProgressBar()->isHidden());

        // The user edits a contact; the next import brings the book's values back.
        QVERIFY(db().exec(
            QStringLiteral("UPDATE Rubrica SET nome = 'Modificato', cap = '99999' WHERE codicerubrica = '21100'")));
        // The same key with another number: the second import must find the row by "21100" and
        // change it, so the count stays at 2.
        b.entries[0].texts[AddressBookSource::MobilePhone] = "3330000000";
        ImportaRubricaWindows(*w, b);
        QCOMPARE(contacts(), 2);
        QCOMPARE(column("nome", "codicerubrica = '21100'"), QStringLiteral("Mario"));
        // The entry has no postcode, and the update writes that too: the user's "99999" is
        // replaced by an empty text, not kept.
        QCOMPARE(column("cap", "codicerubrica = '21100'"), QStringLiteral(""));
        QCOMPARE(column("numerocellulare", "codicerubrica = '21100'"), QStringLiteral("+393330000000"));
        // The calls are not cleared between the two imports, so this is one release for each.
        QCOMPARE(b.calls.count("free"), 2);
    }

    void sharedKeysAndOtherOriginsStayApart()
    {
        // A form contact (NULL key) and a CSV one ('') that must never be touched.
        insertRow(db(), "Rubrica", {{"nome", "Modulo"}, {"codicerubrica", QVariant()}});
        // An empty key is also what an entry without a key gives, so this row is the one the
        // import could mistake for its own.
        insertRow(db(), "Rubrica", {{"nome", "Csv"}, {"codicerubrica", ""}});
        MemoryAddressBook b;
        // Bytes 1,23,0,0 and 12,3,0,0 both give "12300"; one entry has no key.
        b.entries = {{{{AddressBookSource::GivenName, "Primo"}}, bytes({1, 23, 0, 0})},
                     {{{AddressBookSource::GivenName, "Secondo"}}, bytes({12, 3, 0, 0})},
                     {{{AddressBookSource::GivenName, "Senza chiave"}}, std::nullopt}};
        // The first run inserts; the second must find its own rows again and leave the other two
        // as they were.
        for (int run = 0; run < 2; ++run) {
            ImportaRubricaWindows(*w, b);
            QCOMPARE(column("nome", "codicerubrica IS NULL"), QStringLiteral("Modulo"));
            // The two entries share a key but must keep a row each. If each entry updated every
            // row with that key, the second run would give "Secondo,Secondo".
            QCOMPARE(column("group_concat(nome)", "codicerubrica = '12300' ORDER BY ID"),
                     QStringLiteral("Primo,Secondo"));
        }
        QCOMPARE(column("count(*)", "codicerubrica = '12300'"), QStringLiteral("2"));
        // The empty key is inserted each time, beside the CSV contact.
        QCOMPARE(column("count(*)", "codicerubrica = ''"), QStringLiteral("3"));
        QCOMPARE(column("count(*)", "nome = 'Csv'"), QStringLiteral("1"));
    }

    void refusedRowRollsBackTheRun()
    {
        MemoryAddressBook b;
        b.entries = {{{{AddressBookSource::GivenName, "Uno"}}, bytes({1, 0, 0, 0})},
                     {{{AddressBookSource::GivenName, "Rifiutato"}}, bytes({2, 0, 0, 0})}};
        // Refuses the second entry only, so the first is already inserted when the run fails. A
        // TEMP trigger belongs to the connection and is not stored in the database file.
        QVERIFY(
            db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Rubrica WHEN NEW.nome = 'Rifiutato' "
                                     "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END")));
        ImportaRubricaWindows(*w, b);
        // Dropped before the checks: a failed QCOMPARE leaves the function at once, and the
        // trigger would then stay for the tests that follow.
        QVERIFY(db().exec(QStringLiteral("DROP TRIGGER refuse")));
        // The first entry had been accepted; zero rows show that it was undone with the rest.
        QCOMPARE(contacts(), 0);
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Operazione non eseguita"));
        // The trigger's own text must reach the user inside the message.
        QVERIFY(MessageBox::shown().last().text.contains(QStringLiteral("riga rifiutata")));
    }

    void vCardFileThroughTheBandButton()
    {
        const QString path = m_dir.filePath(QStringLiteral("rubrica.vcf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first card has a name, a mobile number and a UID; the second has only a display name
        // and no UID.
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Rossi;Mario;;;\r\nFN:Mario Rossi\r\nTEL;TYPE=CELL:329 1234567\r\n"
                "UID:abc\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEND:VCARD\r\n");
        // Closing writes out what is still buffered, so the import reads the whole file.
        f.close();
        w->MostraFrame(QStringLiteral("RUBRICA"));
        auto *button = w->page(QStringLiteral("RUBRICA"))->findChild<QPushButton *>(QStringLiteral("WAB_btn"));
        for (int run = 0; run < 2; ++run) {
            // The chooser opens inside click(), so its answer has to be waiting. The same file is
            // imported twice.
            cCommonDialog::queueAnswer(path);
            button->click();
            // Still 2 after the second run: the card without a UID is recognised as well and not
            // inserted again.
            QCOMPARE(contacts(), 2);
        }
        // Both clicks have left a request; the first one is examined for what the chooser was
        // asked to show.
        const cCommonDialog::Request r = cCommonDialog::requests().first();
        QCOMPARE(r.title, QStringLiteral("Scegliere il file della rubrica da importare"));
        QCOMPARE(r.filter, QStringLiteral("vCard (*.vcf)|*.vcf"));
        QCOMPARE(r.flags, 6144);
        QCOMPARE(r.filename, QString());
        QCOMPARE(column("numerocellulare", "cognome = 'Rossi'"), QStringLiteral("+393291234567"));

        // A cancelled chooser ends silently; an unreadable file says so.
        MessageBox::clear();
        // An empty file name plays the cancelled chooser.
        cCommonDialog::queueAnswer(QString());
        button->click();
        QVERIFY(MessageBox::shown().isEmpty());
        // This file was never created, so the book cannot be opened.
        cCommonDialog::queueAnswer(m_dir.filePath(QStringLiteral("manca.vcf")));
        button->click();
        // The cancelled run added no box, so the list holds this message alone.
        QCOMPARE(boxTexts(), QStringList{"Impossibile aprire la rubrica"});
    }
};

REVO_TEST_MAIN(AddressBookImportTest)
#include "tst_addressbookimport.moc"
