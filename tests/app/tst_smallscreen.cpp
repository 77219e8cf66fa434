#include "TestMain.h"

#include "app/ui/Form1.h"
#include "app/ui/frmLoginHome.h"

#include <QScreen>

// Runs on a screen of 640 x 400 points at scale 2 (see smallscreen.json),
// smaller than the main window.
class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void tooLargeWindowKeepsItsTitleBarOnTheScreen()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect available = screen->availableGeometry();
        Form1 w;
        QVERIFY(w.startup());
        // The screen of smallscreen.json, not a default one.
        QVERIFY(w.width() > available.width() || w.height() > available.height());
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The frame includes the window manager's decoration, so it is read only once the window
        // is exposed. Only top and left can be checked: with a window this large the right or
        // bottom edge must stick out.
        const QRect frame = w.frameGeometry();
        QVERIFY2(frame.top() >= available.top() && frame.left() >= available.left(),
                 qPrintable(QStringLiteral("%1,%2 in %3,%4")
                                .arg(frame.left())
                                .arg(frame.top())
                                .arg(available.left())
                                .arg(available.top())));
    }
};

REVO_TEST_MAIN(SmallScreenTest)
#include "tst_smallscreen.moc"
