#include "app/ui/Form1.h"

#include "app/StartupPassword.h"
#include "app/ui/frmSplash.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "platform/DocumentsFolder.h"
#include "platform/OsVersion.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>

Form1::Form1(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Calvento Revo"));
}

Form1::~Form1() = default;

void Form1::failStartup(const QString &description)
{
    MessageBox::show(nullptr, MessageBox::programTitle(), MessageBox::NoIcon, description);
}

bool Form1::startup()
{
    m_state = AppState();
    const int offset = pressOffsetTwips(GetOsVersionString());
    m_state.PressOffsetX = offset;
    m_state.PressOffsetY = offset;
    m_state.prevFileName.clear();
    m_state.sDocumentsFolder = documentsFolder();
    m_state.programFolder = QCoreApplication::applicationDirPath();

    m_folders = Startup::folders(m_state.sDocumentsFolder, m_state.programFolder);
    m_state.sDataFolder = m_folders.dataFolder;

    Log::setFolder(Log::chooseFolder(m_state.programFolder, m_state.sDataFolder));
    if (!QDir().mkpath(Log::folder())) {
        failStartup(QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(Log::folder())));
        return false;
    }
    if (Status s = Startup::prepareDataFolder(m_folders); !s) {
        failStartup(s.error());
        return false;
    }

    const Startup::LocationReading location = Startup::readLocationFile(m_folders);
    if (location.failed) {
        MessageBox::show(nullptr, QStringLiteral("Errore"), MessageBox::Critical,
                         Startup::failedLocationMessage(location.failedPath));
    }
    if (!location.location.shared)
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

    m_state.FAXAttachCount = 0;
    m_state.POSTARecipientCount = 0;
    m_state.POSTAAttachCount = 0;
    MostraFrame(QStringLiteral("HOME"));
    return true;
}

void Form1::MostraFrame(const QString &key)
{
    Q_UNUSED(key);
}

void Form1::closeWithoutAsking()
{
    m_closeWithoutAsking = true;
    close();
}

frmSplash *Form1::splash() const
{
    return m_splash;
}
