/*
 * Exercises ContactForm through its static calls: the error texts a filled-in contact earns, what
 * a save writes to the Rubrica table, what a load gives back and how notes change between storage
 * and editor. One database file is created for the whole run, and its table is emptied before each
 * test, so no test depends on rows from another. Saves go through ContactForm but are mostly read
 * back with plain SQL, so that a mistake in loading can't hide one in saving.
 */
#include "TestDatabase.h"
#include "TestMain.h"

#include "addressbook/ContactForm.h"
#include "store/Database.h"

#include <QTemporaryDir>

namespace {
// Tail of the landline, mobile and fax messages; the CAP and e-mail messages go without it. It
// brings its own leading line break, so it is joined to the sentence directly.
const QString Hint = QStringLiteral(
    "\r\nInserire il prefisso internazionale (+39 per l'italia)\r\ne solo numeri senza spazi o altri caratteri");
} // namespace

class ContactFormTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first: this hold on the database is gone before the
    // directory is removed.
    std::shared_ptr<Database> m_db;

    // Reads one stored value of a contact. The column name is pasted into the SQL because a name
    // can't be bound as a parameter; the id is bound. A failed query comes back as the text
    // "<error>", which is neither null nor empty, so the checks for NULL or empty text fail on it
    // instead of passing by accident.
    QVariant column(qint64 id, const QString &name)
    {
        auto v = m_db->scalar(QStringLiteral("SELECT %1 FROM Rubrica WHERE ID = ?").arg(name), {id});
        return v ? v.value() : QVariant(QStringLiteral("<error>"));
    }

private slots:
    void initTestCase() { m_db = createTestDatabase(m_dir.filePath(QStringLiteral("c.mdb"))); }

    // Qt Test runs this before every test function and again before every data row. The file and
    // its tables stay; only the contacts go.
    void init() { QVERIFY(m_db->exec(QStringLiteral("DELETE FROM Rubrica"))); }

    // Each row gives the five checked fields and the exact list of messages expected, in the order
    // landline, CAP, mobile, fax, e-mail.
    void checksListEveryFailureInOrder_data()
    {
        QTest::addColumn<QString>("landline");
        QTest::addColumn<QString>("cap");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("errors");

        const QString badLandline = QStringLiteral("Il Telefono fisso non è valido.") + Hint;
        const QString badCap = QStringLiteral("Il CAP non è valido.");
        const QString badMobile = QStringLiteral("Il numero di cellulare non è valido.") + Hint;
        const QString badFax = QStringLiteral("Il numero di fax non è valido.") + Hint;
        const QString badEmail = QStringLiteral("L'indirizzo E-Mail non è valido.");

        // A wholly empty form earns one message of its own, not one per field. The next row shows
        // the other side: once one field is filled, the empty ones are no error.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "" << QStringList{QStringLiteral("Non è stato compilato nessun campo.")};
        QTest::newRow("only e-mail") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "mario.rossi@example.it" << QStringList();
        // Here the landline has a blank in it, the CAP has four digits, the mobile lacks the +39
        // and the e-mail has a single character before the @. The empty fax adds nothing between
        // the mobile and e-mail messages.
        QTest::newRow("four failures in order")
            << "+39 02 366544"
            << "2010"
            << "3391234567"
            << ""
            << "m@example.it" << QStringList{badLandline, badCap, badMobile, badEmail};
        // The digits after the plus are counted with the prefix: 390236 has six and fails, 3902366
        // in the next row has seven and passes.
        QTest::newRow("landline + six digits") << "+390236"
                                               << ""
                                               << ""
                                               << ""
                                               << "" << QStringList{badLandline};
        QTest::newRow("landline + seven digits") << "+3902366"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "" << QStringList();
        // Mobile and fax share a higher limit: 39123456 is eight digits and fails, 391234567 is
        // nine and passes.
        QTest::newRow("mobile needs nine digits") << ""
                                                  << ""
                                                  << "+39123456"
                                                  << "+39123456"
                                                  << "" << QStringList{badMobile, badFax};
        QTest::newRow("mobile and fax of nine digits") << ""
                                                       << ""
                                                       << "+391234567"
                                                       << "+391234567"
                                                       << "" << QStringList();
        QTest::newRow("cap only tested at its start") << ""
                                                      << "20100"
                                                      << ""
                                                      << ""
                                                      << "" << QStringList();
        // Five characters long, so the length alone doesn't make a valid CAP.
        QTest::newRow("cap with letters") << ""
                                          << "2a100"
                                          << ""
                                          << ""
                                          << "" << QStringList{badCap};
        QTest::newRow("e-mail case-insensitive") << ""
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "MARIO@EXAMPLE.IT" << QStringList();
    }

    void checksListEveryFailureInOrder()
    {
        QFETCH(QString, landline);
        QFETCH(QString, cap);
        QFETCH(QString, mobile);
        QFETCH(QString, fax);
        QFETCH(QString, email);
        QFETCH(QStringList, errors);
        Contact f;
        f.numerotelefonofisso = landline;
        f.cap = cap;
        f.numerocellulare = mobile;
        f.numerofax = fax;
        f.indirizzoemail = email;
        // Compares the whole list, so a missing, extra or misplaced message fails the row.
        QCOMPARE(ContactForm::check(f), errors);
    }

    void newContactStoresEmptyTextsAndNullKey()
    {
        Contact f;
        f.cognome = QStringLiteral("D'Amico");
        f.altreinformazioni = QStringLiteral("riga uno\nriga due");
        // Without an id the save inserts a new row, which is why updated must be false and out.id
        // is the new key.
        const ContactSaveOutcome out = ContactForm::save(*m_db, f, std::nullopt);
        QVERIFY(out.saved());
        QVERIFY(!out.updated);
        // The apostrophe must arrive in the table unchanged, neither doubled nor ending the SQL
        // text.
        QCOMPARE(column(out.id, QStringLiteral("cognome")).toString(), QStringLiteral("D'Amico"));
        QCOMPARE(column(out.id, QStringLiteral("altreinformazioni")).toString(),
                 QStringLiteral("riga uno\r\nriga due"));
        // Fields never filled in are stored as empty text, not NULL. The codicerubrica column is
        // the exception and stays NULL.
        for (const QString &c : {QStringLiteral("nome"), QStringLiteral("stato"), QStringLiteral("numerocellulare")}) {
            const QVariant v = column(out.id, c);
            QVERIFY2(!v.isNull() && v.toString().isEmpty(), qPrintable(c));
        }
        QVERIFY(column(out.id, QStringLiteral("codicerubrica")).isNull());
    }

    void invalidFormWritesNothing()
    {
        Contact f;
        // A filled name keeps the "no field" message away, so the three-digit CAP is the only
        // error left.
        f.nome = QStringLiteral("Mario");
        f.cap = QStringLiteral("123");
        const ContactSaveOutcome out = ContactForm::save(*m_db, f, std::nullopt);
        QVERIFY(!out.saved());
        QCOMPARE(out.errors, QStringList{QStringLiteral("Il CAP non è valido.")});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toInt(), 0);
    }

    void editKeepsTheIdAndRewritesEveryColumn()
    {
        Contact f;
        f.nome = QStringLiteral("Mario");
        f.numerocellulare = QStringLiteral("+393391234567");
        const qint64 id = ContactForm::save(*m_db, f, std::nullopt).id;

        auto loaded = ContactForm::load(*m_db, id);
        // Two layers to test: the outer one says whether the query worked, the inner one whether a
        // contact was found.
        QVERIFY(loaded && loaded.value());
        Contact edited = *loaded.value();
        QCOMPARE(edited.numerocellulare, QStringLiteral("+393391234567"));
        // A cleared field must overwrite the old number; an update that skipped empty fields would
        // leave it in place.
        edited.numerocellulare.clear();
        edited.citta = QStringLiteral("L'Aquila");
        const ContactSaveOutcome out = ContactForm::save(*m_db, edited, id);
        QVERIFY(out.saved());
        QVERIFY(out.updated);
        QCOMPARE(out.id, id);
        // Still one row, so the edit changed the contact and didn't add a second one.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toInt(), 1);
        QCOMPARE(column(id, QStringLiteral("citta")).toString(), QStringLiteral("L'Aquila"));
        QCOMPARE(column(id, QStringLiteral("numerocellulare")).toString(), QString(""));
    }

    void editOfADeletedContactSavesNothing()
    {
        Contact f;
        f.nome = QStringLiteral("Mario");
        const qint64 id = ContactForm::save(*m_db, f, std::nullopt).id;
        QVERIFY(m_db->run(QStringLiteral("DELETE FROM Rubrica WHERE ID = ?"), {id}));
        // An update that hits no row must not fall back to an insert, or the deleted contact would
        // return. The reason is given in failure, apart from the field messages in errors.
        const ContactSaveOutcome out = ContactForm::save(*m_db, f, id);
        QVERIFY(!out.saved());
        QCOMPARE(out.failure, QStringLiteral("Il contatto non esiste più: nessuna modifica è stata salvata."));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toInt(), 0);
    }

    void notesRoundTripKeepsTheNote_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("two lines") << QStringLiteral("uno\r\ndue");
        QTest::newRow("trailing line break") << QStringLiteral("uno\r\n");
        QTest::newRow("one line") << QStringLiteral("uno");
        QTest::newRow("empty") << QString();
    }

    void notesRoundTripKeepsTheNote()
    {
        // Opened and saved unchanged, a note is stored as it was, however often.
        QFETCH(QString, stored);
        QString note = stored;
        // Each pass feeds on the result of the last, so a line break gained or lost per save would
        // add up and show.
        for (int save = 0; save < 3; ++save)
            note = ContactForm::notesForStorage(ContactForm::notesForEditor(note));
        QCOMPARE(note, stored);
    }

    void loadOfAMissingContactGivesNoValue()
    {
        auto loaded = ContactForm::load(*m_db, 4242);
        // The table is empty here, so no id exists. That is no error: the query succeeds and only
        // the inner value is absent.
        QVERIFY(loaded);
        QVERIFY(!loaded.value());
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
REVO_TEST_MAIN(ContactFormTest)
#include "tst_contactform.moc"
