/*
 * Runs a two-step dialog that imports contacts from a CSV file. In step one OK checks the path,
 * copies the file to temp.csv, surveys the copy and fills the mapping grid; in step two OK asks
 * for confirmation and imports from that same copy. m_stepOne decides which half of
 * Button_OK_Click runs, while m_copyPath, m_survey and m_columns carry the results of the first
 * step to the second. Calventodir must be set before the first OK, because the working copy is
 * written there. When preparing the file fails, the dialog goes back to step one.
 */
#include "addressbook/ui/frmCSVWizard.h"

#include "addressbook/CsvImport.h"
#include "addressbook/CsvMappingModel.h"
#include "addressbook/CsvReader.h"
#include "common/AppState.h"
#include "common/Log.h"
#include "common/ProgressPercent.h"
#include "common/ui/ContactsNotifier.h"
#include "common/ui/GridLineDelegate.h"
#include "common/ui/Icons.h"
#include "common/ui/ListGridView.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "common/ui/ShowErrorList.h"
#include "platform/Launcher.h"
#include "platform/ui/cCommonDialog.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString WorkingCopyName = QStringLiteral("temp.csv");

// The field chooser over an edited mapping cell: only the entries the row
// may take. Enter and Tab commit, Esc cancels and leaves the cell as it was.
class MappingDelegate : public GridLineDelegate {
public:
    explicit MappingDelegate(QObject *parent) : GridLineDelegate(Look::gridLineColor(), parent) { }

    // The parent widget owns the combo. With a model of another type the list stays empty, and
    // setModelData then writes nothing.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("mapping_cmb"));
        combo->setAccessibleName(QStringLiteral("Campo associato a Calvento Revo"));
        combo->setCursor(Qt::PointingHandCursor);
        if (auto *model = qobject_cast<const CsvMappingModel *>(index.model()))
            combo->addItems(model->offeredFields(index.row()));
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // findText gives -1 for a value that is not among the offered ones. The combo then has no
        // current entry, its text is empty, and setModelData leaves the cell unchanged.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<QComboBox *>(editor)->currentText();
        if (!text.isEmpty())
            model->setData(index, text, Qt::EditRole);
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }
};

// The mapping rows with a line under each, drawn by the delegate: a style
// sheet on the items would paint over the first column's colour.
class MappingGrid : public ListGridView {
public:
    explicit MappingGrid(QWidget *parent) : ListGridView(QAbstractItemView::SingleSelection, parent) { showRowLines(); }
};

} // namespace

// Makes the widgets of both steps at once; showStep later shows one set and hides the other.
// InizializzaWizard has to come after the buttons are made, because it calls showStep, which also
// touches m_back.
frmCSVWizard::frmCSVWizard(PageHost &host, QWidget *parent)
    : FramedDialog(QStringLiteral("frmCSVWizard"), QStringLiteral("Importa file CSV"),
                   QStringLiteral("Importa nominativi da file CSV"), Icons::Glyph::ImportCsv, FixedBorder, parent),
      m_host(host)
{
    setFont(Look::gridFont());

    QWidget *body = this->body();

    m_intro = new QLabel(body);
    m_intro->setObjectName(QStringLiteral("csvwizard_lbl1"));
    m_path = new QLineEdit(body);
    m_path->setObjectName(QStringLiteral("filetxt"));
    m_path->setAccessibleName(QStringLiteral("File CSV da importare"));
    m_browse = new PictureButton(QStringLiteral("&Sfoglia"), Icons::icon(Icons::Glyph::AddFile), body);
    m_browse->setObjectName(QStringLiteral("sfoglia_btn"));
    m_browse->picture()->setObjectName(QStringLiteral("btn_sfoglia"));
    m_browse->setCursor(Qt::PointingHandCursor);
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // it in place of OK. The back button is treated the same way below.
    m_browse->setAutoDefault(false);
    m_browse->setUp();
    m_header = new QCheckBox(QStringLiteral("Intestazione dei campi nella prima riga"), body);
    m_header->setObjectName(QStringLiteral("check_header"));
    m_header->setCursor(Qt::PointingHandCursor);

    m_mappingTitle
        = new QLabel(QStringLiteral("Associa i campi del file che vuoi importare nella rubrica di Calvento Revo"),
                     body);
    m_mappingTitle->setObjectName(QStringLiteral("csvwizard_lbl2"));
    m_model = new CsvMappingModel(this);
    m_grid = new MappingGrid(body);
    m_grid->setObjectName(QStringLiteral("campi_vbalgrid"));
    m_grid->setAccessibleName(m_mappingTitle->text());
    m_grid->setModel(m_model);
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    m_grid->setItemDelegateForColumn(CsvMappingModel::ccsv, new MappingDelegate(m_grid));
    // Typing on a selected cell opens the chooser as well, so the mapping can be done from the
    // keyboard.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(CsvMappingModel::ccsv, 209);
    fitFirstColumn();
    m_mappingTitle->setBuddy(m_grid);

    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("progbar"));
    m_progress->setTextVisible(true);

    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 12, 20, 10);
    layout->addWidget(m_intro);
    layout->addLayout(pathRow);
    layout->addWidget(m_header);
    layout->addWidget(m_mappingTitle);
    layout->addWidget(m_grid, 1);
    // With the grid hidden in step one, this stretch takes the spare height and keeps the path row
    // and the check box together at the top. In step two the grid's own stretch factor of 1 wins.
    layout->addStretch(0);
    layout->addWidget(m_progress);

    addOkCancel(QStringLiteral("Button_OK"));
    m_back = frame()->addBottomButton(QStringLiteral("button_back"), QStringLiteral("Indietro"), PageFrame::Left);
    m_back->setAutoDefault(false);
    m_back->setDefault(false);

    connect(okButton(), &QPushButton::clicked, this, &frmCSVWizard::Button_OK_Click);
    connect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    connect(m_back, &QPushButton::clicked, this, &frmCSVWizard::button_back_Click);
    connect(m_browse, &QPushButton::clicked, this, &frmCSVWizard::ScegliFileCSV);
    connect(m_path, &QLineEdit::returnPressed, this, &frmCSVWizard::Button_OK_Click);

    InizializzaWizard();
    setFixedSize(560, 420);
}

// Puts the dialog in its opening state: no path, survey or mapping rows, the header box ticked,
// the bar hidden. button_back_Click resets part of this, without the introduction, the bar and
// m_failed.
void frmCSVWizard::InizializzaWizard()
{
    m_path->clear();
    m_intro->setText(QStringLiteral("Scegli il file di rubrica CSV che desideri importare e poi clicca il pulsante")
                     + CrLf + QStringLiteral("Ok per proseguire.") + CrLf + CrLf
                     + QStringLiteral("I file CSV sono file di testo in cui i valori dei campi sono separati dal")
                     + CrLf + QStringLiteral("carattere punto e virgola (;)") + CrLf);
    m_failed = false;
    m_survey = CsvReader::Survey();
    m_columns.clear();
    m_model->clear();
    m_progress->hide();
    m_header->setChecked(true);
    showStep(true);
    m_path->setFocus();
}

// m_stepOne changes together with the visible widgets, so that OK acts on the step the user sees.
// Change the step through this method, not by setting the flag alone.
void frmCSVWizard::showStep(bool one)
{
    m_stepOne = one;
    m_intro->setVisible(one);
    m_path->setVisible(one);
    m_browse->setVisible(one);
    m_header->setVisible(one);
    m_mappingTitle->setVisible(!one);
    m_grid->setVisible(!one);
    m_back->setVisible(!one);
    if (one)
        m_path->setFocus();
    else
        m_grid->setFocus();
}

// Centres the dialog in the primary screen's available area, which leaves out task bars and the
// like. At 560 by 420 the corner goes 280 pixels left of the centre and 210 above it.
void frmCSVWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void frmCSVWizard::fitFirstColumn()
{
    // 209 pixels, or the header's whole text where the font needs more (its
    // size is measured in bold, as a header section of a selected row is drawn).
    m_grid->setColumnWidth(CsvMappingModel::ctxt,
                           qMax(209, m_grid->horizontalHeader()->sectionSizeHint(CsvMappingModel::ctxt)));
}

// Returns what follows the last separator. In "/home/a/rubrica.csv" that separator is at index 7,
// so the result is "rubrica.csv"; with no separator the index is -1 and mid(0) returns the whole
// text. The backslash counts on Windows alone, since elsewhere it may be part of a file name.
QString frmCSVWizard::TrimPath(const QString &asPath)
{
    qsizetype cut = asPath.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    cut = qMax(cut, asPath.lastIndexOf(QLatin1Char('\\')));
#endif
    return asPath.mid(cut + 1);
}

// Compares the text after the last dot of the file name, with case: "rubrica.csv" passes,
// "rubrica.CSV" and "rubrica.csv.txt" do not. Folders are cut off first, so a dot in a folder name
// plays no part.
bool frmCSVWizard::iscsv(const QString &percorso)
{
    const QString name = TrimPath(percorso);
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1) == QLatin1String("csv");
}

// isFile() is false for a folder, so a directory whose name ends in .csv is refused too.
bool frmCSVWizard::FileExist(const QString &asPath) { return !asPath.isEmpty() && QFileInfo(asPath).isFile(); }

// The dialog object is the host's and other choosers use it as well, so title, filter and flags
// are set again on each call.
void frmCSVWizard::ScegliFileCSV()
{
    // Filename is left as the last chooser set it: that name is proposed.
    cCommonDialog &dialog = m_host.m_cHookDlg();
    dialog.DialogTitle = QStringLiteral("Scegliere il CSV da importare");
    dialog.CancelError = false;
    dialog.flags = 6144;
    dialog.Filter = QStringLiteral("CSV (Comma Separate Value) (*.csv)|*.csv");
    dialog.FilterIndex = 1;
    dialog.HookDialog = true;
    dialog.ShowOpen(this);
    m_path->setText(dialog.Filename);
}

void frmCSVWizard::Button_OK_Click()
{
    if (m_stepOne) {
        const QString path = m_path->text();
        if (path.isEmpty()) {
            MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Warning,
                             QStringLiteral("Scegliere un file CSV da importare"));
            return;
        }
        if (!FileExist(path) || !iscsv(path)) {
            MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical,
                             QStringLiteral("Il file :  ") + path
                                 + QStringLiteral("  non esiste o non è un file CSV valido") + CrLf
                                 + QStringLiteral("Controllare il percorso o il file e riprovare"));
            return;
        }
        // The step is switched before the file is loaded, because CaricaCampiFile returns to step
        // one when it fails. In the opposite order this call would undo that return and show an
        // empty grid.
        showStep(false);
        CaricaCampiFile(path);
        return;
    }

    // False means that the user declined or the import could not be done; the wizard then stays
    // open on the mapping with its choices intact.
    if (!ImportaContatti())
        return;
    // Fields that failed validation do not stop the import: the run ends as a finished one, with a
    // different message. The flag is cleared here so that it speaks for one run.
    if (m_failed) {
        m_failed = false;
        QString text = QStringLiteral("Alcuni campi del file ") + WorkingCopyName
                       + QStringLiteral(" non hanno superato la convalida e sono stati ignorati") + CrLf;
        // An empty log path means there is no log to open, so the message gives the reason instead
        // and the launcher below is not called.
        text += m_logPath.isEmpty() ? QStringLiteral("Impossibile scrivere il log: ") + m_logFailure
                                    : QStringLiteral("Cliccare Ok per visualizzare il log");
        MessageBox::show(this, QStringLiteral("Errore di importazione"), MessageBox::Critical, text);
        if (!m_logPath.isEmpty() && !Launcher::open(QUrl::fromLocalFile(m_logPath)))
            MessageBox::show(this, QStringLiteral("Errore di importazione"), MessageBox::Warning,
                             QStringLiteral("Impossibile aprire il log ") + QDir::toNativeSeparators(m_logPath)
                                 + QStringLiteral("."));
    } else {
        MessageBox::show(this, QStringLiteral("Importazione da rubrica CSV"), MessageBox::Information,
                         QStringLiteral("Operazione completata correttamente"));
    }
    // The wizard is hidden before the pages change behind it. accept() comes last and sets the
    // result that exec() returns.
    hide();
    m_host.MostraFrame(QStringLiteral("HOME"));
    m_host.MostraFrame(QStringLiteral("RUBRICA"));
    emit m_host.contactsNotifier().contactsChanged();
    accept();
}

// Serves the back button and also the failures in CaricaCampiFile. The working copy stays on disk;
// the next successful preparation replaces it.
void frmCSVWizard::button_back_Click()
{
    m_path->clear();
    m_survey = CsvReader::Survey();
    m_columns.clear();
    m_model->clear();
    m_header->setChecked(true);
    showStep(true);
}

Result<QString> frmCSVWizard::PreparaFileTemp(const QString &path) const
{
    const QString copy = QDir(Calventodir).filePath(WorkingCopyName);
    auto failed = [&](const QString &why) {
        return Result<QString>::fail(QStringLiteral("Impossibile preparare la copia di lavoro del file ") + path
                                     + QStringLiteral(":") + CrLf + why);
    };
    // Never a removal first: the source may be temp.csv itself.
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return failed(source.errorString());
    // QSaveFile writes to a temporary file and puts it in place of temp.csv on commit(). A return
    // before that discards the new data and leaves an earlier temp.csv whole.
    QSaveFile target(copy);
    if (!target.open(QIODevice::WriteOnly))
        return failed(target.errorString());
    // Copying in pieces of 65536 bytes keeps memory use the same for large files. A file of 150000
    // bytes is typically read as 65536, 65536 and 18928 bytes, and a last read of 0 ends the loop;
    // a negative count is an error.
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(piece.data(), piece.size());
        if (got < 0)
            return failed(source.errorString());
        if (got == 0)
            break;
        // A write shorter than what was read counts as a failure, so a full disk cannot pass for a
        // complete copy.
        if (target.write(piece.constData(), got) != got)
            return failed(target.errorString());
    }
    if (!target.commit())
        return failed(target.errorString());
    return Result<QString>::ok(copy);
}

// Returns an empty text for an empty file and a non-empty one otherwise. A file that cannot be
// opened also counts as not empty, which leaves that case to the survey that follows.
QString frmCSVWizard::FileVuoto(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.atEnd())
        return QString();
    return QStringLiteral("non vuoto");
}

// Prepares step two: copy, test for emptiness, survey, then the mapping rows. Each failure shows
// its message and goes back to step one, which also empties the path box.
void frmCSVWizard::CaricaCampiFile(const QString &path)
{
    m_chosenPath = path;
    // The file is read from the working copy, once, so what the rows show
    // is what is imported.
    const Result<QString> made = PreparaFileTemp(path);
    if (!made) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, made.error());
        button_back_Click();
        return;
    }
    const QString copy = made.value();
    if (FileVuoto(copy).isEmpty()) {
        MessageBox::show(this, QStringLiteral("File vuoto"), MessageBox::Critical,
                         QStringLiteral("Il file selezionato è vuoto."));
        button_back_Click();
        return;
    }
    const Result<CsvReader::Survey> read = CsvImport::surveyFile(copy, path);
    if (!read) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, read.error());
        button_back_Click();
        return;
    }
    // A survey can succeed as a call and still carry a problem found while reading, so the read
    // error and the line with a bad quote are tested separately from the result itself.
    if (!read.value().readError.isEmpty()) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical,
                         QStringLiteral("Il file ") + WorkingCopyName
                             + QStringLiteral(" è utilizzato da un altro processo, chiudere il file e riprovare."));
        button_back_Click();
        return;
    }
    if (read.value().badLine > 0) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical,
                         CsvImport::badQuoteText(path, read.value().badLine));
        button_back_Click();
        return;
    }
    // From here on the file has passed the checks, so the members that ImportaContatti reads are
    // filled together and from the same survey.
    m_copyPath = copy;
    m_survey = read.value();
    const QStringList &first = m_survey.first;
    // These are positions in the file's first record, and grid row i stands for file column
    // m_columns[i]. With columns 0 and 2 mapped, row 1 shows first[2].
    m_columns = CsvImport::mappedColumns(first);
    QStringList shown;
    for (int c : m_columns)
        shown << first[c];
    m_model->setFileFields(shown);
    fitFirstColumn();
    // A file may yield no mapping rows, and then there is no cell to select.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, CsvMappingModel::ccsv));
}

// Returns true when the wizard may close, which includes an agreed run that imports nothing, and
// false when it should stay open.
bool frmCSVWizard::ImportaContatti()
{
    const QStringList chosen = m_model->chosenFields();
    // Starts as false for an empty mapping; otherwise the loop would find nothing to contradict it
    // and report no rows at all as all skipped.
    bool allSkipped = !chosen.isEmpty();
    for (const QString &c : chosen)
        allSkipped = allSkipped && c == CsvImport::NotImported;
    if (allSkipped
        && MessageBox::show(this, QStringLiteral("Informazione"), MessageBox::Information,
                            QStringLiteral(" Non verranno importati  nominativi perchè tutti i campi sono nello stato "
                                           "< Non Importare >, continuare?"),
                            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
               != QMessageBox::Ok)
        return false;

    // Cleared before the early return below, so that the log of an earlier attempt is not taken
    // for this one's.
    m_logPath.clear();
    m_logFailure.clear();
    if (allSkipped)
        return true;

    const bool header = m_header->isChecked();
    // The header line is taken off the count if there is a record to take it from: 11 records with
    // a header give 10 contacts, and 0 records stay 0 rather than become -1.
    const qint64 n = m_survey.records - (header && m_survey.records > 0 ? 1 : 0);
    if (n <= 0) {
        MessageBox::show(this, QStringLiteral("Informazione"), MessageBox::Warning,
                         QStringLiteral("Il file non contiene nominativi."));
        return false;
    }
    // The count is written with a sign position: two blanks before the digits.
    if (MessageBox::show(this, QStringLiteral("Informazione"), MessageBox::Information,
                         QStringLiteral("Verranno importati  ") + QString::number(n) + QStringLiteral(" nominativi.")
                             + CrLf + QStringLiteral("Continuare?"),
                         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        != QMessageBox::Ok)
        return false;

    auto db = m_host.database();
    if (!db)
        return false;
    m_progress->setRange(0, int(qMin<qint64>(n, INT_MAX)));
    m_progress->show();
    auto progress = [this](qint64 done, qint64 total) {
        // A repaint every percent is enough to show life. The text goes
        // first, so whoever watches the value reads the text that goes with it.
        const int percent = progressPercent(done, total);
        // Skips the redraw while the percentage equals that of the record before. With 1000
        // contacts, record 246 moves the text from 24 to 25 and is drawn, and 247 is not. The
        // first report, 0, and the last are drawn in any case.
        if (done != total && percent == progressPercent(done - 1, total) && done > 0)
            return;
        m_progress->setFormat(QStringLiteral("Importazione da file CVS a Rubrica di Calvento Revo - %1%").arg(percent));
        m_progress->setValue(int(qMin<qint64>(done, INT_MAX)));
        m_progress->repaint();
    };

    CsvImport::Source source;
    source.workingCopy = m_copyPath;
    source.chosenPath = m_chosenPath;
    source.encoding = m_survey.encoding;
    // The count of contacts without the header line, the same number the user confirmed and the
    // bar runs to.
    source.records = n;
    source.header = header;
    source.columns = m_columns;
    source.entries = chosen;
    const auto stored = CsvImport::importFile(*db, source, Log::folder(), progress);
    // Two kinds of trouble are kept apart: an error result ends the run here, while failures
    // counted inside a good result are passed to Button_OK_Click through m_failed and the log
    // members.
    if (!stored) {
        ShowErrorList(this, {stored.error()});
        return false;
    }
    if (stored.value().failures > 0) {
        m_failed = true;
        m_logPath = stored.value().logPath;
        m_logFailure = stored.value().logError;
    }
    return true;
}

void OpenCsvImportWizard(PageHost &host)
{
    frmCSVWizard dialog(host, host.hostWindow());
    // Can be set after construction because the constructor does not use it; PreparaFileTemp reads
    // it when OK is clicked, which happens inside exec(). The dialog lives on the stack and is
    // gone once exec() returns.
    dialog.Calventodir = host.folders().tempFolder;
    dialog.exec();
}
