/*
 * Draws small pictures from rows of characters, passes them to ScanPicture() and compares the
 * region returned with one built pixel by pixel from the same rows. The bottom-left pixel sets the
 * colour that is cut out, so each picture is laid out with that corner in mind. Further tests look
 * at the rectangles themselves, the reported colour, the alpha channel and an image without
 * pixels.
 */
#include "TestMain.h"

#include "app/ui/ShapedRegion.h"

namespace {

const QRgb kBack = qRgb(255, 0, 255);
const QRgb kInk = qRgb(10, 20, 30);

// Rows from the top; '.' is the background colour, anything else ink. The
// bottom-left character decides the cut-out colour, so it may be ink too.
QImage picture(const QStringList &rows, QImage::Format format = QImage::Format_RGB888)
{
    // The width comes from the first row, so there must be at least one row and none may be
    // shorter than the first.
    QImage image(int(rows.first().size()), int(rows.size()), format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows.at(y).at(x) == QLatin1Char('.') ? kBack : kInk);
    return image;
}

// Builds the expected region from unit squares, independently of how the scan joins pixels into
// runs.
QRegion pixelsOf(const QStringList &rows, QChar which)
{
    QRegion region;
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows.at(y).size(); ++x)
            if (rows.at(y).at(x) == which)
                region += QRect(x, y, 1, 1);
    return region;
}

// The symmetric difference is empty exactly when both regions cover the same points, however each
// is split into rectangles.
bool sameArea(const QRegion &a, const QRegion &b) { return a.xored(b).isEmpty(); }

} // namespace

class TestShapedRegion : public QObject {
    Q_OBJECT
private slots:
    void regionCoversExactlyTheNonBackgroundPixels_data();
    void regionCoversExactlyTheNonBackgroundPixels();
    void twoRunsWithOnePixelGapGiveTwoRectangles();
    void bottomLeftColourIsReported();
    void alphaDoesNotDecideTransparency();
    void emptyPictureGivesEmptyRegion();
};

void TestShapedRegion::regionCoversExactlyTheNonBackgroundPixels_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("format");
    QTest::newRow("all background") << QStringList{"....", "....", "...."} << int(QImage::Format_RGB888);
    QTest::newRow("only bottom-left is background")
        << QStringList{"####", "####", ".###"} << int(QImage::Format_RGB888);
    QTest::newRow("run reaches right edge") << QStringList{"..###", ".####", "....#"} << int(QImage::Format_RGB888);
    // Five pixels of three bytes make 15, and QImage pads each line to 16; a scan that ignores the
    // padding drifts by a byte per row.
    QTest::newRow("odd width 5, padded rows")
        << QStringList{"#.#.#", ".###.", "#...#", ".#.#."} << int(QImage::Format_RGB888);
    QTest::newRow("odd width 5, 32-bit") << QStringList{"#.#.#", ".###.", "#...#", ".#.#."}
                                         << int(QImage::Format_ARGB32);
    QTest::newRow("width 1") << QStringList{"#", ".", "#", "."} << int(QImage::Format_RGB888);
    QTest::newRow("shape with hole") << QStringList{".....", ".###.", ".#.#.", ".###.", "....."}
                                     << int(QImage::Format_RGB32);
}

void TestShapedRegion::regionCoversExactlyTheNonBackgroundPixels()
{
    QFETCH(QStringList, rows);
    QFETCH(int, format);
    const QRegion region = ScanPicture(picture(rows, QImage::Format(format)));
    QVERIFY(sameArea(region, pixelsOf(rows, QLatin1Char('#'))));
    if (pixelsOf(rows, QLatin1Char('#')).isEmpty())
        QVERIFY(region.isEmpty());
}

void TestShapedRegion::twoRunsWithOnePixelGapGiveTwoRectangles()
{
    // The dots below make the background the corner colour. Ink at x 0 to 1 and 3 to 5 gives
    // widths 2 and 3, with x 2 left out.
    const QStringList rows{"##.###", "......"};
    const QRegion region = ScanPicture(picture(rows));
    QCOMPARE(region.rectCount(), 2);
    QCOMPARE(*region.begin(), QRect(0, 0, 2, 1));
    QCOMPARE(*(region.begin() + 1), QRect(3, 0, 3, 1));
    QVERIFY(!region.contains(QPoint(2, 0)));
}

void TestShapedRegion::bottomLeftColourIsReported()
{
    QImage image = picture({"..", ".."});
    // Ink is now the cut-out colour, so the three background pixels form the region: both on top
    // and the one at (1, 1).
    image.setPixel(0, 1, kInk); // bottom-left decides, even if it is the odd one
    QRgb used = 0;
    const QRegion region = ScanPicture(image, &used);
    QCOMPARE(used, kInk);
    QVERIFY(sameArea(region, QRegion(0, 0, 2, 1) + QRegion(1, 1, 1, 1)));
}

void TestShapedRegion::alphaDoesNotDecideTransparency()
{
    // With a single row, pixel 0 is also the bottom-left one. Pixel 1 matches it apart from alpha
    // and is cut out; pixel 2 differs in blue, 4 against 3, and stays.
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(1, 2, 3, 255));
    image.setPixel(1, 0, qRgba(1, 2, 3, 0)); // same colour bytes, other alpha
    image.setPixel(2, 0, qRgba(1, 2, 4, 255)); // one colour byte differs
    QRgb used = 0;
    const QRegion region = ScanPicture(image, &used);
    QCOMPARE(used, qRgb(1, 2, 3));
    QVERIFY(sameArea(region, QRegion(2, 0, 1, 1)));
}

// A null image has no bottom-left pixel to take a colour from.
void TestShapedRegion::emptyPictureGivesEmptyRegion() { QVERIFY(ScanPicture(QImage()).isEmpty()); }

REVO_TEST_MAIN(TestShapedRegion)
#include "tst_shapedregion.moc"
