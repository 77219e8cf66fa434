/*
 * Builds the address-book page from top to bottom, loads contact lists from the database and runs
 * the search. The constructor makes the sections first and then connects them, since the
 * connections need the widgets to exist. Loading goes through the three-argument CaricaRubrica,
 * which fills the grid it is given but keeps the count on this page. The flag isRubricaSearch in
 * the host's state tells whether the list is a search result: CercaContatti sets it from the
 * search text, and showing the page or clicking a band button clears it. The import and export
 * buttons just emit signals, and withProgress lends out the page's progress bar.
 */
#include "addressbook/ui/FrameRUBRICA.h"

#include "addressbook/ContactListModel.h"
#include "addressbook/ui/ContactGridView.h"
#include "addressbook/ui/ContactRowActions.h"
#include "common/AppState.h"
#include "common/ProgressPercent.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "store/ContactRepository.h"
#include "store/Database.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A button of the bottom band.
struct BandButton {
    const char *name;
    const char *icon;
    Icons::Glyph glyph;
    const char *caption;
};
// The order matters: buildBand makes the buttons in this order, and connectBand reaches them by
// index, 0 for the CSV import, 1 for the address-book import and 2 for the CSV export. An entry
// moved here would get another button's action.
const BandButton BandButtons[] = {
    {"CSV_btn", "btn_csv", Icons::Glyph::ImportCsv, "Importa da file CSV"},
    {"WAB_btn", "btn_wab", Icons::Glyph::ImportAddressBook, "Importa da rubrica"},
    {"Ecsv_btn", "btn_Ecsv", Icons::Glyph::ExportCsv, "Esporta file CSV"},
};

} // namespace

FrameRUBRICA::FrameRUBRICA(PageHost &host, QWidget *parent) : Page(Key, host, parent)
{
    m_frame = new PageFrame(QStringLiteral("Elenco dei Contatti"), this);
    m_frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key()), 32));

    auto *column = new QVBoxLayout(m_frame->body());
    column->setContentsMargins(16, 10, 16, 10);
    buildInstructions(column);
    buildSearchRow(column);
    buildContactList(column);
    buildCountRow(column);
    connectBand(buildBand());
    connectSearch();

    // Made after the grid, because the row actions ask the page for it.
    m_rowActions = new ContactRowActions(this);
}

void FrameRUBRICA::buildInstructions(QVBoxLayout *column)
{
    m_instructions
        = new QLabel(QStringLiteral(
                         "Puoi selezionare più contatti tenendo premuto il tasto sinistro del mouse ed utilizzando i "
                         "tasti CTRL o MAIUSCOLO.\r\nUtilizza il tasto destro del mouse per effettuare operazioni sui "
                         "contatti selezionati.    "),
                     m_frame->body());
    m_instructions->setObjectName(QStringLiteral("FRAMERUBRICA_Istruzioni_lbl"));
    m_instructions->setWordWrap(true);
    column->addWidget(m_instructions);
}

void FrameRUBRICA::buildSearchRow(QVBoxLayout *column)
{
    auto *searchRow = new QHBoxLayout;
    auto *searchTitle = new QLabel(QStringLiteral("Ricerca"), m_frame->body());
    m_search = new QLineEdit(m_frame->body());
    m_search->setObjectName(QStringLiteral("FRAMERUBRICA_Cerca_tbx"));
    searchTitle->setBuddy(m_search);
    m_findButton = new PictureButton(QStringLiteral("Cerca"), Icons::icon(Icons::Glyph::Search), m_frame->body());
    m_findButton->setObjectName(QStringLiteral("findc_btn"));
    m_findButton->picture()->setObjectName(QStringLiteral("btn_findc"));
    searchRow->addWidget(searchTitle);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_findButton);
    column->addLayout(searchRow);
}

void FrameRUBRICA::buildContactList(QVBoxLayout *column)
{
    m_grid = new ContactGridView(m_frame->body());
    m_grid->setObjectName(QStringLiteral("SGridRUBRICA"));
    column->addWidget(m_grid->createGroupBox(m_frame->body()));
    column->addWidget(m_grid, 1);
}

void FrameRUBRICA::buildCountRow(QVBoxLayout *column)
{
    auto *countRow = new QHBoxLayout;
    m_count = new QLabel(QStringLiteral("Totale contatti: 0"), m_frame->body());
    m_count->setObjectName(QStringLiteral("RUBRICA_NumeroContatti"));
    m_progress = new QProgressBar(m_frame->body());
    m_progress->setObjectName(QStringLiteral("ImportazioneDaRubricaWindowsProgressBar"));
    m_progress->setToolTip(QStringLiteral("Caricamento in corso..."));
    m_progress->hide();
    countRow->addWidget(m_count);
    countRow->addWidget(m_progress, 1);
    column->addLayout(countRow);
}

QList<PictureButton *> FrameRUBRICA::buildBand()
{
    QList<PictureButton *> band;
    for (const BandButton &b : BandButtons) {
        // The band's slot for the button, taken by a picture button of the same name.
        QPushButton *slot
            = m_frame->addBottomButton(QString::fromLatin1(b.name), QString::fromUtf8(b.caption), PageFrame::Left);
        auto *button = new PictureButton(QString::fromUtf8(b.caption), Icons::icon(b.glyph), m_frame->bottomBand());
        // replaceWidget hands back the layout item that held the old widget and deletes neither,
        // so the item goes here and the slot on the next line. The new button keeps the slot's
        // place in the band.
        delete m_frame->bottomBand()->layout()->replaceWidget(slot, button);
        delete slot;
        button->setObjectName(QString::fromLatin1(b.name));
        button->picture()->setObjectName(QString::fromLatin1(b.icon));
        button->setFocusPolicy(Qt::StrongFocus);
        band << button;
    }
    // Index 1 is the second row of BandButtons; prepareAndShow needs this button to reverse its
    // press offsets.
    m_wabButton = band[1];
    return band;
}

void FrameRUBRICA::connectBand(const QList<PictureButton *> &band)
{
    // In all three handlers the flag is cleared before the signal goes out, so a directly
    // connected slot already reads false.
    connect(band[0], &QPushButton::clicked, this, [this] {
        this->host().state().isRubricaSearch = false;
        emit csvImportRequested();
    });
    connect(band[1], &QPushButton::clicked, this, [this] {
        this->host().state().isRubricaSearch = false;
        emit addressBookImportRequested();
    });
    connect(band[2], &QPushButton::clicked, this, [this] {
        this->host().state().isRubricaSearch = false;
        emit csvExportRequested();
    });
}

void FrameRUBRICA::connectSearch()
{
    connect(m_findButton, &QPushButton::clicked, this, [this] {
        setSearchTextColor(Qt::black);
        CercaContatti();
    });
    // Enter takes the same path as a click on the button, so the colour change and the search are
    // written once.
    connect(m_search, &QLineEdit::returnPressed, m_findButton, &QPushButton::click);
    connect(m_search, &QLineEdit::textChanged, this, [this] { setSearchTextColor(Qt::black); });
}

// Works on a copy of the box's own palette, so its other colours stay as they are. Grey marks text
// left from before the page was shown; typing or searching turns it black again.
void FrameRUBRICA::setSearchTextColor(const QColor &color)
{
    QPalette p = m_search->palette();
    p.setColor(QPalette::Text, color);
    m_search->setPalette(p);
    m_search->update();
}

// Clears the search flag but neither reloads the list nor empties the box: the rows and the words
// of an earlier search stay until the next load.
void FrameRUBRICA::prepareAndShow()
{
    // The address-book import's icon moves the other way while pressed.
    m_wabButton->setPressOffsets(-host().state().PressOffsetX, -host().state().PressOffsetY);
    host().state().isRubricaSearch = false;
    setSearchTextColor(QColor(192, 192, 192));
}

FrameRUBRICA::~FrameRUBRICA()
{
    // The row actions watch the list's events and ask this page for it: they
    // go first, before the list is torn down with the page's children.
    delete m_rowActions;
}

bool FrameRUBRICA::CaricaRubrica() { return CaricaRubrica(m_grid, ContactSearchClause(), nullptr); }

// The grid is touched after the query has succeeded, so both early returns leave the rows, the
// counts and the other window's label as they were. `griglia` must not be null; `altrafinestra`
// may be.
bool FrameRUBRICA::CaricaRubrica(ContactGridView *griglia, const ContactSearchClause &where, QLabel *altrafinestra)
{
    auto db = database();
    if (!db)
        return false;
    auto entries = ContactRepository(*db).listEntries(where);
    if (!entries) {
        // Over the window of the list that failed: the picker's, when it asked.
        MessageBox::show(griglia->window(), QStringLiteral("Errore"), MessageBox::Critical, entries.error());
        return false;
    }
    // Counted before take() gives the rows away to the grid.
    const int n = int(entries.value().size());
    // The extra step keeps the range from being 0 to 0 for an empty address book, which
    // QProgressBar would draw as a busy indicator. With n = 0 the bar runs from 0 to 1.
    m_progress->setRange(0, n + 1);
    m_progress->setValue(0);
    m_progress->show();
    griglia->setContacts(entries.take());
    m_progress->setValue(n + 1);
    m_progress->setFormat(QStringLiteral("Caricamento Rubrica - %1%").arg(qRound(100.0 * (n + 1) / (n + 1))));
    m_progress->hide();

    const QString count = QStringLiteral("Totale Contatti: ") + QString::number(n);
    m_count->setText(count);
    m_contactCount = n;
    if (altrafinestra)
        altrafinestra->setText(count);
    return true;
}

void FrameRUBRICA::CercaContatti()
{
    const QString text = m_search->text();
    const ContactSearchClause clause = ContactSearchClause::fromText(text);
    // A search that failed leaves the list, and what it counts as, unchanged.
    if (!CaricaRubrica(m_grid, clause, nullptr))
        return;
    // An empty box loads the whole list and so does not count as a search. The words are stored
    // next to the flag, after the load, so both describe the rows on view.
    host().state().isRubricaSearch = !text.isEmpty();
    m_searchWords = clause.words;
}

void FrameRUBRICA::withProgress(FrameRUBRICA *page, qint64 maximum, const QString &caption, Rounding rounding,
                                const std::function<void(const ProgressStep &)> &work)
{
    // Without a bar the work still runs and gets a step that does nothing, so callers need no case
    // of their own for a missing page or a maximum of 0.
    QProgressBar *bar = page && maximum > 0 ? page->m_progress : nullptr;
    if (!bar) {
        work([](qint64) {});
        return;
    }
    // The bar counts in int, so range and value are capped at INT_MAX, while the percentage is
    // taken from the full 64-bit numbers and stays right for larger totals.
    bar->setRange(0, int(qMin<qint64>(maximum, INT_MAX)));
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->show();
    work([bar, maximum, caption, rounding](qint64 value) {
        bar->setValue(int(qMin<qint64>(value, INT_MAX)));
        const int percent
            = rounding == Rounding::HalvesToEven ? progressPercent(value, maximum) : truncatedPercent(value, maximum);
        bar->setFormat(caption + QString::number(percent) + QLatin1Char('%'));
        // Drawn at once: the work runs inside this call, and a plain update() would wait for the
        // event loop.
        bar->repaint();
    });
    bar->hide();
}
