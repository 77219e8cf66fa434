/*
 * Drives the fax and letter pages inside a real main window: clicks and keys go to widgets found
 * by object name, and the outcome is read from the pages' models, the recorded message boxes and
 * the database rows. File dialogs, menus, questions and the program's own dialogs come up inside
 * the click that causes them, so their answers have to be queued, or a driver installed, before
 * that click. The tests share one window and one database. init() empties the tables and the
 * records and goes to HOME, but a page can still carry something over, such as the last postage
 * chosen.
 */
#include "MainWindowFixture.h"
#include "OpenedUrls.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestRows.h"
#include "WhenShown.h"

#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "app/ui/Form1.h"
#include "archive/ui/ReopenMessage.h"
#include "common/DateCodes.h"
#include "common/ui/MessageBox.h"
#include "compose/PostalRecipientsXml.h"
#include "compose/ui/AttachmentList.h"
#include "compose/ui/FrameFAX.h"
#include "compose/ui/FramePOSTA.h"
#include "compose/ui/FrameSMS.h"
#include "compose/ui/InviaPOSTA_AddDestinatari_Dialog.h"
#include "compose/ui/NumberRecipientGrid.h"
#include "compose/ui/PostalRecipientModel.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

class FaxLetterPagesTest : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    QTemporaryDir m_dir;
    // A small file that initTestCase creates. The tests attach it again and again, so none of them
    // may remove it from disk.
    QString m_file;

    Database &db() { return *m_main->database(); }
    FrameFAX *fax() { return m_main.page<FrameFAX>(); }
    FramePOSTA *posta() { return m_main.page<FramePOSTA>(); }
    int queueCount() { return db().scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare")).value().toInt(); }

    // Finds a widget by type and object name. A missing one stops the whole program through
    // qFatal: QVERIFY ends with a plain return and cannot be used in a function that returns a
    // value, and a null result would only crash later at the caller.
    template <typename T> static T *child(QObject *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    // Adds a contact in which just the first name, the fax number and the postcode vary. The tests
    // leave the number or the postcode empty to get a contact that the fax page or the letter page
    // has to pass over.
    qint64 addContact(const QString &nome, const QString &fax, const QString &cap)
    {
        // The check sits in a lambda because QVERIFY returns without a value. If the insert fails,
        // the failure is recorded but the function still goes on to lastInsertId(), which then
        // does not belong to this contact.
        [&] {
            QVERIFY(db().run(QStringLiteral(
                                 "INSERT INTO Rubrica (nome, cognome, numerofax, indirizzo, cap, citta, provincia, "
                                 "stato) VALUES (?, 'Rossi', ?, 'Via Roma 1', ?, 'Roma', 'RM', 'Italia')"),
                             {nome, fax, cap}));
        }();
        return db().lastInsertId();
    }

    // Every row of a table, column by column, NULL written as "<null>".
    QList<QMap<QString, QString>> tableRows(const char *table)
    {
        QList<QMap<QString, QString>> rows;
        // Sorting by ID gives each row a fixed place, so two snapshots can be compared as a whole
        // and new rows looked up by position. The table name is pasted into the SQL, as a name
        // cannot be bound.
        auto stmt = db().prepare(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
        Statement &s = stmt.value();
        while (s.next()) {
            QMap<QString, QString> r;
            for (int c = 0; c < s.columnCount(); ++c)
                r.insert(s.columnName(c), s.isNull(c) ? QStringLiteral("<null>") : s.text(c));
            rows << r;
        }
        return rows;
    }

    // Builds Nome0, Nome1 and so on, with a street number to match. The state and the contact id
    // stay empty. PostalRecipient lists the state before the town, so take care with the order
    // when adding values.
    static QList<PostalRecipient> postalRecipients(int count)
    {
        QList<PostalRecipient> list;
        for (int i = 0; i < count; ++i)
            list << PostalRecipient{QStringLiteral("Nome%1").arg(i),
                                    QStringLiteral("Rossi"),
                                    QString(),
                                    QStringLiteral("Via Roma %1").arg(i),
                                    QStringLiteral("00100"),
                                    QString(),
                                    QStringLiteral("Roma"),
                                    QStringLiteral("RM"),
                                    QString()};
        return list;
    }

    // A stored fax or letter of `count` recipients in `table`, as the pages
    // write them (one row, whatever its size: the reopening takes it whole).
    qint64 storedMessage(const char *table, const QString &kind, int count)
    {
        // The numbers differ in their last digits and have the same length: +39021000000,
        // +39021000001 and so on.
        QStringList numbers;
        for (int i = 0; i < count; ++i)
            numbers << QStringLiteral("+3902%1").arg(1000000 + i);
        // IDUtente holds one entry per recipient, joined by semicolons, so a count of 3 gives
        // 0;0;0. The tests on long messages count these entries to see how many recipients went
        // into a row.
        Values v{{"tipomessaggio", kind},
                 {"IDUtente", QStringList(count, QStringLiteral("0")).join(QLatin1Char(';'))},
                 {"DeliveryTime", "17/12/2030 10:30:00"}};
        if (kind == QLatin1String("FAX")) {
            v.insert("FAXdestinatario", numbers.join(QLatin1Char(';')));
            v.insert("FAXelencofiles", m_file);
        } else {
            v.insert("POSTAxmlDestinatari", PostalRecipientsXml::build(postalRecipients(count)));
            v.insert("POSTAFileNamesStr", m_file);
            // This old sender differs from the one in storeSender() in everything but the state,
            // so a test can tell whether a letter was sent with its own sender or with the stored
            // one.
            v.insert("POSTAmittenteLettera", "Vecchio");
            v.insert("POSTAindirizzoMitLettera", "Via Vecchia 1");
            v.insert("POSTAcapMitLettera", "10100");
            v.insert("POSTAcittaMitLettera", "Torino");
            v.insert("POSTAprovinciaMitLettera", "TO");
            v.insert("POSTAstatoMitLettera", "Italia");
            v.insert("POSTATestoLettera", "Gentile cliente");
            v.insert("POSTAcolori", "NO");
            v.insert("POSTAfronteRetro", "NO");
        }
        // Rows of the archive also carry the sending time and the outcome. The sending time is
        // written year first, unlike DeliveryTime, which starts with the day.
        if (QLatin1String(table) == QLatin1String("MessaggiInviati")) {
            v.insert("dtinvio", "2030/12/17 10:30:05");
            v.insert("risultato", "OK");
        }
        return insertRow(db(), QLatin1String(table), v);
    }

    void storeSender()
    {
        QVERIFY(db().run(
            QStringLiteral("INSERT INTO DatiAmministratore (Mittente, Indirizzo, cap, citta, provincia, stato) "
                           "VALUES ('Rossi', 'Via Roma 1', '00100', 'Roma', 'RM', 'Italia')")));
    }

    // Releases on the list's cell, as a click gives them.
    static void clickCell(QTableView *grid, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        // The click goes to the middle of the cell and is sent to the viewport, because that is
        // the widget in which an item view receives its mouse events. The row has to be scrolled
        // into view.
        const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mouseClick(grid->viewport(), button, {}, at);
    }

    // Fills the postal-recipient dialog each time it is up, then presses its
    // Ok; `afterOk` then sees the dialog.
    [[nodiscard]] static std::unique_ptr<ShownWindowDriver> answerDialog(const QStringList &values, bool store,
                                                                         std::function<void(QWidget *)> afterOk = {})
    {
        // The driver acts for as long as the caller holds it, which is why the result must not be
        // discarded. Install it before the action that opens the dialog.
        return whenShown<InviaPOSTA_AddDestinatari_Dialog>(
            QStringLiteral("InviaPOSTA_AddDestinatari_Dialog"), [values, store, afterOk](QWidget *dialog) {
                // The values are given in this order, with the state last, which is not the order
                // of PostalRecipient. value(i) gives an empty string beyond the end of the list,
                // so a short list leaves the remaining boxes untouched.
                const char *names[]
                    = {"DestinatarioNome_tbx",      "DestinatarioCognome_tbx", "DestinatarioRagioneSociale_tbx",
                       "DestinatarioIndirizzo_tbx", "DestinatarioCap_tbx",     "DestinatarioCitta_tbx",
                       "DestinatarioProvincia_tbx", "DestinatarioStato_tbx"};
                for (int i = 0; i < 8; ++i)
                    QTest::keyClicks(child<QLineEdit>(dialog, names[i]), values.value(i));
                child<QCheckBox>(dialog, "DestinatarioInserisciInRubrica_cbx")->setChecked(store);
                child<QPushButton>(dialog, "Button_OK")->click();
                // By now the click on Ok has been handled, so the callback can see whether the
                // dialog closed or stayed open.
                if (afterOk)
                    afterOk(dialog);
            });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_main.start());
        m_main->show();
        m_file = m_dir.filePath(QStringLiteral("documento.pdf"));
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pdf");
        Launcher::setTestMode(true);
    }

    void cleanupTestCase() { Launcher::setTestMode(false); }

    // Runs before each test and before each data row. Answers and records left by an earlier test
    // would otherwise reach the next one, and a failed test may have left isResending set.
    void init()
    {
        MessageBox::clear();
        PopupMenu::clear();
        cCommonDialog::clearTestState();
        Launcher::recorded().clear();
        m_main->state().isResending = false;
        // True is the normal state, in which the attachment menu may remove a row. A test that
        // switches it off relies on this line to bring it back for the next.
        m_main->state().DoNotRemoveAttachments = true;
        QVERIFY(emptyTables(db(), {"MessaggiDaInviare", "MessaggiInviati", "Rubrica", "DatiAmministratore"}));
        // Going to HOME leaves the page on which the last test ended, and leaving is what clears
        // the fax page.
        m_main->MostraFrame(QStringLiteral("HOME"));
    }

    void attachActionAsksForOneExistingFile()
    {
        m_main->MostraFrame(QStringLiteral("FAX"));
        AttachmentList *list = fax()->attachmentList();
        // An empty answer stands for a cancelled dialog. The request is still recorded, so its
        // title, flags and filter can be checked although no file was added.
        cCommonDialog::queueAnswer(QString());
        child<QPushButton>(fax(), "FAX_addfile_btn")->click();
        QCOMPARE(list->count(), 0);
        QCOMPARE(cCommonDialog::requests().size(), 1);
        const cCommonDialog::Request asked = cCommonDialog::requests().first();
        QCOMPARE(asked.title, QStringLiteral("Scegliere il file da allegare"));
        QCOMPARE(asked.flags, 6148);
        QCOMPARE(asked.filterIndex, 1);
        QCOMPARE(asked.filter.size(), 431);

        // Queued answers are used up in order, one for each dialog. The same file chosen twice
        // gives two rows, so the list does not drop duplicates.
        cCommonDialog::queueAnswer(m_file);
        cCommonDialog::queueAnswer(m_file);
        fax()->AggiungiAllegatoFAX();
        fax()->AggiungiAllegatoFAX();
        QCOMPARE(list->paths(), (QStringList{m_file, m_file}));
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome File"));

        // The file is refused by its path alone: it does not exist on disk, and the message speaks
        // of the semicolon. The two rows already in the list stay as they are.
        const QString semicolon = m_dir.filePath(QStringLiteral("a;b.pdf"));
        cCommonDialog::queueAnswer(semicolon);
        fax()->AggiungiAllegatoFAX();
        QCOMPARE(list->count(), 2);
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Errore"));
        QCOMPARE(MessageBox::shown().last().icon, MessageBox::Critical);
        QCOMPARE(MessageBox::shown().last().text,
                 QStringLiteral("Il file ") + semicolon
                     + QStringLiteral(" non può essere allegato: il percorso contiene un punto e virgola."));
    }

    void attachmentRowsOpenOnTheSecondClickAndGoByTheMenu()
    {
        m_main->MostraFrame(QStringLiteral("FAX"));
        AttachmentList *list = fax()->attachmentList();
        const QString vanished = m_dir.filePath(QStringLiteral("sparito.pdf"));
        list->setPaths({m_file, vanished});

        // A row opens on the second click in succession. The clicks on rows 0, 1 and 0 never fall
        // twice running on the same row, so nothing opens; the fourth falls on row 0 again and
        // opens the file.
        clickCell(list, 0);
        clickCell(list, 1); // another row: the count starts again
        clickCell(list, 0);
        QVERIFY(openedUrls().isEmpty());
        clickCell(list, 0);
        QCOMPARE(openedUrls(), QList<QUrl>{QUrl::fromLocalFile(m_file)});

        // The vanished file takes its two clicks like any other row, and its absence is noticed
        // only when it should open.
        clickCell(list, 1);
        clickCell(list, 1);
        QCOMPARE(MessageBox::shown().last().text,
                 QStringLiteral("Il file ") + vanished + QStringLiteral(" Non esiste, impossibile aprirlo"));
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Errore"));

        // A fax reopened from the sent archive keeps its documents.
        m_main->state().DoNotRemoveAttachments = false;
        clickCell(list, 1, Qt::RightButton);
        QVERIFY(PopupMenu::shown().isEmpty());

        m_main->state().DoNotRemoveAttachments = true;
        // The menu and the question that follows it both come up inside the right click, so both
        // answers are set beforehand.
        PopupMenu::preChoose(QStringLiteral("EliminaAllegato"));
        MessageBox::preAnswer(QMessageBox::Yes);
        clickCell(list, 1, Qt::RightButton);
        QCOMPARE(PopupMenu::shown().size(), 1);
        QCOMPARE(PopupMenu::shown().first().captions, QStringList{QStringLiteral("&Elimina Allegato")});
        QCOMPARE(list->paths(), QStringList{m_file});
        // Removing an attachment takes away the row in the list and leaves the document where it
        // is.
        QVERIFY(QFile::exists(m_file));
    }

    void faxRoadEndsOnTheQueuePage()
    {
        m_main->MostraFrame(QStringLiteral("FAX"));
        // Nothing has been entered yet, and the page reports both faults in one box instead of
        // stopping at the first.
        child<QPushButton>(fax(), "InviaFAX_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().last().text,
                 QStringLiteral("Errore:\r\n\r\n- E' necessario specificare almeno un destinatario.\r\n\r\n"
                                "- E' necessario allegare almeno un file."));

        child<QPushButton>(fax(), "Add_user_FAX")->click();
        QLineEdit *editor = child<QLineEdit>(fax(), "Invia_FAX_tbx");
        // The number is typed without a country prefix. The row in the queue must hold it with +39
        // in front, so 021234567 becomes +39021234567. Return ends the editing and hands the
        // number to the grid.
        QTest::keyClicks(editor, QStringLiteral("021234567"));
        QTest::keyClick(editor, Qt::Key_Return);
        cCommonDialog::queueAnswer(m_file);
        child<QPushButton>(fax(), "FAX_addfile_btn")->click();
        MessageBox::clear();
        child<QPushButton>(fax(), "InviaFAX_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("Messaggi accodati per l'invio."));
        QCOMPARE(m_main->currentPage()->key(), QStringLiteral("USCITA"));
        auto row
            = db().prepare(QStringLiteral("SELECT FAXdestinatario, FAXelencofiles, IDUtente FROM MessaggiDaInviare"));
        QVERIFY(row.value().next());
        QCOMPARE(row.value().text(0), QStringLiteral("+39021234567"));
        QCOMPARE(row.value().text(1), m_file);
        // A typed number belongs to no contact and is stored with 0 as its id.
        QCOMPARE(row.value().text(2), QStringLiteral("0"));
    }

    void faxPreparationKeepsTheTimeUntilLeavingAndLoadsHandedOverContacts()
    {
        const qint64 withFax
            = addContact(QStringLiteral("Anna"), QStringLiteral("+39021111111"), QStringLiteral("00100"));
        const qint64 noFax = addContact(QStringLiteral("Bruno"), QString(), QStringLiteral("00100"));
        m_main->MostraFrame(QStringLiteral("FAX"));
        QLineEdit *box = child<QLineEdit>(fax(), "Invia_FAX_deliveryTime_tbx");
        box->setText(QStringLiteral("01/01/2030 10:00:00"));
        // The fax page is already up when the contacts are handed over. Showing it again does not
        // count as leaving, so the delivery time stays while the contacts are loaded. Bruno has no
        // fax number and is passed over, which leaves one row.
        m_main->handOverContacts({withFax, noFax}, QStringLiteral("FAX"));
        m_main->MostraFrame(QStringLiteral("FAX"));
        QCOMPARE(box->text(), QStringLiteral("01/01/2030 10:00:00"));
        QCOMPARE(fax()->InviaFAX_destinatari_vbalGrid()->recipientModel()->rowCount(), 1);
        QCOMPARE(fax()->InviaFAX_destinatari_vbalGrid()->recipientModel()->recipient(0).number,
                 QStringLiteral("+39021111111"));
        // Handed-over contacts are used once. If they stayed in the list, the next showing of the
        // page would add them again.
        QVERIFY(m_main->handedOverContacts().isEmpty());
        m_main->MostraFrame(QStringLiteral("USCITA"));
        // Moving to another page does count as leaving: the box is emptied, and the next showing
        // brings neither the old time nor the old recipients back.
        QVERIFY(box->text().isEmpty());
        m_main->MostraFrame(QStringLiteral("FAX"));
        QVERIFY(box->text() != QStringLiteral("01/01/2030 10:00:00"));
        QCOMPARE(fax()->InviaFAX_destinatari_vbalGrid()->recipientModel()->rowCount(), 0);
    }

    void faxContactPickedTwiceStandsTwice()
    {
        const qint64 id = addContact(QStringLiteral("Anna"), QStringLiteral("+39021111111"), QStringLiteral("00100"));
        const qint64 noFax = addContact(QStringLiteral("Bruno"), QString(), QStringLiteral("00100"));
        m_main->MostraFrame(QStringLiteral("FAX"));
        // The driver stays in place for both clicks and picks the same two contacts each time.
        const auto picking
            = whenShown<AggiungiDestinatariDaRubrica>(QStringLiteral("AggiungiDestinatariDaRubrica"),
                                                      [&](AggiungiDestinatariDaRubrica *picker) {
                                                          picker->selectContacts({id, noFax});
                                                          child<QPushButton>(picker, "Button_OK")->click();
                                                      });
        // A typed row left without a number goes when contacts are picked.
        fax()->InviaFAX_destinatari_vbalGrid()->recipientModel()->append({});
        child<QPushButton>(fax(), "FAX_rubrica_btn")->click();
        child<QPushButton>(fax(), "FAX_rubrica_btn")->click();
        NumberRecipientModel *model = fax()->InviaFAX_destinatari_vbalGrid()->recipientModel();
        // Two picks of Anna make two rows, since a contact already in the grid is not held back.
        // Bruno, who has no number, and the blank row added before the picks are not among them.
        QCOMPARE(model->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(model->recipient(row).id, QString::number(id));
            // The name is put together with the surname first, although the contact was entered
            // with the first name first.
            QCOMPARE(model->recipient(row).name, QStringLiteral("Rossi Anna"));
            QCOMPARE(model->recipient(row).number, QStringLiteral("+39021111111"));
        }
    }

    void letterLoadsHandedOverContactsInBatches()
    {
        QList<qint64> ids;
        // The contacts are read 50 at a time, so 120 of them make two full queries and a last one
        // of 20.
        for (int i = 0; i < 120; ++i)
            ids << addContact(QStringLiteral("N%1").arg(i), QString(), QStringLiteral("00100"));
        // The progress bar belongs to the address book page, although the contacts are loaded into
        // the letter page. It must be hidden again once the loading is over.
        auto *bar = m_main->page(QStringLiteral("RUBRICA"))
                        ->findChild<QProgressBar *>(QStringLiteral("ImportazioneDaRubricaWindowsProgressBar"));
        QVERIFY(bar);
        m_main->handOverContacts(ids, QStringLiteral("POSTA"));
        m_main->MostraFrame(QStringLiteral("POSTA"));
        QCOMPARE(posta()->recipientModel()->rowCount(), 120);
        QCOMPARE(bar->maximum(), 120);
        QCOMPARE(bar->value(), 120);
        QCOMPARE(bar->format(), QStringLiteral("Caricamento indirizzi di Posta - 100%"));
        QVERIFY(bar->isHidden());
        // Across the three queries every contact comes once, those at the
        // edges of a query (the 51st, the 101st) included.
        QList<qint64> loaded;
        for (const PostalRecipient &r : posta()->recipientModel()->recipients())
            loaded << r.id.toLongLong();
        // The check is for completeness, not for the order of the rows. ids was filled in the
        // order of insertion, so it is already ascending and only the loaded list needs sorting.
        std::sort(loaded.begin(), loaded.end());
        QCOMPARE(loaded, ids);

        // The grid's menu removes only the selected row, after Yes.
        QTableView *grid = posta()->InviaPOSTA_Destinatari_vbagrid();
        // The row is made current first, as the menu acts on the selection. The first round
        // answers No and must leave all 120 rows in place.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        PopupMenu::preChoose(QStringLiteral("CancellaContatti"));
        MessageBox::preAnswer(QMessageBox::No);
        clickCell(grid, 1, Qt::RightButton);
        QCOMPARE(posta()->recipientModel()->rowCount(), 120);
        PopupMenu::preChoose(QStringLiteral("CancellaContatti"));
        MessageBox::preAnswer(QMessageBox::Yes);
        clickCell(grid, 1, Qt::RightButton);
        QCOMPARE(posta()->recipientModel()->rowCount(), 119);
        // N1 stood in row 1. With it gone, N2 has moved up into its place, which shows that the
        // right row was taken.
        QCOMPARE(posta()->recipientModel()->recipients().at(1).nome, QStringLiteral("N2"));
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Richiesta Conferma Cancellazione"));
        QCOMPARE(PopupMenu::shown().last().captions.last(), QStringLiteral("&Elimina"));
    }

    void storedFaxFillsThePageAndIsRewritten()
    {
        m_main->MostraFrame(QStringLiteral("FAX"));
        fax()->AggiungiAllegatoFAX(); // cancelled: nothing
        // The row starts with a number that is plainly not one, so the rewriting below can be seen
        // in the same column.
        QVERIFY(db().run(
            QStringLiteral("INSERT INTO MessaggiDaInviare (tipomessaggio, FAXdestinatario) VALUES ('FAX', 'x')")));
        const QString id = QString::number(db().lastInsertId());
        StoredFax stored;
        stored.ref = {id, StoredOrigin::Queue, QStringLiteral("02/02/2030 08:30:00")};
        stored.recipients = {{QString(), QString(), QStringLiteral("+39021234567")}};
        stored.attachments = {m_file};
        // The page is filled first and shown afterwards. Showing it must keep what was loaded and
        // not start an empty fax.
        fax()->loadStored(stored);
        m_main->MostraFrame(QStringLiteral("FAX"));
        // The page keeps the ID of the queue row in this label. For a message from the queue the
        // stored delivery time also returns to its box, unlike one from the archive.
        QCOMPARE(child<QLabel>(fax(), "InviaFAX_IDmsgInUscita_lbl")->text(), id);
        QCOMPARE(fax()->attachmentList()->paths(), QStringList{m_file});
        QCOMPARE(child<QLineEdit>(fax(), "Invia_FAX_deliveryTime_tbx")->text(), QStringLiteral("02/02/2030 08:30:00"));
        child<QPushButton>(fax(), "InviaFAX_Invio_btn")->click();
        // Sending an edited fax writes over its own row: the count stays at 1 and the dummy number
        // is gone.
        QCOMPARE(queueCount(), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT FAXdestinatario FROM MessaggiDaInviare WHERE ID = ?"), {id})
                     .value()
                     .toString(),
                 QStringLiteral("+39021234567"));
    }

    void sentMessagesReopenWithTheirSendingTime()
    {
        auto *sms = m_main.page<FrameSMS>();
        StoredSms stored;
        // A message from the archive has already gone out, so its time appears in the heading as a
        // note and is not put into the delivery box.
        stored.ref = {QStringLiteral("5"), StoredOrigin::Archive, QStringLiteral("03/03/2026 12:15:00")};
        stored.recipients = {{QStringLiteral("3"), QStringLiteral("Rossi Mario"), QStringLiteral("+393391234567")}};
        stored.sender = QStringLiteral("Calvento");
        stored.text = QStringLiteral("Ciao");
        stored.kindText = QStringLiteral("SMS Normal");
        sms->loadStored(stored);
        m_main->MostraFrame(QStringLiteral("SMS"));
        QCOMPARE(child<QLabel>(sms, "Intestazioni_4")->text(),
                 QStringLiteral("Data spedizione (Già inviato il 03/03/2026 alle ore 12:15:00)"));
        QCOMPARE(child<QLineEdit>(sms, "InviaSMS_Mittente_tbx")->text(), QStringLiteral("Calvento"));
        QCOMPARE(child<QComboBox>(sms, "InviaSMS_TipoMessaggio_combo")->currentText(), QStringLiteral("SMS Normal"));
        QVERIFY(child<QLineEdit>(sms, "Invia_SMS_deliveryTime_tbx")->text() != stored.ref.deliveryTime);

        StoredLetter letter;
        // This time has a date but no hour, and the heading then leaves out the words for the
        // hour: "Già inviato il 04/04/2026".
        letter.ref = {QStringLiteral("6"), StoredOrigin::Archive, QStringLiteral("04/04/2026")};
        letter.recipients = *PostalRecipientsXml::read(QStringLiteral(
            "<destinatari><destinatario><nome>Anna</nome><cognome>Verdi</cognome></destinatario></destinatari>"));
        // Box limits are for typing: a stored province longer than two letters loads whole.
        letter.sender = {QStringLiteral("Bianchi"), QStringLiteral("Via Po 2"), QStringLiteral("10100"),
                         QStringLiteral("Torino"),  QStringLiteral("Torino"),   QStringLiteral("Italia")};
        letter.text = QStringLiteral("riga\r\nriga");
        letter.kindText = QStringLiteral("Raccomandata");
        letter.colour = true;
        // No stored sender: the letter's own stays in the boxes.
        posta()->loadStored(letter);
        m_main->MostraFrame(QStringLiteral("POSTA"));
        QCOMPARE(child<QLineEdit>(posta(), "InviaPOSTA_Mittente_tbx")->text(), QStringLiteral("Bianchi"));
        QCOMPARE(child<QLineEdit>(posta(), "InviaPOSTA_Provincia_tbx")->text(), QStringLiteral("Torino"));
        // A stored sender stands over it, box by box, at every showing.
        QVERIFY(db().run(
            QStringLiteral("INSERT INTO DatiAmministratore (Mittente, Indirizzo, cap, citta, provincia, stato) "
                           "VALUES ('Altro', 'Corso Italia 3', '20100', 'Milano', 'Milano', 'Italia')")));
        // The same letter is loaded a second time, now with a stored sender in the database. Its
        // province, Milano, is longer than two letters as well and must also arrive whole.
        posta()->loadStored(letter);
        m_main->MostraFrame(QStringLiteral("POSTA"));
        QCOMPARE(child<QLineEdit>(posta(), "InviaPOSTA_Mittente_tbx")->text(), QStringLiteral("Altro"));
        QCOMPARE(child<QLineEdit>(posta(), "InviaPOSTA_Indirizzo_tbx")->text(), QStringLiteral("Corso Italia 3"));
        QCOMPARE(child<QLineEdit>(posta(), "InviaPOSTA_Provincia_tbx")->text(), QStringLiteral("Milano"));
        QCOMPARE(child<QLabel>(posta(), "Label3_11")->text(),
                 QStringLiteral("Data spedizione/elaborazione(Già inviato il 04/04/2026)"));
        QCOMPARE(posta()->letterText(), QStringLiteral("riga\r\nriga"));
        QCOMPARE(child<QComboBox>(posta(), "InviaPOSTA_coloriBn_OPT")->currentText(), QStringLiteral("A Colori"));
        // The letter above sets colour but says nothing about the sides, so this box shows the
        // single-sided choice.
        QCOMPARE(child<QComboBox>(posta(), "InviaPOSTA_fronteRetro_OPT")->currentText(), QStringLiteral("Solo Fronte"));
        QCOMPARE(posta()->recipientModel()->recipients().first().cognome, QStringLiteral("Verdi"));
    }

    void letterPreparationLoadsFullAddressesOnly()
    {
        // Anna and Carla have a full address, while Bruno lacks the postcode and is left out.
        // Carla therefore stands in row 1, straight after Anna.
        const qint64 a = addContact(QStringLiteral("Anna"), QString(), QStringLiteral("00100"));
        const qint64 b = addContact(QStringLiteral("Bruno"), QString(), QString());
        const qint64 c = addContact(QStringLiteral("Carla"), QString(), QStringLiteral("20100"));
        QVERIFY(db().run(
            QStringLiteral("INSERT INTO DatiAmministratore (Mittente, Indirizzo, cap, citta, provincia, stato) "
                           "VALUES ('Rossi', 'Via Roma 1', '00100', 'Roma', 'RM', 'Italia')")));
        m_main->handOverContacts({a, b, c}, QStringLiteral("POSTA"));
        m_main->MostraFrame(QStringLiteral("POSTA"));
        QCOMPARE(posta()->recipientModel()->rowCount(), 2);
        QCOMPARE(posta()->recipientModel()->recipients().at(1).id, QString::number(c));
        QCOMPARE(child<QLineEdit>(posta(), "InviaPOSTA_Mittente_tbx")->text(), QStringLiteral("Rossi"));
        QCOMPARE(child<QComboBox>(posta(), "InviaPOSTA_coloriBn_OPT")->currentText(), QStringLiteral("Bianco e nero"));

        QPlainTextEdit *text = child<QPlainTextEdit>(posta(), "InviaPOSTA_TestoPP_txb");
        // The text may have 3200 characters. The two letters count as 2 and Return as another 2,
        // since a line break is stored as CR LF, which leaves 3196.
        QTest::keyClicks(text, QStringLiteral("ab"));
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(child<QLabel>(posta(), "InvioPOSTA_TestoCharRimanenti_lbl")->text(),
                 QStringLiteral("Caratteri disponibili: 3196"));
    }

    void postalDialogChecksStoresAndCancels()
    {
        m_main->MostraFrame(QStringLiteral("POSTA"));
        // An identical older contact: the new row names the contact just stored.
        const qint64 older = addContact(QStringLiteral("Mario"), QString(), QStringLiteral("00100"));
        // With this change the older contact has the same data as the one the dialog is about to
        // store. A search by name and address could then return the wrong ID. The doubled
        // apostrophe is the SQL way to write D'Angelo.
        QVERIFY(db().run(QStringLiteral("UPDATE Rubrica SET numerofax = NULL, cognome = 'D''Angelo' WHERE ID = ?"),
                         {older}));
        auto answering = answerDialog({QStringLiteral("Mario"), QStringLiteral("D'Angelo"), QString(),
                                       QStringLiteral("Via Roma 1"), QStringLiteral("00100"), QStringLiteral("Roma"),
                                       QStringLiteral("RM"), QStringLiteral("Italia")},
                                      true);
        posta()->AggiungiDestinatarioPOSTA();
        // The first driver has to go before the next is installed. Both wait for the same dialog,
        // and the old one would fill it in and press Ok.
        answering.reset();
        QCOMPARE(posta()->recipientModel()->rowCount(), 1);
        const PostalRecipient added = posta()->recipientModel()->recipients().first();
        QCOMPARE(added.cognome, QStringLiteral("D'Angelo"));
        QCOMPARE(added.stato, QStringLiteral("Italia"));
        // Two checks on the same point: the ID is not that of the older twin, and it is the
        // highest in the table, so it belongs to the contact just inserted.
        QVERIFY(added.id != QString::number(older));
        QCOMPARE(db().scalar(QStringLiteral("SELECT max(ID) FROM Rubrica")).value().toString(), added.id);

        // Enter in the Cap box is the Ok; the incomplete recipient stays in the dialog.
        answering = whenShown<QWidget>(QStringLiteral("InviaPOSTA_AddDestinatari_Dialog"), [](QWidget *dialog) {
            QLineEdit *cap = child<QLineEdit>(dialog, "DestinatarioCap_tbx");
            // Six digits are typed and the box accepts five of them.
            QTest::keyClicks(cap, QStringLiteral("123456"));
            QCOMPARE(cap->text(), QStringLiteral("12345"));
            QTest::keyClick(cap, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            // The dialog is still open after the refused Return and has to be closed here, because
            // AggiungiDestinatarioPOSTA() does not come back before that.
            child<QPushButton>(dialog, "Button_Annulla")->click();
        });
        MessageBox::clear();
        posta()->AggiungiDestinatarioPOSTA();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown().first().text.startsWith(QStringLiteral("Errore:\r\n\r\nIl NOME non è valido.")));
        QCOMPARE(posta()->recipientModel()->rowCount(), 1);
    }

    void postalDialogKeepsItsRecipientWhenTheContactCannotBeStored()
    {
        m_main->MostraFrame(QStringLiteral("POSTA"));
        // The trigger makes the database itself refuse the contact with a known text, which can be
        // looked for in the message shown. As a temporary trigger it belongs to this connection
        // and is not written to the database file.
        QVERIFY(db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse_contact BEFORE INSERT ON Rubrica "
                                         "BEGIN SELECT RAISE(ABORT, 'rubrica bloccata'); END")));
        bool stayedOpen = false;
        const auto answering = answerDialog({QStringLiteral("Mario"), QStringLiteral("Rossi"), QString(),
                                             QStringLiteral("Via Roma 1"), QStringLiteral("00100"),
                                             QStringLiteral("Roma"), QStringLiteral("RM"), QStringLiteral("Italia")},
                                            true, [&stayedOpen](QWidget *dialog) {
                                                // The state of the dialog is noted and checked
                                                // later. A failed QVERIFY in this callback would
                                                // return before the click on Annulla and leave the
                                                // dialog open.
                                                stayedOpen = dialog && dialog->isVisible();
                                                if (dialog)
                                                    child<QPushButton>(dialog, "Button_Annulla")->click();
                                            });
        posta()->AggiungiDestinatarioPOSTA();
        // Dropped before the checks that follow. If one of them ended the test first, the trigger
        // would go on refusing contacts in the tests after this one.
        QVERIFY(db().exec(QStringLiteral("DROP TRIGGER temp.refuse_contact")));
        QVERIFY(stayedOpen);
        QVERIFY(MessageBox::shown().last().text.contains(QStringLiteral("rubrica bloccata")));
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Operazione non eseguita"));
        // The recipient reaches neither the letter nor the address book: when the contact cannot
        // be stored, the dialog holds on to it until the user decides.
        QCOMPARE(posta()->recipientModel()->rowCount(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toInt(), 0);
    }

    void letterRoadQueuesAndKeepsTheSender()
    {
        m_main->MostraFrame(QStringLiteral("POSTA"));
        // The postage keeps its last choice between letters: start without one.
        child<QComboBox>(posta(), "InviaPOSTA_TipoLettera_Cbox")->setCurrentIndex(-1);
        // A company name is enough, with first name and surname left empty. The contact is not to
        // be stored, so the recipient ends up with 0 in IDUtente.
        const auto answering = answerDialog({QString(), QString(), QStringLiteral("B&B Srl"),
                                             QStringLiteral("Via <Centro> 5"), QStringLiteral("00100"),
                                             QStringLiteral("Roma"), QStringLiteral("RM"), QStringLiteral("Italia")},
                                            false);
        child<QPushButton>(posta(), "POSTA_adddest_btn")->click();
        // Boxes and values belong together by position, so keep the two lists in step.
        const char *boxes[] = {"InviaPOSTA_Mittente_tbx", "InviaPOSTA_Indirizzo_tbx", "InviaPOSTA_Cap_tbx",
                               "InviaPOSTA_Citta_tbx",    "InviaPOSTA_Provincia_tbx", "InviaPOSTA_Stato_tbx"};
        const QStringList values{QStringLiteral("Rossi"), QStringLiteral("Via Roma 1"), QStringLiteral("00100"),
                                 QStringLiteral("Roma"),  QStringLiteral("RM"),         QStringLiteral("Italia")};
        for (int i = 0; i < 6; ++i)
            QTest::keyClicks(child<QLineEdit>(posta(), boxes[i]), values.at(i));
        // The postage is the single fault reported at this point, although no document has been
        // attached and no text written.
        child<QPushButton>(posta(), "InviaPOSTA_Invio_butt")->click();
        QCOMPARE(MessageBox::shown().last().text,
                 QStringLiteral("Errore:\r\n\r\n- Specificare il TIPO DI LETTERA da inviare."));
        posta()->chooseKind(QStringLiteral("Posta Prioritaria"));
        cCommonDialog::queueAnswer(m_file);
        child<QPushButton>(posta(), "POSTA_addfile_btn")->click();
        child<QPushButton>(posta(), "InviaPOSTA_Invio_butt")->click();
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("Messaggi accodati per l'invio."));
        QCOMPARE(m_main->currentPage()->key(), QStringLiteral("USCITA"));
        auto row = db().prepare(QStringLiteral("SELECT tipomessaggio, POSTAxmlDestinatari, IDUtente, POSTAFileNamesStr "
                                               "FROM MessaggiDaInviare"));
        QVERIFY(row.value().next());
        // The queue keeps a code for the postage and not the words of the list: "Posta
        // Prioritaria" is stored as PRIORITARIA.
        QCOMPARE(row.value().text(0), QStringLiteral("PRIORITARIA"));
        QVERIFY(row.value().text(1).contains(QStringLiteral("<denominazione>B&amp;B Srl</denominazione>")));
        QCOMPARE(row.value().text(2), QStringLiteral("0"));
        QCOMPARE(row.value().text(3), m_file);
        // init() emptied this table, so the name can only have come from the boxes: queuing a
        // letter also stores its sender for the next one.
        QCOMPARE(db().scalar(QStringLiteral("SELECT Mittente FROM DatiAmministratore")).value().toString(),
                 QStringLiteral("Rossi"));
    }
    void pagesNameTheirTitleAndListMenusTakeTheListColours()
    {
        QCOMPARE(child<QLabel>(fax(), "FrameFAX_Titolo")->text(), QStringLiteral("Invio messaggi FAX"));
        QCOMPARE(child<QLabel>(posta(), "FramePOSTA_Titolo")->text(), QStringLiteral("Invio messaggi di posta"));
        // A menu made with no parent serves as the pattern for the three on the pages. Having no
        // parent, it has to be deleted by its owner here.
        std::unique_ptr<QMenu> archiveLike(PopupMenu::create(nullptr, QStringLiteral("riferimento")));
        const QPalette look = archiveLike->palette();
        QCOMPARE(look.color(QPalette::Highlight), QColor(200, 200, 255));
        const std::pair<QWidget *, const char *> menus[] = {{fax(), "InviaFAX_ElencoAllegati_menu"},
                                                            {posta(), "InviaPOSTA_ElencoAllegati_menu"},
                                                            {posta(), "InviaPOSTA_Destinatari_menu"}};
        for (const auto &[page, name] : menus) {
            QMenu *menu = child<QMenu>(page, name);
            for (const QPalette::ColorRole role :
                 {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::WindowText, QPalette::Highlight,
                  QPalette::HighlightedText})
                QVERIFY2(menu->palette().color(role) == look.color(role), name);
            QCOMPARE(menu->font().family(), archiveLike->font().family());
            QCOMPARE(menu->font().pointSizeF(), archiveLike->font().pointSizeF());
        }
    }

    void attachmentListsKeepOneColumnOf373_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("fax") << "FAX";
        QTest::newRow("letter") << "POSTA";
    }

    void attachmentListsKeepOneColumnOf373()
    {
        QFETCH(QString, key);
        m_main->MostraFrame(key);
        AttachmentList *list = key == QLatin1String("FAX") ? fax()->attachmentList() : posta()->attachmentList();
        QCOMPARE(list->columnWidth(0), 373);
        // The empty path keeps its row. Two stored paths and one from the dialog make three, and
        // the column has to stay 373 wide through both ways of filling the list.
        list->setStoredPaths({m_file, QString()});
        cCommonDialog::queueAnswer(m_file);
        list->addFromDialog(m_main->m_cHookDlg());
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->columnWidth(0), 373);
        QVERIFY(!list->horizontalHeader()->stretchLastSection());
    }

    // The attach action lays a list out with "Nome File", the reopening with
    // "NomeFile"; whichever comes first names the column for good.
    void attachmentHeadingComesFromWhoLaysTheListOutFirst()
    {
        // These lists stand alone, outside any page. The state and the dialog are declared before
        // them and so outlive both.
        AppState state;
        cCommonDialog dialog;
        AttachmentList reopenedFirst(QStringLiteral("a"), QStringLiteral("a_menu"), state, [] { return true; });
        reopenedFirst.setStoredPaths({m_file});
        cCommonDialog::queueAnswer(m_file);
        reopenedFirst.addFromDialog(dialog);
        QCOMPARE(reopenedFirst.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("NomeFile"));

        AttachmentList attachedFirst(QStringLiteral("b"), QStringLiteral("b_menu"), state, [] { return true; });
        cCommonDialog::queueAnswer(QString()); // cancelled: the column is laid out all the same
        attachedFirst.addFromDialog(dialog);
        attachedFirst.setStoredPaths({m_file});
        QCOMPARE(attachedFirst.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome File"));
    }

    void postalDialogIsFixedAndCentredOnTheScreen()
    {
        m_main->MostraFrame(QStringLiteral("POSTA"));
        QSize minimum, maximum;
        Qt::WindowFlags flags;
        QPoint centre, screenCentre;
        const auto answering
            = whenShown<QWidget>(QStringLiteral("InviaPOSTA_AddDestinatari_Dialog"), [&](QWidget *dialog) {
                  // Everything is measured while the dialog is up and compared after it has
                  // closed. The variables are captured by reference, so they must still exist when
                  // the driver runs, which is inside the call below.
                  minimum = dialog->minimumSize();
                  maximum = dialog->maximumSize();
                  flags = dialog->windowFlags();
                  centre = dialog->frameGeometry().center();
                  screenCentre = dialog->screen()->availableGeometry().center();
                  child<QPushButton>(dialog, "Button_Annulla")->click();
              });
        posta()->AggiungiDestinatarioPOSTA();
        QCOMPARE(answering->times(), 1);
        // Equal minimum and maximum sizes leave the user nothing to resize.
        QCOMPARE(minimum, maximum);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The distance is the horizontal and the vertical offset added together. Two pixels are
        // allowed, because the centre of a rectangle with an even side falls between two pixels
        // and is rounded.
        QVERIFY2((centre - screenCentre).manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2 / %3,%4")
                                                                                .arg(centre.x())
                                                                                .arg(centre.y())
                                                                                .arg(screenCentre.x())
                                                                                .arg(screenCentre.y())));
    }

    // Seen in the window at its own size: the letter page in its order, three
    // recipients in view, the longest delivery heading whole.
    void letterPageHoldsItsControlsInOrderAtTheWindowSize()
    {
        StoredLetter letter;
        letter.ref = {QStringLiteral("6"), StoredOrigin::Archive, QStringLiteral("02/01/2027 10:30:00")};
        // Four recipients are loaded but three have to be in view, so the grid may scroll for the
        // last.
        letter.recipients = postalRecipients(4);
        letter.attachments = {m_file};
        letter.kindText = QStringLiteral("Raccomandata A.R.");
        posta()->loadStored(letter);
        m_main->MostraFrame(QStringLiteral("POSTA"));
        // The geometry is final only once the window is on screen and pending layout events have
        // been handled. Measured earlier, the sizes could be those from before the layout.
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QCoreApplication::processEvents();

        QTableView *grid = posta()->InviaPOSTA_Destinatari_vbagrid();
        // contains() asks for the whole cell, so a third row cut off at the lower edge fails.
        for (int row = 0; row < 3; ++row)
            QVERIFY2(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(row, 0))),
                     qPrintable(QString::number(row)));

        QLabel *delivery = child<QLabel>(posta(), "Label3_11");
        QCOMPARE(delivery->text(),
                 QStringLiteral("Data spedizione/elaborazione(Già inviato il 02/01/2027 alle ore 10:30:00)"));
        // Looks for labels whose text is cut off. Hidden and empty ones have nothing to show, and
        // a label with word wrap may be narrower than its text.
        for (QLabel *label : posta()->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
                continue;
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
            QVERIFY2(label->contentsRect().height() >= label->fontMetrics().height(), qPrintable(label->text()));
        }

        // The position is converted to the coordinates of the page. A plain y() is relative to the
        // parent of each widget, and the values could not be compared if the parents differ.
        const auto top = [this](const char *name) {
            QWidget *w = child<QWidget>(posta(), name);
            return w->mapTo(posta(), QPoint(0, 0)).y();
        };
        const char *order[] = {"InviaPOSTA_Destinatari_vbagrid",
                               "POSTA_rubrica_btn",
                               "InviaPOSTA_Mittente_tbx",
                               "InviaPOSTA_Citta_tbx",
                               "InviaPOSTA_TestoPP_txb",
                               "InviaPOSTA_fronteRetro_OPT",
                               "Label3_11",
                               "Invia_POSTA_dateTimePicker"};
        // The comparison is strict, so two neighbours of this list may not start at the same
        // height.
        for (size_t i = 1; i < std::size(order); ++i)
            QVERIFY2(top(order[i - 1]) < top(order[i]), order[i]);
        // Text and documents share one band, the text first.
        QCOMPARE(top("InviaPOSTA_ElencoAllegati_vbagrid"), top("InviaPOSTA_TestoPP_txb"));
        QWidget *calendar = child<QWidget>(posta(), "Postacal_pic");
        QVERIFY(calendar->isVisible());
        QVERIFY(calendar->x() > child<QWidget>(posta(), "Invia_POSTA_dateTimePicker")->x());
        for (QWidget *w : posta()->findChildren<QWidget *>()) {
            // Only widgets with the same parent as the grid are checked, since their geometry is
            // given in that parent's coordinates. bottom() is the last row of pixels inside the
            // widget, so it must be less than the height.
            if (w->isVisible() && w->parentWidget() == grid->parentWidget())
                QVERIFY2(w->geometry().bottom() < grid->parentWidget()->height(), qPrintable(w->objectName()));
        }
    }

    void resendAnsweredNoShowsTheArchiveAndWritesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::newRow("fax") << "FAX"
                             << "InviaFAX_Invio_btn"
                             << "Volete rispedire questo FAX?";
        QTest::newRow("letter") << "NORMALE"
                                << "InviaPOSTA_Invio_butt"
                                << "Volete rispedire questa lettera?";
    }

    void resendAnsweredNoShowsTheArchiveAndWritesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, button);
        storeSender();
        const qint64 sent = storedMessage("MessaggiInviati", kind, 2);
        // A queued row is there as well, so that a change to the queue would show as a difference
        // and not just as a new row.
        storedMessage("MessaggiDaInviare", kind, 1);
        // The three tables are copied before the page is opened. Filling the page for a resend
        // must not write anything either.
        const auto queue = tableRows("MessaggiDaInviare");
        const auto archive = tableRows("MessaggiInviati");
        const auto sender = tableRows("DatiAmministratore");
        // Marks the message on the page as one to be sent again, which leads to the question. It
        // is set before the page is filled.
        m_main->state().isResending = true;
        ResendSentMessage(*m_main, sent);
        MessageBox::preAnswer(QMessageBox::No);
        // ResendSentMessage has already switched to the page that suits the kind, so the button is
        // looked for on the current page.
        child<QPushButton>(m_main->currentPage(), qPrintable(button))->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        // QTEST compares with the "question" column of the current data row, so no QFETCH is
        // needed for it.
        QTEST(MessageBox::shown().first().text, "question");
        QCOMPARE(m_main->currentPage()->key(), QStringLiteral("INVIATI"));
        QCOMPARE(tableRows("MessaggiDaInviare"), queue);
        QCOMPARE(tableRows("MessaggiInviati"), archive);
        QCOMPARE(tableRows("DatiAmministratore"), sender);
    }

    void sentMessageOf30ResentGivesTwoNewRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("sizes");
        // Thirty recipients do not go into one row. A fax fills its first row with 21 and a letter
        // with 20, which leaves 9 and 10 for the second.
        QTest::newRow("fax") << "FAX"
                             << "InviaFAX_Invio_btn" << QList<int>{21, 9};
        QTest::newRow("letter") << "RACCOMANDATA"
                                << "InviaPOSTA_Invio_butt" << QList<int>{20, 10};
    }

    void sentMessageOf30ResentGivesTwoNewRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, button);
        QFETCH(QList<int>, sizes);
        storeSender();
        const qint64 sent = storedMessage("MessaggiInviati", kind, 30);
        // A second archive row and a queued row stand by as witnesses: the resend may touch
        // neither.
        storedMessage("MessaggiInviati", kind, 1);
        storedMessage("MessaggiDaInviare", kind, 1);
        const auto queue = tableRows("MessaggiDaInviare");
        const auto archive = tableRows("MessaggiInviati");
        const auto sender = tableRows("DatiAmministratore");
        m_main->state().isResending = true;
        ResendSentMessage(*m_main, sent);
        MessageBox::preAnswer(QMessageBox::Yes);
        child<QPushButton>(m_main->currentPage(), qPrintable(button))->click();
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("Messaggi accodati per l'invio."));
        QVERIFY(!m_main->state().isResending);
        // Sending again puts new rows in the queue. The archived message it started from stays as
        // it was.
        QCOMPARE(tableRows("MessaggiInviati"), archive);
        const auto after = tableRows("MessaggiDaInviare");
        QCOMPARE(after.size(), queue.size() + 2);
        QCOMPARE(after.first(), queue.first());
        const bool isFax = kind == QLatin1String("FAX");
        for (int i = 0; i < 2; ++i) {
            // Snapshots are sorted by ID and the queue held one row before, so the new rows are at
            // positions 1 and 2.
            const auto &row = after.at(queue.size() + i);
            QCOMPARE(row.value(QStringLiteral("tipomessaggio")), kind);
            QCOMPARE(row.value(QStringLiteral("IDUtente")).split(QLatin1Char(';')).size(), sizes.at(i));
            if (isFax) {
                QCOMPARE(row.value(QStringLiteral("FAXdestinatario")).split(QLatin1Char(';')).size(), sizes.at(i));
                QCOMPARE(row.value(QStringLiteral("FAXelencofiles")), m_file);
            } else {
                QCOMPARE(PostalRecipientsXml::read(row.value(QStringLiteral("POSTAxmlDestinatari")))->size(),
                         sizes.at(i));
                // The sender is the stored one: sending the old letter again
                // leaves the stored sender as it was.
                QCOMPARE(row.value(QStringLiteral("POSTAmittenteLettera")), QStringLiteral("Rossi"));
            }
        }
        QCOMPARE(tableRows("DatiAmministratore"), sender);
    }

    void editedQueuedLetterOf30RewritesItsRowAndInsertsTheRest()
    {
        storeSender();
        // Inserted first, so it has the lower ID and comes first in the snapshots. It must come
        // through the edit unchanged.
        const qint64 other = storedMessage("MessaggiDaInviare", QStringLiteral("NORMALE"), 1);
        const qint64 edited = storedMessage("MessaggiDaInviare", QStringLiteral("NORMALE"), 20);
        const auto before = tableRows("MessaggiDaInviare");
        QList<qint64> picked;
        for (int i = 0; i < 10; ++i)
            picked << addContact(QStringLiteral("Scelto%1").arg(i), QString(), QStringLiteral("00100"));
        EditQueuedMessage(*m_main, {edited});
        QCOMPARE(posta()->recipientModel()->rowCount(), 20);
        const auto picking
            = whenShown<AggiungiDestinatariDaRubrica>(QStringLiteral("AggiungiDestinatariDaRubrica"),
                                                      [&](AggiungiDestinatariDaRubrica *picker) {
                                                          picker->selectContacts(picked);
                                                          child<QPushButton>(picker, "Button_OK")->click();
                                                      });
        child<QPushButton>(posta(), "POSTA_rubrica_btn")->click();
        QCOMPARE(posta()->recipientModel()->rowCount(), 30);
        // The page now holds the 20 loaded recipients followed by the 10 picked ones. The first 20
        // fill the edited row again under its old ID, and the rest go into a new row, so the queue
        // grows from 2 rows to 3.
        child<QPushButton>(posta(), "InviaPOSTA_Invio_butt")->click();
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("Messaggi accodati per l'invio."));

        const auto after = tableRows("MessaggiDaInviare");
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.at(0), before.at(0));
        QCOMPARE(after.at(0).value(QStringLiteral("ID")), QString::number(other));
        QCOMPARE(after.at(1).value(QStringLiteral("ID")), QString::number(edited));
        QStringList pickedIds;
        for (qint64 id : picked)
            pickedIds << QString::number(id);
        // The ids show which recipients went where: the loaded ones had 0 in the stored row and
        // keep it, and the picked ones bring their contact ID, in the order of picking.
        QCOMPARE(after.at(1).value(QStringLiteral("IDUtente")), QStringList(20, QStringLiteral("0")).join(';'));
        QCOMPARE(after.at(2).value(QStringLiteral("IDUtente")), pickedIds.join(';'));
        const auto first = PostalRecipientsXml::read(after.at(1).value(QStringLiteral("POSTAxmlDestinatari")));
        QCOMPARE(first->size(), 20);
        QCOMPARE(first->first().nome, QStringLiteral("Nome0"));
        QCOMPARE(PostalRecipientsXml::read(after.at(2).value(QStringLiteral("POSTAxmlDestinatari")))->first().nome,
                 QStringLiteral("Scelto0"));
        // The new row is the same letter for more people, so text, documents, delivery time and
        // sender have to match the edited row.
        for (const char *column : {"POSTATestoLettera", "POSTAFileNamesStr", "DeliveryTime", "POSTAmittenteLettera"})
            QCOMPARE(after.at(2).value(QLatin1String(column)), after.at(1).value(QLatin1String(column)));
    }

    // The navigation bar shows the letter page again: a new letter, but for
    // the postage, with the stored sender.
    void letterShownAgainFromTheNavigationBarStartsANewLetter()
    {
        storeSender();
        // Goes through the button in the navigation bar and not through MostraFrame, because the
        // behaviour under test belongs to that click.
        m_main.click(QStringLiteral("POSTA"));
        QCOMPARE(m_main->currentPage()->key(), QStringLiteral("POSTA"));
        posta()->recipientModel()->append(postalRecipients(1).first());
        QTest::keyClicks(child<QPlainTextEdit>(posta(), "InviaPOSTA_TestoPP_txb"), QStringLiteral("Bozza"));
        cCommonDialog::queueAnswer(m_file);
        child<QPushButton>(posta(), "POSTA_addfile_btn")->click();
        // Both boxes are set to the choice that a new letter does not start with, so the reset
        // below can be seen.
        child<QComboBox>(posta(), "InviaPOSTA_fronteRetro_OPT")->setCurrentIndex(1);
        child<QComboBox>(posta(), "InviaPOSTA_coloriBn_OPT")->setCurrentIndex(0);
        posta()->chooseKind(QStringLiteral("Raccomandata"));
        QLineEdit *mittente = child<QLineEdit>(posta(), "InviaPOSTA_Mittente_tbx");
        mittente->setText(QStringLiteral("Un altro"));
        QCOMPARE(posta()->attachmentList()->count(), 1);

        // The letter page is already up. The second click on its button still has to discard the
        // draft: text, recipients, documents and both print options go back to the start, while
        // the postage stays.
        m_main.click(QStringLiteral("POSTA"));
        QCOMPARE(m_main->currentPage()->key(), QStringLiteral("POSTA"));
        QCOMPARE(posta()->letterText(), QString());
        QCOMPARE(child<QLabel>(posta(), "InvioPOSTA_TestoCharRimanenti_lbl")->text(),
                 QStringLiteral("Caratteri disponibili: 3200"));
        QCOMPARE(posta()->attachmentList()->count(), 0);
        QCOMPARE(posta()->recipientModel()->rowCount(), 0);
        QCOMPARE(child<QComboBox>(posta(), "InviaPOSTA_fronteRetro_OPT")->currentText(), QStringLiteral("Solo Fronte"));
        QCOMPARE(child<QComboBox>(posta(), "InviaPOSTA_coloriBn_OPT")->currentText(), QStringLiteral("Bianco e nero"));
        QCOMPARE(child<QComboBox>(posta(), "InviaPOSTA_TipoLettera_Cbox")->currentText(),
                 QStringLiteral("Raccomandata"));
        const char *boxes[] = {"InviaPOSTA_Mittente_tbx", "InviaPOSTA_Indirizzo_tbx", "InviaPOSTA_Cap_tbx",
                               "InviaPOSTA_Citta_tbx",    "InviaPOSTA_Provincia_tbx", "InviaPOSTA_Stato_tbx"};
        const QStringList stored{QStringLiteral("Rossi"), QStringLiteral("Via Roma 1"), QStringLiteral("00100"),
                                 QStringLiteral("Roma"),  QStringLiteral("RM"),         QStringLiteral("Italia")};
        // "Un altro", set in the sender box above, must have given way to the stored sender in the
        // first of these boxes.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(child<QLineEdit>(posta(), boxes[i])->text(), stored.at(i));
    }
};

REVO_TEST_MAIN(FaxLetterPagesTest)
#include "tst_faxletterpages.moc"
