#include "app/ui/Form1.h"

#include "addressbook/ui/FrameNUOVOCONTATTO.h"
#include "app/CloseDecision.h"
#include "app/NavigationClick.h"
#include "app/NavigationItems.h"
#include "app/PageKeys.h"
#include "app/StartupPassword.h"
#include "app/ui/FrameCONFIGURAZIONE.h"
#include "app/ui/FrameHOME.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/NavigationItem.h"
#include "app/ui/PageFactory.h"
#include "app/ui/frmSplash.h"
#include "archive/ui/FrameINVIATI.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/Page.h"
#include "common/ui/PictureButton.h"
#include "common/ui/ScreenPlacement.h"
#include "platform/DocumentsFolder.h"
#include "platform/Launcher.h"
#include "platform/OsVersion.h"
#include "platform/Registry.h"
#include "platform/ui/cCommonDialog.h"
#include "store/Database.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QStackedWidget>
#include <QUrl>

namespace {

// Design sizes in pixels at 96 DPI (15 twips to the pixel).
constexpr int ClientWidth = 743; // 11145 twips
constexpr int ClientHeight = 540; // 8100 twips
constexpr int NavigationWidth = 200; // 3000 twips
constexpr int SeparatorWidth = 2;

} // namespace

Form1::Form1(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Calvento Revo"));
    setFont(Look::gridFont());

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1_client"));
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    setCentralWidget(client);
    setFixedSize(ClientWidth, ClientHeight);

    // The bar is filled at start-up; until then it is an empty strip.
    m_navigationBar = new NavigationBar(client);
    m_navigationBar->setGeometry(0, 0, NavigationWidth, ClientHeight);
    connect(m_navigationBar, &NavigationBar::itemClicked, this, &Form1::navigationItemClicked);

    m_stack = new QStackedWidget(client);
    m_stack->setObjectName(QStringLiteral("Form1_pages"));
    m_stack->setGeometry(NavigationWidth + SeparatorWidth, 0, ClientWidth - NavigationWidth - SeparatorWidth,
                         ClientHeight);
    m_noPage = new QWidget(m_stack);
    m_noPage->setObjectName(QStringLiteral("FrameNessuna"));
    m_stack->addWidget(m_noPage);
    for (const QString &key : PageKeys::all()) {
        Page *p = createPage(key, *this);
        m_stack->addWidget(p);
        m_pages.insert(key, p);
    }
    m_stack->setCurrentWidget(m_noPage);
    connectNavigationActions(*this);

    // Runs from the window's creation; ticks do nothing until start-up has
    // opened the database and built the bar.
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    m_timer1.start();

    // A shutdown or logout asks as the close box does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &Form1::commitData);
}

Form1::~Form1() = default;

cCommonDialog &Form1::m_cHookDlg()
{
    // Pages built before the start-up (tests of a detached page) still get one.
    if (!m_hookDlg)
        m_hookDlg = std::make_unique<cCommonDialog>();
    return *m_hookDlg;
}

void Form1::failStartup(const QString &description)
{
    MessageBox::show(nullptr, MessageBox::programTitle(), MessageBox::NoIcon, description);
}

bool Form1::startup()
{
    // The registry layer reports a malformed key path, which only a fault of
    // ours can cause, in a box of the program's own.
    setRegistryFormatErrorSink([](const QString &message) {
        MessageBox::show(nullptr, MessageBox::programTitle(), MessageBox::NoIcon, message);
    });
    m_state = AppState();
    const int offset = pressOffsetTwips(GetOsVersionString());
    m_state.PressOffsetX = offset;
    m_state.PressOffsetY = offset;
    layoutPictureButtons();
    m_state.prevFileName.clear();
    m_state.sDocumentsFolder = documentsFolder();
    m_state.programFolder = QCoreApplication::applicationDirPath();

    m_folders = Startup::folders(m_state.sDocumentsFolder, m_state.programFolder);
    m_state.sDataFolder = m_folders.dataFolder;

    Log::setFolder(Log::startupFolder(m_state.programFolder, m_state.sDataFolder));
    if (!QDir().mkpath(Log::folder())) {
        failStartup(QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(Log::folder())));
        return false;
    }
    if (Status s = Startup::prepareDataFolder(m_folders); !s) {
        failStartup(s.error());
        return false;
    }

    const auto reading = Startup::readLocationFile(m_folders);
    if (!reading) {
        failStartup(reading.error());
        return false;
    }
    const Startup::LocationReading &location = reading.value();
    if (location.failed) {
        MessageBox::show(nullptr, QStringLiteral("Errore"), MessageBox::Critical,
                         Startup::failedLocationMessage(location.failedPath));
    }
    if (location.failed)
        Startup::removeLocationFile(m_folders); // the Documents database is the one chosen
    m_state.databasePath = location.databasePath;
    m_state.location = location.location;
    m_state.databaseKey = Settings::databasePassword();

    setVisible(false);
    m_state.sBasePassword = StartupPassword::markerDigest();
    m_state.sUsername.clear();
    m_state.sPassword.clear();
    m_state.sHomePassword.clear();

    auto opened = Database::shared(m_state.databasePath, m_state.databaseKey);
    if (!opened) {
        failStartup(opened.error());
        return false;
    }
    m_db = opened.value();
    // Said now, not at the first save: the program can still show what is stored.
    if (Status writable = m_db->checkWritable(); !writable)
        MessageBox::show(nullptr, QStringLiteral("Avviso"), MessageBox::Warning, writable.error());
    auto home = Startup::readOpenedDatabase(*m_db);
    if (!home) {
        failStartup(home.error());
        return false;
    }
    m_state.sHomePassword = home.value();

    m_splash = new frmSplash(*this);
    m_splash->show();
    // The one file chooser object, kept for the whole run: choosers that set
    // no name propose the path the previous one returned.
    m_hookDlg = std::make_unique<cCommonDialog>();

    BuildNavigationBar();
    MostraFrame(FrameHOME::Key);
    // Once, after the page's own step: the choice start-up applied already.
    if (auto *configuration = page<FrameCONFIGURAZIONE>())
        configuration->showLocation(m_state.location);
    return true;
}

void Form1::layoutPictureButtons()
{
    // Every picture button of the pages moves its icon by the press offsets;
    // a page that wants another movement sets it in its own step.
    for (PictureButton *button : findChildren<PictureButton *>()) {
        button->setPressOffsets(m_state.PressOffsetX, m_state.PressOffsetY);
        button->setUp();
    }
}

void Form1::BuildNavigationBar()
{
    m_navigationBar->setUpdatesEnabled(false);
    const QFont itemFont = Look::navigationFont();
    for (const NavigationItems::Bar &bar : NavigationItems::bars()) {
        m_navigationBar->addBar(bar.key, bar.title);
        for (const NavigationItems::Item &item : bar.items)
            m_navigationBar->addItem(item.key, item.caption, Icons::imageList(item.icon), itemFont);
    }
    m_navigationBar->setBackgroundColors(Look::titleBandColor(), Look::bottomBandColor());
    const NavigationItems::BarColors b = NavigationItems::barColors();
    const NavigationItems::ItemColors i = NavigationItems::itemColors();
    for (const NavigationItems::Bar &bar : NavigationItems::bars()) {
        m_navigationBar->setBarColors(bar.key, b.titleStart, b.titleEnd, b.titleText, b.titleTextHot, b.body);
        for (const NavigationItems::Item &item : bar.items)
            m_navigationBar->setItemColors(item.key, i.text, i.textHot);
    }
    m_sendQueueItem = m_navigationBar->item(NavigationItems::sendQueueItemKey());
    if (m_sendQueueItem)
        m_sendQueueItem->setAlternativeCaptions({QueueIndicator::emptyText(), QueueIndicator::readyText()});
    m_navigationBar->setUpdatesEnabled(true);
    m_navigationBuilt = true;
}

void Form1::MostraFrame(const QString &quale)
{
    // Every page runs its step in this fixed order, the one shown included.
    // The stack switches only at the end: a page that hands over to another
    // (the address book's send-to) stays on view while the new page loads.
    Page *shown = nullptr;
    for (const QString &key : PageKeys::all()) {
        Page *p = page(key);
        if (!p)
            continue;
        if (key != quale) {
            p->leaving();
            continue;
        }
        p->prepareAndShow();
        shown = p;
    }
    m_stack->setCurrentWidget(shown ? static_cast<QWidget *>(shown) : m_noPage);
    if (QWidget *field = shown ? shown->firstField() : nullptr)
        field->setFocus(Qt::OtherFocusReason);
}

void Form1::handOverContacts(const QList<qint64> &ids, const QString &channel)
{
    m_handedOver = ids;
    m_handOverChannel = channel;
}

QList<qint64> Form1::takeHandedOverContacts(const QString &channel)
{
    QList<qint64> ids;
    if (channel == m_handOverChannel)
        ids.swap(m_handedOver);
    m_handedOver.clear();
    m_handOverChannel.clear();
    return ids;
}

Page *Form1::currentPage() const { return qobject_cast<Page *>(m_stack->currentWidget()); }

void Form1::setNavigationAction(const QString &itemKey, std::function<void()> action)
{
    m_navigationActions.insert(itemKey, std::move(action));
}

void Form1::navigationItemClicked(const QString &itemKey)
{
    // A press that reaches an item during a transmission (not from the
    // blocked mouse or keyboard, e.g. from an accessibility tool) does nothing.
    if (m_state.isTransmitting)
        return;
    const NavigationClick click = NavigationClick::forItem(itemKey, m_state);
    if (click.clearContactForm) {
        if (auto *form = page<FrameNUOVOCONTATTO>())
            form->clearBoxes();
    }
    if (click.clearSentStatus) {
        if (auto *sent = page<FrameINVIATI>())
            sent->clearStatus();
    }
    if (!click.pageKey.isEmpty())
        MostraFrame(click.pageKey);
    if (click.openManual)
        openManual();
    if (click.runItemAction) {
        if (const auto action = m_navigationActions.value(itemKey))
            action();
    }
}

void Form1::openManual()
{
    // Nothing is reported when the file is missing or nothing opens it.
    Launcher::open(QUrl::fromLocalFile(QDir(m_state.programFolder).filePath(QStringLiteral("help.pdf"))));
}

void Form1::Timer1_Timer()
{
    if (!m_navigationBuilt || !m_db)
        return;
    const QueueIndicator::Update u = m_queueIndicator.onCount(QueueIndicator::countQueued(*m_db));
    if (!u.logLine.isEmpty())
        Log::line(u.logLine);
    m_state.isQueueEmpty = u.queueEmpty;
    NavigationItem *item = m_sendQueueItem;
    // Most ticks change nothing: leave the bar alone then.
    if (!u.changeCaption || !item || (u.bold == m_sendQueueBold && item->text() == u.text))
        return;
    m_sendQueueBold = u.bold;
    m_navigationBar->setUpdatesEnabled(false);
    item->setFont(Look::navigationFont(u.bold));
    item->setText(u.text);
    item->updateGeometry();
    m_navigationBar->setUpdatesEnabled(true);
}

bool Form1::closeConfirmed()
{
    if (CloseDecision::decide(m_state.isUpGraDinG, m_closeWithoutAsking, m_state.isQueueEmpty)
        == CloseDecision::Action::Close)
        return true;
    const auto answer = MessageBox::show(this, CloseDecision::questionTitle(), MessageBox::Warning,
                                         CloseDecision::questionText(), QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (!closeConfirmed()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool Form1::sessionMayEnd(bool mayAsk)
{
    if (!mayAsk)
        return true; // the queued rows stay in the database all the same
    if (!closeConfirmed())
        return false;
    // Answered once: the close that ends the session does not ask again.
    m_closeWithoutAsking = true;
    return true;
}

void Form1::commitData(QSessionManager &manager)
{
    const bool mayAsk = manager.allowsInteraction();
    const bool mayEnd = sessionMayEnd(mayAsk);
    if (mayAsk)
        manager.release();
    if (!mayEnd)
        manager.cancel();
}

void Form1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    centreOnScreen(this);
}

void Form1::closeWithoutAsking()
{
    m_closeWithoutAsking = true;
    close();
}

frmSplash *Form1::splash() const { return m_splash; }
