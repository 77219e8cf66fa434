// Builds the files shipped beside the program: the template database (keyed
// with the default database password, holding every table and the
// no-password marker), the splash picture and the upgrade window's wait
// animation.

#include "WaitAnimation.h"

#include "app/StartupPassword.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <cstdio>

namespace {

// Returns the exit code, so main can report and leave in one statement.
int fail(const QString &text)
{
    std::fprintf(stderr, "mkassets: %s\n", qPrintable(text));
    return 1;
}

// Reads the key from defaults.ini in the bin folder, so that file must be there first. A missing
// file and an empty password end the same way, with an error and before any existing template is
// touched.
bool makeTemplate(const QString &bin, QString *error)
{
    QSettings defaults(QDir(bin).filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    const QString key = defaults.value(QStringLiteral("database/password")).toString();
    if (key.isEmpty()) {
        *error = QStringLiteral("defaults.ini has no database/password");
        return false;
    }
    QDir().mkpath(QDir(bin).filePath(QStringLiteral("data")));
    const QString path = QDir(bin).filePath(QStringLiteral("data/database.mdb"));
    // The old template goes first, so the tables are created in an empty file and under the
    // current key.
    QFile::remove(path);
    auto db = Database::open(path, key, true);
    if (!db) {
        *error = db.error();
        return false;
    }
    Status s = Schema::createAll(*db.value());
    // The marker row needs its table, so it is inserted only once the schema succeeded; s then
    // holds whichever step failed.
    if (s)
        s = db.value()->run(QStringLiteral("INSERT INTO Dati (homepassword) VALUES (?)"),
                            {StartupPassword::markerDigest()});
    if (!s) {
        *error = s.error();
        return false;
    }
    return true;
}

// Our own start picture: a rounded blue card on a uniform key colour, which
// the splash window cuts away.
bool makeSplashPicture(const QString &bin)
{
    const QSize size(540, 346);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    // Smoothed edges would mix the card's blue with the key colour, and those pixels would no
    // longer match it and would stay as a coloured fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath card;
    // The 8-pixel margin leaves a card of 524 by 330 with key colour on every side.
    card.addRoundedRect(QRectF(8, 8, size.width() - 16, size.height() - 16), 48, 48);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(0, 84, 166));
    fill.setColorAt(1, QColor(0, 40, 110));
    p.fillPath(card, fill);
    p.setPen(QPen(QColor(255, 204, 0), 6));
    p.drawLine(60, 200, size.width() - 60, 200);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Verdana"), 34, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 90, size.width(), 90), Qt::AlignCenter, QStringLiteral("Calvento Revo"));
    QFont small(QStringLiteral("Verdana"), 12);
    p.setFont(small);
    p.drawText(QRect(0, 215, size.width(), 40), Qt::AlignCenter, QStringLiteral("SMS, fax e lettere dal tuo computer"));
    // Painting has to end before the image is saved, while the painter is still in scope.
    p.end();
    QDir().mkpath(QDir(bin).filePath(QStringLiteral("images")));
    // BMP keeps pixel values exactly, so the key colour survives; a lossy format would shift it
    // near the edges.
    return image.save(QDir(bin).filePath(QStringLiteral("images/immagineiniziale.bmp")), "BMP");
}

} // namespace

// The application object comes first because drawing text needs Qt's font system. The steps run in
// order and the first failure ends the run with code 1, leaving files from earlier steps in place.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return fail(QStringLiteral("usage: revo-mkassets <bin folder>"));
    const QString bin = QString::fromLocal8Bit(argv[1]);
    QString error;
    if (!makeTemplate(bin, &error))
        return fail(QStringLiteral("template database: ") + error);
    if (!makeSplashPicture(bin))
        return fail(QStringLiteral("could not write the splash picture"));
    // The file name has no extension, which does not matter to the writer, as it always produces a
    // GIF.
    if (!writeWaitAnimation(QDir(bin).filePath(QStringLiteral("wait"))))
        return fail(QStringLiteral("could not write the wait animation"));
    return 0;
}
