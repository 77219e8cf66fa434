#include "service/ui/frmUpgrade.h"

#include "common/AppState.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "common/ui/ScreenPlacement.h"
#include "platform/Launcher.h"
#include "service/InstallerSignature.h"
#include "service/UpgradeDownload.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kUpgradeTitle = QStringLiteral("Aggiornamento Calvento Revo");
}

frmUpgrade::frmUpgrade(PageHost &host)
    : FramedDialog(QStringLiteral("frmUpgrade"), QStringLiteral("Aggiornamento Calvento Revo in corso..."),
                   QStringLiteral("Aggiorna Calvento Revo"), Icons::Glyph::Configuration,
                   TitleAndCloseBox | Qt::MSWindowsFixedSizeDialogHint, host.hostWindow()),
      m_host(host)
{
    QWidget *body = this->body();

    m_status = new QLabel(QStringLiteral("Cliccare Ok per iniziare l'aggiornamento di Calvento Revo"), body);
    m_status->setObjectName(QStringLiteral("L"));
    m_status->setWordWrap(true);
    m_gif = new QLabel(body);
    m_gif->setObjectName(QStringLiteral("Gif"));
    m_gif->setAlignment(Qt::AlignCenter);
    m_gif->setAccessibleName(QStringLiteral("Attendere"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    column->addWidget(m_status);
    column->addWidget(m_gif, 1);

    addOkCancel(QStringLiteral("cmdOK"));
    m_ok = okButton();
    m_ok->setToolTip(QStringLiteral("Aggiorna Calvento Revo"));
    m_cancel = cancelButton();
    connect(m_ok, &QPushButton::clicked, this, &frmUpgrade::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);

    // The wait picture beside the program, loaded but not playing; without a
    // readable file the window simply has no animation.
    const QString wait = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("wait"));
    if (QFileInfo::exists(wait)) {
        m_movie = new QMovie(wait, QByteArrayLiteral("gif"), this);
        if (m_movie->isValid()) {
            m_gif->setMovie(m_movie);
            m_movie->jumpToFrame(0);
        } else {
            delete m_movie;
            m_movie = nullptr;
        }
    }
    m_gif->hide();

    m_ok->setFocus(Qt::OtherFocusReason);
    setFixedSize(sizeHint().expandedTo(QSize(420, 260)));
    centreOnScreen(this);
}

frmUpgrade::~frmUpgrade() = default;

void frmUpgrade::closeEvent(QCloseEvent *event)
{
    if (m_movie)
        m_movie->stop();
    QDialog::closeEvent(event);
}

// On failure the error's own text is shown here and m_installer keeps its former value;
// cmdOK_Click then adds its general message.
bool frmUpgrade::ScaricaAggiornamento()
{
    QCoreApplication::processEvents();
    const Result<QString> written = UpgradeDownload::download(UpgradeDownload::folder());
    if (!written) {
        MessageBox::show(this, MessageBox::programTitle(), MessageBox::NoIcon, written.error());
        return false;
    }
    m_installer = written.value();
    return true;
}

// Restores what the failed download branch of cmdOK_Click leaves on screen, including the status
// text that "Download completato." has replaced by the time a launch fails.
void frmUpgrade::backToFailedDownload()
{
    m_gif->show();
    m_cancel->hide();
    m_status->setText(QStringLiteral("Download dell'aggiornamento in corso"));
    if (m_movie)
        m_movie->start();
    m_ok->setEnabled(true);
}

void frmUpgrade::refuseInstaller(const QString &message)
{
    QFile::remove(m_installer);
    MessageBox::show(this, kUpgradeTitle, MessageBox::Critical, message);
    m_host.state().isUpGraDinG = false;
    backToFailedDownload();
}

void frmUpgrade::cmdOK_Click()
{
    // One attempt at a time: a second click while the call runs would
    // download into the file being written.
    m_ok->setEnabled(false);
    m_gif->show();
    m_cancel->hide();
    // Annulla is gone for good: only the close box closes the window now.
    setEscape(Escape::Ignored);
    m_status->setText(QStringLiteral("Download dell'aggiornamento in corso"));
    if (m_movie)
        m_movie->start();
    QCoreApplication::processEvents();

    if (!ScaricaAggiornamento()) {
        MessageBox::show(this, kUpgradeTitle, MessageBox::Critical, QStringLiteral("Download fallito"));
        m_ok->setEnabled(true);
        return;
    }
    // The bytes checked are read once into a sealed copy, and that copy is
    // what starts: the file may change on disk from here on, what runs won't.
    const bool executable = UpgradeDownload::makeExecutable(m_installer).isOk();
    Result<InstallerSignature::SealedInstaller> sealed = InstallerSignature::SealedInstaller::read(m_installer);
    if (!sealed) {
        refuseInstaller(sealed.error());
        return;
    }
    if (!sealed.value().verify()) {
        refuseInstaller(QStringLiteral("Il programma di aggiornamento scaricato non ha una firma digitale valida: "
                                       "non verrà eseguito."));
        return;
    }

    if (m_movie)
        m_movie->stop();
    m_status->setText(QStringLiteral("Download completato."));
    AppState &state = m_host.state();
    state.isUpGraDinG = true;
    MessageBox::show(this, QStringLiteral("Download completato"), MessageBox::Information,
                     QStringLiteral("Verrà ora eseguito il programma di aggiornamento, \r\n"
                                    "al termine sarà possibile utilizzare la nuova versione di Calvento Revo"));
    if (m_afterNotice)
        m_afterNotice();

    if (!executable || !UpgradeDownload::start(sealed.value())) {
        // A flag left set would skip the question about unsent messages.
        state.isUpGraDinG = false;
        MessageBox::show(this, kUpgradeTitle, MessageBox::Critical,
                         QStringLiteral("Impossibile avviare il programma di aggiornamento."));
        backToFailedDownload();
        return;
    }

    // Ends as leaving the start-up prompt does; isUpGraDinG alone would
    // already keep the exit question away.
    accept();
    m_host.closeWithoutAsking();
    QCoreApplication::exit(0);
}
