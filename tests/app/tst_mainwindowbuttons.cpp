/*
 * Checks where picture buttons put their icon and caption, how the icon shifts while a button is
 * held down, and how a page frame orders the buttons in its bottom band. Each function ending in
 * _data fills a table, and Qt Test runs the function of the same stem once per row, where QFETCH
 * reads the columns by name. The tests that send mouse input or measure a laid-out frame first
 * show a top-level widget and wait until it is exposed.
 */
#include "TestMain.h"

#include "common/ui/Icons.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PictureButton.h"

#include <QLabel>

class MainWindowButtonsTest : public QObject {
    Q_OBJECT

private slots:
    // The gap at the right of the caption is a trailing space in the text itself, so a second
    // setUp() must not append another one.
    void setUpPutsTheIconLeftAndTheCaptionRight()
    {
        QWidget window;
        auto *button = new PictureButton(QStringLiteral("Cerca"), Icons::icon(Icons::Glyph::Search), &window);
        button->setGeometry(10, 10, 120, 30);
        button->setUp();
        QCOMPARE(button->text(), QStringLiteral("Cerca "));
        QCOMPARE(button->captionAlignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(button->picture()->parentWidget(), button);
        // At 15 twips to the pixel, 95 / 15 gives 6 once the fraction is dropped.
        QCOMPARE(button->picture()->x(), 6); // 95 twips
        QCOMPARE(button->picture()->y(), 30 / 2 - 16 / 2);
        button->setUp();
        QCOMPARE(button->text(), QStringLiteral("Cerca ")); // once only

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // No setUp() follows the resize, so the button has to move its icon by itself: y goes from
        // 15 - 8 = 7 to 20 - 8 = 12 while x stays 6.
        button->resize(140, 40); // a layout sizing it later keeps the icon centred
        QCOMPARE(button->picture()->pos(), QPoint(6, 40 / 2 - 16 / 2));
    }

    void alignmentModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("pictureX");
        // The space goes on the side the caption is aligned to, and the centred caption gets none.
        // The & marking the shortcut letter has to survive. The enum is cast because the value's
        // type must match the int column.
        QTest::newRow("left") << int(AlignLeftMode) << " &Rubrica" << 6;
        QTest::newRow("right") << int(AlignRightMode) << "&Rubrica " << 100 - 16 - 6;
        QTest::newRow("centre") << int(AlignCenterMode) << "&Rubrica" << (100 - 16) / 2;
    }

    void alignmentModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(int, pictureX);
        QPushButton button(QStringLiteral("&Rubrica"));
        // The expected positions follow from these sizes: in a button 100 wide, a 16 pixel picture
        // stands at 6, at 78 or at 42, and in a height of 24 it stands at (24 - 16) / 2 = 4 in
        // every mode.
        button.resize(100, 24);
        QLabel picture;
        picture.resize(16, 16);
        PlaceButtonPicture(&button, &picture, mode);
        AlignButtonCaption(&button, mode);
        QCOMPARE(button.text(), caption);
        QCOMPARE(picture.parentWidget(), &button);
        QCOMPARE(picture.pos(), QPoint(pictureX, 4));
        picture.setParent(nullptr); // the stack owns it
    }

    void pressedIconMovesAndComesBack_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QPoint>("whilePressed");
        // Offsets are given in twips, and a positive one moves the icon up and to the left, hence
        // the negative pixels.
        QTest::newRow("15 twips: one pixel") << 15 << QPoint(-1, -1);
        QTest::newRow("0: stays still") << 0 << QPoint(0, 0);
    }

    void pressedIconMovesAndComesBack()
    {
        QFETCH(int, offset);
        QFETCH(QPoint, whilePressed);
        QWidget window;
        auto *button
            = new PictureButton(QStringLiteral("Aggiungi Contatto"), Icons::icon(Icons::Glyph::AddRecipient), &window);
        button->setGeometry(0, 0, 160, 30);
        button->setPressOffsets(offset, offset);
        button->setUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The resting position is read from the button rather than written as numbers, so this
        // test holds wherever setUp() places the icon.
        const QPoint start = button->picture()->pos();
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });

        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(80, 15));
        QCOMPARE(button->picture()->pos(), start + whilePressed);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(80, 15));
        QCOMPARE(button->picture()->pos(), start);
        QCOMPARE(clicks, 1);

        // Any mouse button moves it; a click on the icon itself is the button's.
        QTest::mousePress(button, Qt::RightButton, {}, QPoint(80, 15));
        QCOMPARE(button->picture()->pos(), start + whilePressed);
        QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(80, 15));
        QCOMPARE(button->picture()->pos(), start);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->picture()->geometry().center());
        // One click from the first left press and one from this line: the right press in between
        // moved the icon but added no click.
        QCOMPARE(clicks, 2);
    }

    // Buttons on the default side fill the band from the right in the order they are added, so Ok,
    // added first, ends up outermost. A button added with PageFrame::Left goes to the opposite
    // end, whatever its turn.
    void frameBottomButtonsStandRightToLeftWithLeftOnesApart()
    {
        QWidget page;
        page.resize(541, 540);
        auto *frame = new PageFrame(QStringLiteral("Invio messaggi SMS"), &page);
        QPushButton *ok = frame->addBottomButton(QStringLiteral("InviaSMS_Invio_btn"), QStringLiteral("Ok"));
        QPushButton *cancel = frame->addBottomButton(QStringLiteral("Annulla_btn"), QStringLiteral("Annulla"));
        QPushButton *back
            = frame->addBottomButton(QStringLiteral("Indietro_btn"), QStringLiteral("Indietro"), PageFrame::Left);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QCOMPARE(frame->geometry(), page.rect()); // fills a page without a layout
        QCOMPARE(frame->titleLabel()->text(), QStringLiteral("Invio messaggi SMS"));
        QVERIFY(frame->titleLabel()->font().bold());
        QCOMPARE(frame->titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(ok->toolTip(), QStringLiteral("Ok"));
        QCOMPARE(ok->size(), QSize(70, 40));
        QCOMPARE(ok->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(ok->x() > cancel->x());
        QVERIFY(cancel->x() > back->x());
        // x() counts from the button's parent, so mapTo() converts to page coordinates before
        // comparing with the page width of 541.
        QVERIFY(ok->mapTo(&page, QPoint(ok->width(), 0)).x() > 520); // at the right edge
        QVERIFY(back->mapTo(&page, QPoint(0, 0)).x() < 20);
        QVERIFY(frame->body()->geometry().top() >= PageFrame::BandHeight);
        // QRect::bottom() is top + height - 1, so a band directly below the body starts one pixel
        // past this value and still passes.
        QVERIFY(frame->bottomBand()->geometry().top() >= frame->body()->geometry().bottom());
    }
};

REVO_TEST_MAIN(MainWindowButtonsTest)
#include "tst_mainwindowbuttons.moc"
