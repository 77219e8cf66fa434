#include "app/ui/Form1.h"

#include "app/CloseDecision.h"
#include "app/NavigationClick.h"
#include "app/NavigationItems.h"
#include "app/PageKeys.h"
#include "app/StartupPassword.h"
#include "app/ui/FrameCONFIGURAZIONE.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/NavigationItem.h"
#include "app/ui/PageFactory.h"
#include "app/ui/frmSplash.h"
#include "common/Log.h"
#include "common/Registry.h"
#include "common/Settings.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/Page.h"
#include "common/ui/PictureButton.h"
#include "common/ui/ScreenPlacement.h"
#include "platform/DocumentsFolder.h"
#include "platform/Launcher.h"
#include "platform/OsVersion.h"
#include "platform/ui/cCommonDialog.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSessionManager>
#include <QStackedWidget>
#include <QTextEdit>
#include <QUrl>

namespace {

// Design sizes in pixels at 96 DPI (15 twips to the pixel).
constexpr int ClientWidth = 743; // 11145 twips
constexpr int ClientHeight = 540; // 8100 twips
constexpr int NavigationWidth = 200; // 3000 twips
constexpr int SeparatorWidth = 2;

// Sets the text of a named label or box inside `root`, whatever its kind.
void setTextOf(QObject *root, const QString &name, const QString &text)
{
    if (!root)
        return;
    QObject *o = root->findChild<QObject *>(name);
    if (!o)
        return;
    if (auto *label = qobject_cast<QLabel *>(o))
        label->setText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(o))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(o))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(o))
        rich->setPlainText(text);
    else
        o->setProperty("text", text);
}

// The picture buttons of the main window's pages, with their icons, in the
// order they are laid out at start-up.
struct PictureButtonName {
    const char *button;
    const char *icon;
};
constexpr PictureButtonName MainWindowPictureButtons[] = {
    {"CSV_btn", "btn_csv"},
    {"findc_btn", "btn_findc"},
    {"WAB_btn", "btn_wab"},
    {"Ecsv_btn", "btn_Ecsv"},
    {"SMS_rubrica_btn", "btn_SMS_rubrica"},
    {"POSTA_rubrica_btn", "btn_POSTA_rubrica"},
    {"FAX_rubrica_btn", "btn_FAX_rubrica"},
    {"FAX_addfile_btn", "btn_FAX_addfile"},
    {"POSTA_adddest_btn", "btn_POSTA_adddest"},
    {"POSTA_addfile_btn", "btn_POSTA_addfile"},
    {"ArchMessaggiInviati_btncerca", "ArchMessaggiInviati_imgcerca"},
    {"inviati_btn_escsv", "inviati_pic_escsv"},
    {"Add_user_SMS", "SMS_adddest"},
    {"Add_user_FAX", "FAX_Adddest"},
};

} // namespace

Form1::Form1(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Calvento Revo"));
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(9.75);
    setFont(verdana);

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
        Page *p = createPage(key, this);
        p->setObjectName(PageKeys::frameName(key));
        m_stack->addWidget(p);
        m_pages.insert(key, p);
    }
    m_stack->setCurrentWidget(m_noPage);
    connectNavigationActions(this);

    m_contactIds = new QLabel(client);
    m_contactIds->setObjectName(QStringLiteral("ElencoIDContattiXInvio"));
    m_contactIds->hide();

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
    auto home = Startup::readHomePassword(*m_db);
    if (!home) {
        failStartup(home.error());
        return false;
    }
    m_state.sHomePassword = home.value();
    if (Status s = Schema::upgrade(*m_db); !s) {
        failStartup(s.error());
        return false;
    }

    m_splash = new frmSplash(this);
    m_splash->show();
    // The one file chooser object, kept for the whole run: choosers that set
    // no name propose the path the previous one returned.
    m_hookDlg = std::make_unique<cCommonDialog>();

    BuildNavigationBar();
    MostraFrame(QStringLiteral("HOME"));
    // Once, after the page's own step: the choice start-up applied already.
    if (auto *configuration = qobject_cast<FrameCONFIGURAZIONE *>(page(QStringLiteral("CONFIGURAZIONE"))))
        configuration->showLocation(m_state.location);
    return true;
}

void Form1::layoutPictureButtons()
{
    for (const PictureButtonName &names : MainWindowPictureButtons) {
        auto *button = findChild<PictureButton *>(QLatin1String(names.button));
        if (!button)
            continue; // its page is not built yet
        if (button->picture()->objectName().isEmpty())
            button->picture()->setObjectName(QLatin1String(names.icon));
        button->setPressOffsets(m_state.PressOffsetX, m_state.PressOffsetY);
        button->setUp();
    }
}

void Form1::BuildNavigationBar()
{
    m_navigationBar->setUpdatesEnabled(false);
    QFont itemFont(QStringLiteral("Tahoma"));
    itemFont.setPointSize(8);
    itemFont.setBold(false);
    for (const NavigationItems::Bar &bar : NavigationItems::bars()) {
        m_navigationBar->addBar(bar.key, bar.title);
        for (const NavigationItems::Item &item : bar.items)
            m_navigationBar->addItem(item.key, item.caption, Icons::imageList(item.icon), itemFont);
    }
    m_navigationBar->setBackgroundColors(NavigationItems::backgroundStart(), NavigationItems::backgroundEnd());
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
    // A message reopened for editing is given up when the user leaves its page.
    for (const QString &key : {QStringLiteral("SMS"), QStringLiteral("FAX"), QStringLiteral("POSTA")}) {
        if (key != quale)
            setTextOf(page(key), PageKeys::reopenedIdLabel(key), QString());
    }
    setTextOf(page(QStringLiteral("NUOVOCONTATTO")), QStringLiteral("NuovoContatto_Titolo"),
              QStringLiteral("Inserimento di un nuovo Contatto"));

    // Every page runs its step in this fixed order, the one shown included.
    // The stack switches only at the end: a page that hands over to another
    // (the address book's send-to) stays on view while the new page loads.
    Page *shown = nullptr;
    for (const QString &key : PageKeys::all()) {
        Page *p = page(key);
        if (!p)
            continue;
        if (key != quale) {
            if (const QString box = PageKeys::deliveryTimeBox(key); !box.isEmpty())
                setTextOf(p, box, QString());
            p->leaving();
            continue;
        }
        if (key == QLatin1String("NUOVOCONTATTO")) {
            setTextOf(p, QStringLiteral("IDContattoXModifica"), QString());
        } else if (key == QLatin1String("RUBRICA")) {
            m_state.isRubricaSearch = false;
            if (auto *search = p->findChild<QWidget *>(QStringLiteral("FRAMERUBRICA_Cerca_tbx"))) {
                QPalette pal = search->palette();
                pal.setColor(QPalette::Text, QColor(192, 192, 192));
                search->setPalette(pal);
            }
        }
        p->prepareAndShow();
        shown = p;
    }
    m_stack->setCurrentWidget(shown ? static_cast<QWidget *>(shown) : m_noPage);
    if (QWidget *field = shown ? shown->firstField() : nullptr)
        field->setFocus(Qt::OtherFocusReason);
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
        for (const QString &box : NavigationClick::contactFormBoxes())
            setTextOf(page(QStringLiteral("NUOVOCONTATTO")), box, QString());
    }
    if (click.clearSentStatus)
        setTextOf(page(QStringLiteral("INVIATI")), NavigationClick::sentStatusBox(), QString());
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
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setBold(u.bold);
    item->setFont(f);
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
