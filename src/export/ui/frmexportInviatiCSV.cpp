#include "export/ui/frmexportInviatiCSV.h"

#include "common/AppState.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/ScreenPlacement.h"
#include "export/SentExport.h"
#include "export/SentExportProfile.h"
#include "platform/ui/CsvSaveTarget.h"
#include "store/Database.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Esporta file CSV");

// The heading of the type list.
QLabel *typeHeading(QWidget *body)
{
    auto *typeLabel = new QLabel(QStringLiteral("Selezionare il tipo dei messaggi da esportare."), body);
    typeLabel->setObjectName(QStringLiteral("inviati_lbl"));
    typeLabel->setFont(Look::verdana(9));
    typeLabel->setWordWrap(true);
    // White as designed, on a plate of the frame's blue: on the light body
    // white alone could hardly be read.
    QPalette white = typeLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    white.setColor(QPalette::Window, QColor(65, 99, 170));
    typeLabel->setPalette(white);
    typeLabel->setAutoFillBackground(true);
    typeLabel->setContentsMargins(4, 1, 4, 1);
    return typeLabel;
}

} // namespace

frmexportInviatiCSV::frmexportInviatiCSV(PageHost &host, const QString &InviatiTesto, QWidget *parent)
    : FramedDialog(QStringLiteral("frmexportInviatiCSV"), QStringLiteral("Crea il file csv"), Title,
                   Icons::Glyph::ExportCsv, FixedBorder, parent),
      m_host(host)
{
    setFont(Look::smallGridFont());

    frame()->titleLabel()->setObjectName(QStringLiteral("lblTitle"));
    QWidget *body = this->body();
    buildSearchOption(body);
    buildAllOption(body);
    makeOptionTextsClickable();
    buildProgressBar(body);
    QLabel *typeLabel = buildTypeChoice(body);
    layOutBody(body, typeLabel);
    buildButtons();
    connectOptions();
    setKeyboardOrder();

    setFixedSize(296, 378);
    centreOnScreen(this);

    Form_Load(InviatiTesto);
}

// Each option's text is a label of its own beside it, so that it can wrap.
void frmexportInviatiCSV::buildSearchOption(QWidget *body)
{
    const QString ricercaText
        = QStringLiteral("Esporta solo i messaggi inviati relativi al seguente campo di ricerca:");
    m_ricerca = new QRadioButton(body);
    m_ricerca->setObjectName(QStringLiteral("ricerca_opt"));
    m_ricerca->setAccessibleName(ricercaText);
    m_ricercaLabel = new QLabel(ricercaText, body);
    m_ricercaLabel->setWordWrap(true);
    m_ricercaLabel->setBuddy(m_ricerca);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("txtricerca"));
    m_search->setAccessibleName(QStringLiteral("Campo di ricerca"));
    m_search->setFont(Look::smallGridFont());
}

void frmexportInviatiCSV::buildAllOption(QWidget *body)
{
    const QString allText = QStringLiteral("Esporta i messaggi inviati  incondizionatamente.");
    m_all = new QRadioButton(body);
    m_all->setObjectName(QStringLiteral("all_opt"));
    m_all->setAccessibleName(allText);
    m_allLabel = new QLabel(allText, body);
    m_allLabel->setWordWrap(true);
    m_allLabel->setBuddy(m_all);
}

void frmexportInviatiCSV::makeOptionTextsClickable()
{
    for (QLabel *label : {m_ricercaLabel, m_allLabel}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    for (QRadioButton *option : {m_ricerca, m_all})
        option->setCursor(Qt::PointingHandCursor);
}

void frmexportInviatiCSV::buildProgressBar(QWidget *body)
{
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("progbar"));
    m_progress->setAccessibleName(QStringLiteral("Avanzamento"));
    m_progress->setTextVisible(true);
    m_progress->setFormat(QString());
}

QLabel *frmexportInviatiCSV::buildTypeChoice(QWidget *body)
{
    QLabel *typeLabel = typeHeading(body);
    // A list only: typed text could otherwise leave no type chosen.
    m_type = new QComboBox(body);
    m_type->setObjectName(QStringLiteral("cmbmsgType"));
    m_type->setEditable(false);
    m_type->setAccessibleName(typeLabel->text());
    m_type->setCursor(Qt::PointingHandCursor);
    typeLabel->setBuddy(m_type);
    return typeLabel;
}

void frmexportInviatiCSV::layOutBody(QWidget *body, QLabel *typeLabel)
{
    auto *layout = new QGridLayout(body);
    layout->setContentsMargins(14, 10, 14, 8);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(6);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_ricerca, 0, 0, Qt::AlignTop);
    layout->addWidget(m_ricercaLabel, 0, 1);
    layout->addWidget(m_search, 1, 1);
    layout->addWidget(m_all, 2, 0, Qt::AlignTop);
    layout->addWidget(m_allLabel, 2, 1);
    layout->addWidget(m_progress, 3, 0, 1, 2);
    layout->addWidget(typeLabel, 4, 0, 1, 2);
    layout->addWidget(m_type, 5, 0, 1, 2);
    layout->setRowStretch(6, 1);
}

void frmexportInviatiCSV::buildButtons()
{
    addOkCancel(QStringLiteral("cmdOK"));
    okButton()->setDefault(true); // Enter in the search box runs Ok
    connect(okButton(), &QPushButton::clicked, this, &frmexportInviatiCSV::cmdOK_Click);
    connect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
}

void frmexportInviatiCSV::connectOptions()
{
    // On clicked, not toggled: a click on the chosen option empties the box again.
    connect(m_all, &QRadioButton::clicked, this, &frmexportInviatiCSV::all_opt_Click);
    connect(m_ricerca, &QRadioButton::clicked, this, &frmexportInviatiCSV::ricerca_opt_Click);
}

void frmexportInviatiCSV::setKeyboardOrder()
{
    setTabOrder(m_all, m_ricerca);
    setTabOrder(m_ricerca, m_search);
    setTabOrder(m_search, m_type);
    setTabOrder(m_type, cancelButton());
    setTabOrder(cancelButton(), okButton());
}

void frmexportInviatiCSV::Form_Load(const QString &InviatiTesto)
{
    m_progress->hide();
    for (const QString &key : SentExportProfile::keys())
        m_type->addItem(SentExportProfile::find(key, false)->caption, key);
    m_type->setCurrentIndex(0);
    if (!InviatiTesto.isEmpty()) {
        ricerca_opt_Click();
        m_ricerca->setChecked(true);
        m_search->setText(InviatiTesto);
    } else {
        setSearchBoxEnabled(false);
    }
    m_all->setFocus(Qt::OtherFocusReason);
}

bool frmexportInviatiCSV::eventFilter(QObject *watched, QEvent *event)
{
    // A click on an option's text is a click on the option.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_ricercaLabel) {
            // click() rather than setChecked(), so that the clicked signal is emitted and the
            // option's handler updates the search box too.
            m_ricerca->click();
            return true;
        }
        if (watched == m_allLabel) {
            m_all->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmexportInviatiCSV::setSearchBoxEnabled(bool enabled) { Look::setBoxEnabled(m_search, enabled); }

void frmexportInviatiCSV::all_opt_Click()
{
    // Switching to the whole export discards the typed text; going back to the search starts with
    // an empty box.
    m_search->clear();
    setSearchBoxEnabled(false);
}

void frmexportInviatiCSV::ricerca_opt_Click()
{
    m_search->clear();
    setSearchBoxEnabled(true);
}

void frmexportInviatiCSV::cmdOK_Click()
{
    const QString chosen = askCsvSaveName(this, m_host.m_cHookDlg(), QStringLiteral("esportaInviati.csv"));
    if (chosen.isEmpty())
        return;
    // With no option chosen nothing is written: no question about replacing a file either.
    if (!m_all->isChecked() && !m_ricerca->isChecked())
        return;
    const QString path = csvSavePath(this, chosen, Title);
    if (path.isEmpty())
        return;
    m_exportPath = path;
    const QString key = m_type->currentData().toString();

    QString success;
    Status done;
    if (m_all->isChecked()) {
        done = EsportaIncondizionato(key);
        success = QStringLiteral("Operazione eseguita con successo");
    } else {
        done = EsportaConRicerca(key);
        success = QStringLiteral("Esportazione con ricerca eseguita con successo");
    }
    if (!done) {
        MessageBox::show(this, QStringLiteral("Operazione non eseguita"), MessageBox::Critical, done.error());
        return;
    }
    MessageBox::show(this, Title, MessageBox::Information, success);
    accept();
}

// The search text is read when Ok is pressed, so edits made after the dialog opened count.
Status frmexportInviatiCSV::EsportaConRicerca(const QString &key) { return runExport(key, true, m_search->text()); }

Status frmexportInviatiCSV::EsportaIncondizionato(const QString &key) { return runExport(key, false, QString()); }

Status frmexportInviatiCSV::runExport(const QString &key, bool filtered, const QString &searchText)
{
    const SentExportProfile *profile = SentExportProfile::find(key, filtered);
    if (!profile)
        return Status::ok();
    std::shared_ptr<Database> db = m_host.database();
    if (!db) {
        const AppState &state = m_host.state();
        auto opened = Database::shared(state.databasePath, state.databaseKey);
        if (!opened)
            return Status::fail(SentExport::readFailure(opened.error()));
        db = opened.value();
    }

    m_progress->show();
    // The export runs here, on the window's own thread: each change is
    // painted at once.
    SentExport::Progress progress;
    progress.started = [this](qint64 maximum) {
        m_progress->setRange(0, int(maximum));
        m_progress->setValue(0);
        m_progress->setFormat(QString());
        m_progress->repaint();
    };
    progress.stepped = [this](qint64 value, const QString &text) {
        m_progress->setValue(int(value));
        // The whole text: the bar's own percentage would truncate, not round.
        m_progress->setFormat(text);
        m_progress->repaint();
    };
    return SentExport::run(*db, *profile, searchText, m_exportPath, progress);
}
