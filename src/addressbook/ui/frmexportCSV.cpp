#include "addressbook/ui/frmexportCSV.h"

#include "addressbook/ContactCsvExport.h"
#include "addressbook/ContactSearchClause.h"
#include "common/ExportProgress.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "common/ui/ScreenPlacement.h"
#include "platform/ui/CsvSaveTarget.h"
#include "store/Database.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Esporta file CSV");

} // namespace

frmexportCSV::frmexportCSV(PageHost &host, QWidget *parent)
    : FramedDialog(QStringLiteral("frmexportCSV"), QStringLiteral("Crea il file csv"), Title, Icons::Glyph::ExportCsv,
                   FixedBorder, parent),
      m_host(host)
{
    setFont(Look::gridFont());

    QWidget *body = this->body();

    m_search = new QRadioButton(QStringLiteral(
                                    "Esporta solo i nominativi della rubrica relativi al seguente campo di ricerca:"),
                                body);
    m_search->setObjectName(QStringLiteral("ricerca_opt"));
    m_words = new QLineEdit(body);
    m_words->setObjectName(QStringLiteral("txtricerca"));
    m_words->setAccessibleName(m_search->text());
    m_all = new QRadioButton(QStringLiteral("Esporta tutti i nominativi della rubrica"), body);
    m_all->setObjectName(QStringLiteral("all_opt"));
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("progbar"));
    m_progress->setTextVisible(true);
    m_progress->hide();
    for (QRadioButton *b : {m_search, m_all})
        b->setCursor(Qt::PointingHandCursor);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 14, 20, 10);
    layout->addWidget(m_search);
    layout->addWidget(m_words);
    layout->addSpacing(10);
    layout->addWidget(m_all);
    layout->addStretch(1);
    layout->addWidget(m_progress);

    addOkCancel(QStringLiteral("cmdOK"));
    QPushButton *ok = okButton();
    QPushButton *cancel = cancelButton();
    setTabOrder(m_words, m_all);
    setTabOrder(m_all, m_search);
    setTabOrder(m_search, cancel);
    setTabOrder(cancel, ok);

    // The first enabled control of the tab order takes the focus, and with
    // it the choice: every contact, the search box empty and grey.
    m_all->setChecked(true);
    setSearchBoxEnabled(false);
    m_all->setFocus();

    connect(m_all, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setSearchBoxEnabled(false);
    });
    connect(m_search, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setSearchBoxEnabled(true);
    });
    connect(m_words, &QLineEdit::returnPressed, this, &frmexportCSV::cmdOK_Click);
    connect(ok, &QPushButton::clicked, this, &frmexportCSV::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(620, 300);
}

void frmexportCSV::setSearchBoxEnabled(bool enabled)
{
    // Cleared in both directions: typing Rossi, choosing all contacts and going back to the search
    // leaves an empty box.
    m_words->clear();
    Look::setBoxEnabled(m_words, enabled);
}

void frmexportCSV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void frmexportCSV::cmdOK_Click()
{
    const QString path = chooseCsvSavePath(this, m_host.m_cHookDlg(), QStringLiteral("esporta.csv"), Title);
    if (path.isEmpty())
        return;
    const bool all = m_all->isChecked();
    if (!all && !m_search->isChecked())
        return;
    auto db = m_host.database();
    if (!db)
        return;

    // The dialog's own words: the page's search is left as it is.
    const ContactSearchClause clause = all ? ContactSearchClause() : ContactSearchClause::fromText(m_words->text());
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->show();
    auto progress = [this](qint64 done, qint64 total) {
        m_progress->setRange(0, int(qMin<qint64>(total, INT_MAX)));
        m_progress->setValue(int(qMin<qint64>(done, INT_MAX)));
        m_progress->setFormat(ExportProgress::text(done, total));
        m_progress->repaint();
    };
    const auto written
        = ContactCsvExport::write(*db, clause,
                                  all ? ContactCsvExport::Header::AllContacts : ContactCsvExport::Header::Search, path,
                                  progress);
    m_progress->hide();
    if (!written) {
        MessageBox::show(this, QStringLiteral("Operazione non eseguita"), MessageBox::Critical, written.error());
        return;
    }
    MessageBox::show(this, MessageBox::programTitle(), MessageBox::Information,
                     all ? QStringLiteral("Operazione eseguita con successo")
                         : QStringLiteral("Esportazione con ricerca eseguita con successo"));
    accept();
}

void OpenCsvExportDialog(PageHost &host)
{
    frmexportCSV dialog(host, host.hostWindow());
    dialog.exec();
}
