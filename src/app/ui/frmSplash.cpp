#include "app/ui/frmSplash.h"

#include "app/Startup.h"
#include "app/ui/Form1.h"
#include "app/ui/ShapedRegion.h"
#include "app/ui/frmLoginHome.h"
#include "common/ui/ScreenPlacement.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
// Design size of the window, in pixels at 96 DPI (8100 x 5190 twips).
constexpr int DesignWidth = 540;
constexpr int DesignHeight = 346;
} // namespace

frmSplash::frmSplash(Form1 &host)
    // Owned by the main window: it never outlives the state it routes on.
    : QWidget(&host, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_host(host)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("Calvento Revo"));

    // A missing or unreadable picture gives a plain window, never a failed start.
    m_picture.load(QDir(host.state().programFolder).filePath(QStringLiteral("images/immagineiniziale.bmp")));
    if (m_picture.isNull()) {
        resize(DesignWidth, DesignHeight);
    } else {
        resize(m_picture.size());
        const QRegion shape = ScanPicture(m_picture);
        // Where the window system ignores masks the window stays rectangular.
        if (!shape.isEmpty())
            setMask(shape);
    }
    centreOnScreen(this);

    m_timer.setSingleShot(true);
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &frmSplash::StartupRouting);
    m_timer.start();
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture.isNull()) {
        p.fillRect(rect(), QColor(0, 51, 153));
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Verdana"), 20, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Calvento Revo"));
    } else {
        p.drawImage(0, 0, m_picture);
    }
}

void frmSplash::mousePressEvent(QMouseEvent *) { StartupRouting(); }

void frmSplash::StartupRouting()
{
    if (m_routed)
        return;
    m_routed = true;
    m_timer.stop();

    // The registry step reports nothing and never stops the routing.
    Startup::ensureSecurityProvider();

    const AppState &state = m_host.state();
    if (state.sHomePassword != state.sBasePassword) {
        auto *prompt = new frmLoginHome(m_host);
        prompt->show();
    } else {
        m_host.show();
    }
    emit routed();
    close();
}
