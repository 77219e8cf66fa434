/*
 * Exercises choosing message recipients from the address book at two levels. The static functions
 * of RecipientPicker are tested against a small database shared by the test class: ids are cut
 * into groups, read, and filtered by message kind. The dialog tests instead start a whole Form1,
 * which brings its own database, and drive the picker through its child widgets, found by object
 * name, as a user would. Those tests need startup() to succeed before the picker is built, and
 * rows they want listed are inserted before that too.
 */
#include "ActiveWindow.h"
#include "Contrast.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include "addressbook/ContactListModel.h"
#include "addressbook/RecipientPicker.h"
#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "addressbook/ui/ContactGridView.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "app/ui/Form1.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "store/Database.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>

namespace {
// Reads through the view's model, so the result is in the order shown, after search and sorting;
// this is what lets the tests compare row order.
QStringList surnames(ContactGridView *grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, ContactListModel::Cognome).data().toString();
    return out;
}
} // namespace

class PickerTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first: this reference to the database is
    // dropped before the temporary directory holding its file is removed.
    std::shared_ptr<Database> m_db;

    // Inserts one contact and returns its id. Postcode and province are filled only along with a
    // street, so a contact added without indirizzo has no part of a postal address except a citta
    // passed explicitly. The id is that of the last insert, so it has to be read before anything
    // else is inserted.
    qint64 add(const QString &nome, const QString &cognome, const QString &rs, const QVariant &cell,
               const QVariant &fax = QString(), const QString &indirizzo = QString(), const QString &citta = QString())
    {
        m_db->run(QStringLiteral("INSERT INTO Rubrica (nome, cognome, ragionesociale, numerocellulare, numerofax, "
                                 "indirizzo, cap, citta, provincia) VALUES (?,?,?,?,?,?,?,?,?)"),
                  {nome, cognome, rs, cell, fax, indirizzo, indirizzo.isEmpty() ? QString() : QStringLiteral("67100"),
                   citta, indirizzo.isEmpty() ? QString() : QStringLiteral("AQ")});
        return m_db->lastInsertId();
    }

private slots:
    void initTestCase() { m_db = createTestDatabase(m_dir.filePath(QStringLiteral("p.mdb"))); }

    // Qt Test calls this before each test function and again before each data row, so contacts
    // added for "SMS" are gone when "FAX" runs.
    void init() { QVERIFY(m_db->exec(QStringLiteral("DELETE FROM Rubrica"))); }

    void selectionIsReadInGroupsOf50_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<qsizetype>>("sizes");
        QTest::newRow("50") << 50 << QList<qsizetype>{50};
        // One id past the limit must open a second group of one: neither lost nor squeezed into
        // the first.
        QTest::newRow("51") << 51 << QList<qsizetype>{50, 1};
        QTest::newRow("120") << 120 << QList<qsizetype>{50, 50, 20};
    }

    void selectionIsReadInGroupsOf50()
    {
        QFETCH(int, n);
        QFETCH(QList<qsizetype>, sizes);
        QList<qint64> ids;
        for (int i = 0; i < n; ++i)
            ids << 1000 - i; // selection order, not id order
        QList<qsizetype> got;
        QList<qint64> flat;
        // Sizes alone would not notice swapped or repeated ids, so the groups are also joined
        // again and compared with the input. Ids descend from 1000, which would expose a function
        // that sorts them.
        for (const auto &c : RecipientPicker::chunks(ids)) {
            got << c.size();
            flat << c;
        }
        QCOMPARE(got, sizes);
        QCOMPARE(flat, ids);
    }

    void onlyContactsWithTheKindsDataArePicked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("surnames");
        QTest::newRow("SMS") << "SMS" << QStringList{"Bianchi", "Verdi"};
        QTest::newRow("FAX") << "FAX" << QStringList{"Verdi"};
        // Two contacts with a street have an empty surname, but one empty string is expected: Ugo,
        // who has a first name only, gets no letter, so the entry stands for Rossi Srl, which has
        // a company name.
        QTest::newRow("POSTA") << "POSTA" << QStringList{"", "Verdi"};
        // An unknown kind gives an empty list and still counts as success, since the test checks
        // for an error first.
        QTest::newRow("other kind") << "EMAIL" << QStringList();
    }

    void onlyContactsWithTheKindsDataArePicked()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, surnames);
        QList<qint64> ids;
        ids << add(QStringLiteral("Mario"), QStringLiteral("Bianchi"), QString(""), QStringLiteral("+393330000001"));
        ids << add(QStringLiteral("Anna"), QStringLiteral("Verdi"), QString(""), QStringLiteral("+393330000002"),
                   QStringLiteral("+39021234567"), QStringLiteral("Via Roma 1"), QStringLiteral("L'Aquila"));
        ids << add(QStringLiteral("Luca"), QStringLiteral("Neri"), QString(""), QVariant()); // NULL mobile
        // The mobile is an empty string here and NULL for Neri above; neither may count as a
        // number for SMS.
        ids << add(QStringLiteral("Ugo"), QString(""), QString(""), QString(""), QString(""),
                   QStringLiteral("Via Po 2"), QStringLiteral("Roma")); // name without surname: no letter
        ids << add(QString(""), QString(""), QStringLiteral("Rossi Srl"), QString(""), QString(""),
                   QStringLiteral("Via Po 3"), QStringLiteral("Roma"));
        auto picked = RecipientPicker::pick(*m_db, ids, kind);
        QVERIFY2(picked, qPrintable(picked.error()));
        QStringList got;
        for (const Contact &c : picked.value())
            got << c.cognome;
        // Sorting makes the comparison independent of the order in which contacts are read; an
        // empty surname sorts first, as in the expected lists.
        got.sort();
        QCOMPARE(got, surnames);
    }

    void pickReadsEveryChunk()
    {
        QList<qint64> ids;
        // 120 ids make groups of 50, 50 and 20, so reading just the first would give 50 contacts.
        // All have a mobile, so the SMS filter removes none.
        for (int i = 0; i < 120; ++i)
            ids << add(QStringLiteral("N%1").arg(i), QStringLiteral("C%1").arg(i), QString(""),
                       QStringLiteral("+39333%1").arg(1000000 + i));
        auto picked = RecipientPicker::pick(*m_db, ids, QStringLiteral("SMS"));
        QVERIFY(picked);
        QCOMPARE(picked.value().size(), 120);
    }

    // The picker's list is the address book's list, filled by the page's load:
    // all contacts, the counts of both windows, search, sort and selection.
    void pickerListsSearchesAndSortsLikeTheAddressBook()
    {
        Form1 form;
        QVERIFY(form.startup());
        Database &db = *form.database();
        // The form works on its own database, not m_db, so init() does not clear it and the test
        // empties the table itself.
        QVERIFY(db.exec(QStringLiteral("DELETE FROM Rubrica")));
        auto put = [&db](const QString &nome, const QString &cognome, const QVariant &cell, const QString &citta) {
            db.run(QStringLiteral("INSERT INTO Rubrica (nome, cognome, numerocellulare, citta) VALUES (?,?,?,?)"),
                   {nome, cognome, cell, citta});
            return db.lastInsertId();
        };
        const qint64 rossi = put(QStringLiteral("Mario"), QStringLiteral("Rossi"), QStringLiteral("+393330000001"),
                                 QStringLiteral("Roma"));
        put(QStringLiteral("Anna"), QStringLiteral("D'Amico"), QVariant(), QStringLiteral("L'Aquila"));
        const qint64 promo
            = put(QStringLiteral("Promo"), QStringLiteral("Bianchi"), QStringLiteral("+393330000003"), QString());
        auto *book = form.page<FrameRUBRICA>();
        QVERIFY(book);
        // Set before the picker exists and checked again after its searches: the picker must
        // neither be filtered by this flag nor reset it.
        form.state().isRubricaSearch = true; // the page's own search is not the picker's business

        AggiungiDestinatariDaRubrica picker(form);
        picker.sTipoMessaggio = QStringLiteral("SMS");
        auto *grid = picker.findChild<ContactGridView *>(QStringLiteral("DestinatariDaRubrica_vbalGrid"));
        QVERIFY(grid);
        QCOMPARE(grid, picker.DestinatariDaRubrica_vbalGrid());
        QVERIFY(qobject_cast<ContactListModel *>(grid->model()));
        auto *count = picker.findChild<QLabel *>(QStringLiteral("RUBRICA_NumeroContatti"));
        QCOMPARE(surnames(grid), (QStringList{"Rossi", "D'Amico", "Bianchi"})); // with or without a mobile
        QCOMPARE(count->text(), QStringLiteral("Totale Contatti: 3"));
        QCOMPARE(book->RubricaContactCount(), 3);
        QCOMPARE(book->findChild<QLabel *>(QStringLiteral("RUBRICA_NumeroContatti"))->text(),
                 QStringLiteral("Totale Contatti: 3"));

        auto *box = picker.findChild<QLineEdit *>(QStringLiteral("FRAMERUBRICA_Cerca_tbx"));
        QTest::keyClicks(box, QStringLiteral("ROM"));
        QTest::keyClick(box, Qt::Key_Return);
        // The text is matched anywhere inside a field and in more than one column: the city Roma
        // and the first name Promo both contain "rom".
        QCOMPARE(surnames(grid), (QStringList{"Rossi", "Bianchi"})); // Roma and Promo, any case
        QCOMPARE(count->text(), QStringLiteral("Totale Contatti: 2"));
        QCOMPARE(book->RubricaContactCount(), 2);
        // Both words must match, but in different columns and in any order: the city and the first
        // name. The apostrophe must also pass through the search as ordinary text. This time the
        // button starts the search instead of Return.
        box->setText(QStringLiteral("l'aquila anna"));
        picker.findChild<QPushButton *>(QStringLiteral("findc_btn"))->click();
        QCOMPARE(surnames(grid), QStringList{"D'Amico"});
        QCOMPARE(count->text(), QStringLiteral("Totale Contatti: 1"));
        QVERIFY(form.state().isRubricaSearch);
        QVERIFY(book->rubricaSearchWords().isEmpty());
        box->clear();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(count->text(), QStringLiteral("Totale Contatti: 3"));

        // A heading click sorts, ascending then descending; the selection follows its rows.
        picker.selectContacts({promo, rossi});
        // The click lands 10 pixels inside the Cognome section and halfway down the header. It
        // goes to the viewport because that is the widget of a Qt item view that receives mouse
        // events.
        QHeaderView *header = grid->horizontalHeader();
        const QPoint cognome(header->sectionViewportPosition(ContactListModel::Cognome) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, cognome);
        QCOMPARE(surnames(grid), (QStringList{"Bianchi", "D'Amico", "Rossi"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, cognome);
        // Descending order happens to equal the insertion order seen at the start, so the
        // ascending check before it is what proves that the first click sorted.
        QCOMPARE(surnames(grid), (QStringList{"Rossi", "D'Amico", "Bianchi"}));
        QList<qint64> selected = grid->selectedContactIds();
        // The selection may come back in row order, which sorting has changed. Rossi was inserted
        // before Promo and so has the lower id, hence the expected order.
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, (QList<qint64>{rossi, promo}));

        picker.addSelected();
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QStringList picked;
        for (const Contact &c : picker.picked())
            picked << c.cognome + QLatin1Char(' ') + c.numerocellulare;
        // Both chosen contacts have a mobile, so the SMS kind keeps them and the dialog is
        // accepted without a message.
        picked.sort();
        QCOMPARE(picked, (QStringList{"Bianchi +393330000003", "Rossi +393330000001"}));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void pickerWindowIsFixedReadableAndUncut()
    {
        Form1 form;
        QVERIFY(form.startup());
        AggiungiDestinatariDaRubrica picker(form);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));

        // A fixed border, without minimise and maximise.
        QCOMPARE(picker.minimumSize(), picker.maximumSize());
        QVERIFY(!(picker.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        // The box a column heading is dragged into, with its own hint, above the list.
        auto *grid = picker.DestinatariDaRubrica_vbalGrid();
        QVERIFY(grid->groupBox());
        QVERIFY(grid->groupBox()->isVisible());
        QVERIFY(grid->groupBox()->geometry().bottom() < grid->geometry().top());
        const QList<QLabel *> hints = grid->groupBox()->findChildren<QLabel *>();
        QVERIFY(!hints.isEmpty());
        QCOMPARE(hints.first()->text(),
                 QStringLiteral("Trascina il titolo di una colonna qui per ordinare i contatti"));

        // The count reads at least 4.5:1 against what is behind it.
        auto *count = picker.findChild<QLabel *>(QStringLiteral("RUBRICA_NumeroContatti"));
        // Without a filled background the label would not paint its Window colour, and the ratio
        // below would compare the text with a colour that is not behind it.
        QVERIFY(count->autoFillBackground());
        const double ratio
            = contrast(count->palette().color(QPalette::WindowText), count->palette().color(QPalette::Window));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        QCOMPARE(count->palette().color(QPalette::WindowText), QColor(Qt::white));

        // "Annulla" 1500 twips wide, "Ok" 1050; neither caption cut.
        const QList<std::pair<const char *, int>> buttons{{"Button_Annulla", 100}, {"Button_OK", 70}};
        // At 15 twips per pixel, 1500 / 15 = 100 and 1050 / 15 = 70. The caption must fit its own
        // rectangle, and that rectangle must end within the button.
        for (const auto &[name, width] : buttons) {
            auto *button = picker.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(button);
            QCOMPARE(button->width(), width);
            const QString caption = button->accessibleName();
            QVERIFY(QFontMetrics(Icons::bandButtonFont(caption)).horizontalAdvance(caption)
                    <= Icons::bandButtonCaptionRect(caption).width());
            QVERIFY(Icons::bandButtonCaptionRect(caption).right() <= button->width());
        }

        // The flat band buttons show where the focus is.
        QVERIFY(activateAndWait(&picker));
        auto *ok = picker.findChild<QPushButton *>(QStringLiteral("Button_OK"));
        auto *cancel = picker.findChild<QPushButton *>(QStringLiteral("Button_Annulla"));
        // A widget has focus only while its window is active, hence the activation first. Focus
        // can arrive later through the event loop, so QTRY_VERIFY polls before each picture is
        // taken; grabbing at once could catch the old state.
        ok->setFocus();
        QTRY_VERIFY(ok->hasFocus());
        const QImage focused = ok->grab().toImage();
        cancel->setFocus();
        QTRY_VERIFY(!ok->hasFocus());
        const QImage unfocused = ok->grab().toImage();
        QVERIFY(focused != unfocused);
    }

    void okWithoutASelectionKeepsThePickerOpen()
    {
        Form1 form;
        QVERIFY(form.startup());
        // Inserted before the picker is built, so there is a contact to choose and the message is
        // due to the missing selection, not to an empty list.
        QVERIFY(form.database()->run(QStringLiteral("INSERT INTO Rubrica (nome, numerocellulare) VALUES (?, ?)"),
                                     {QStringLiteral("Ugo"), QStringLiteral("+393330000009")}));
        AggiungiDestinatariDaRubrica picker(form);
        picker.sTipoMessaggio = QStringLiteral("SMS");
        picker.show();
        // Recorded messages are cleared before each click on Ok, so a count of 1 means this click
        // alone raised one.
        MessageBox::clear();
        picker.findChild<QPushButton *>(QStringLiteral("Button_OK"))->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("Seleziona almeno un destinatario"));
        QVERIFY(picker.isVisible());
        QVERIFY(picker.picked().isEmpty());
        // A current row without any selected row counts the same.
        picker.selectContacts({form.database()->lastInsertId()});
        // clearSelection() leaves the current index where it was, so code that took the current
        // row as the choice would accept Ugo here. His id is still the last one inserted.
        picker.DestinatariDaRubrica_vbalGrid()->clearSelection();
        MessageBox::clear();
        picker.findChild<QPushButton *>(QStringLiteral("Button_OK"))->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        picker.findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->click();
        QVERIFY(!picker.isVisible());
        // Rejected is also the result a QDialog starts with, so the hidden window checked above is
        // what shows that Annulla closed it.
        QCOMPARE(picker.result(), int(QDialog::Rejected));
    }
};

REVO_TEST_MAIN(PickerTest)
#include "tst_picker.moc"
