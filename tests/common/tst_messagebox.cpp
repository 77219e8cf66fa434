/*
 * Checks that a message box passes its title unchanged to the window system, is wide enough to
 * show it, and shortens a very long line in the middle. The first test really shows each box,
 * because the title is read from the native window. The second takes one long message and expects
 * the same shortened text from shownText(), from a built box and from the record that show()
 * leaves.
 */
#include "TestMain.h"

#include "app/Startup.h"
#include "app/ui/ApplicationSetup.h"
#include "common/ui/MessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWindow>

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUpApplication(*qApp);
        // Each data row closes its box again, and closing the last window would otherwise ask the
        // application to quit between rows.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void titlesReachTheWindowSystemAsGiven_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("short text") << "Operazione non eseguita"
                                    << "OK";
        QTest::newRow("done") << "Operazione eseguita"
                              << "Fatto.";
        QTest::newRow("question") << "Richiesta conferma"
                                  << "Sì?";
        QTest::newRow("notice") << "Avviso"
                                << "Attenzione";
        QTest::newRow("error") << "Errore"
                               << "Impossibile contattare il servizio. Riprovare più tardi.";
        // An empty title is replaced by programTitle(), which is why the test works out the
        // expected title instead of reading it from a column.
        QTest::newRow("no title: the program's") << ""
                                                 << "Testo";
    }

    void titlesReachTheWindowSystemAsGiven()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        const QString expected = title.isEmpty() ? MessageBox::programTitle() : title;
        // The platform appends the application display name to every title
        // unless it is set and empty.
        QVERIFY(QGuiApplication::applicationDisplayName().isEmpty());

        auto box = MessageBox::build(nullptr, title, MessageBox::Critical, text);
        box->show();
        // windowHandle() is null until the widget has a native window, so the title can be read
        // only after show().
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY(box->windowHandle());
        QCOMPARE(box->windowHandle()->title(), expected);
        // Wide enough for the whole title in a bold title-bar font and the frame's buttons.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        QVERIFY2(box->width() >= QFontMetrics(bold).horizontalAdvance(expected) + 100,
                 qPrintable(QString::number(box->width())));
        box->close();
    }

    void veryLongPathsAreElidedInBoxes()
    {
        // The path is a little over ten million characters long, with a recognisable start and
        // end.
        const QString path
            = QStringLiteral("/dati/") + QString(10 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("/fine.mdb");
        const QString text = Startup::failedLocationMessage(path);
        const QString shown = MessageBox::shownText(text);
        // The message separates its lines with CR LF. Splitting at LF leaves the CR on the first
        // line, so the comparison of its ending includes it.
        const QStringList lines = shown.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).size() <= MessageBox::MaxLineLength + 1); // and its CR
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Il database in /dati/xxx")));
        // The ellipsis replaces the middle, so both the start of the sentence and the file name at
        // the end of the path can still be read.
        QVERIFY(lines.at(0).contains(QChar(0x2026)));
        QVERIFY(lines.at(0).endsWith(QStringLiteral("xx/fine.mdb non esiste\r")));
        QCOMPARE(lines.at(1), QStringLiteral("Verrà usato quello presente nella propria cartella documenti."));
        // Short texts are shown as they are.
        QCOMPARE(MessageBox::shownText(QStringLiteral("Il database in /a.mdb non esiste")),
                 QStringLiteral("Il database in /a.mdb non esiste"));

        auto box = MessageBox::build(nullptr, QStringLiteral("Errore"), MessageBox::Critical, text);
        QCOMPARE(box->text(), shown);
        // Emptying the record makes first() below the box shown on the next line.
        MessageBox::clear();
        MessageBox::show(nullptr, QStringLiteral("Errore"), MessageBox::Critical, text);
        QCOMPARE(MessageBox::shown().first().text, shown);
    }
};

REVO_TEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
