/*
 * Builds the sent-archive page and joins its search box, grid, answer box, menu and export button
 * to the list behind them. Both ways of filling the grid make a new MessageWindow:
 * CaricaMessaggiInviati() from the whole archive, SearchSentMessages() from the words typed. A
 * cell released on a message first shows the stored answer and, on a double click, reopens the
 * message. The page works with two flags in the host's AppState: isResending, set just before a
 * message is reopened, and DoNotRemoveAttachments, cleared on grid events and full refills.
 */
#include "archive/ui/FrameINVIATI.h"

#include "archive/MessageListModel.h"
#include "archive/MessageWindow.h"
#include "archive/ui/MessageDeletionRun.h"
#include "archive/ui/ReopenMessage.h"
#include "common/AppState.h"
#include "common/GridClick.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "common/ui/PopupMenu.h"
#include "store/ArchiveRepository.h"
#include "store/Database.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor SearchDone(0x80, 0x80, 0x80);
// At 15 twips to the pixel, 6975 / 15 = 465 and 375 / 15 = 25.
constexpr int ProgressWidth = 465; // 6975 x 375 twips
constexpr int ProgressHeight = 25;
} // namespace

// The sections join the layout in the order of these calls, and connectActions() comes last
// because it uses the widgets made before it. The pointer members have no initial value, so no
// code may touch one before its build method has run.
FrameINVIATI::FrameINVIATI(PageHost &host, QWidget *parent)
    : MessageListPage(
        Key, QStringLiteral("Archivio messaggi inviati"),
        {QStringLiteral("fondosfumatonormal"), QStringLiteral("fondosfumatoinfo"), QStringLiteral("FrameINVIATINoMsg")},
        QStringLiteral(
            "Nessun messaggio è stato spedito. In questa sezione verranno elencati tutti i messaggi che sono stati "
            "inviati da Calvento Revo. I messaggi, suddivisi per tipologia, potranno essere reinviati od eliminati "
            "dall'elenco. E' inoltre possibile effettuare delle ricerche e controllare il risultato della spedizione"),
        12, host, parent)
{
    buildHint();
    buildSearchRow();
    addGrid(QStringLiteral("ArchMessaggiInviati_Grid"), MessageGrid::Sent, 1);
    buildSearchProgress();
    buildStatusBox();
    buildExportButton();
    connectActions();
}

void FrameINVIATI::buildHint()
{
    m_hint
        = new QLabel(QStringLiteral(
                         "Per reinviare un messaggio è sufficiente effettuare un doppio click sulla riga interessata."),
                     listBody());
    m_hint->setObjectName(QStringLiteral("inviati_lbl"));
    m_hint->setWordWrap(true);
    listLayout()->addWidget(m_hint);
}

void FrameINVIATI::buildSearchRow()
{
    m_searchTitle = new QLabel(QStringLiteral("Ricerca"), listBody());
    m_searchTitle->setObjectName(QStringLiteral("ArchMessaggiInviati_titlericerca"));
    listLayout()->addWidget(m_searchTitle);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(listBody());
    m_search->setObjectName(QStringLiteral("ArchMessaggiInviati_txtricerca"));
    m_searchButton = new PictureButton(QStringLiteral("Cerca"), Icons::icon(Icons::Glyph::Search), listBody());
    m_searchButton->setObjectName(QStringLiteral("ArchMessaggiInviati_btncerca"));
    m_searchIcon = m_searchButton->picture();
    m_searchIcon->setObjectName(QStringLiteral("ArchMessaggiInviati_imgcerca"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_searchButton);
    listLayout()->addLayout(searchRow);
}

// Floats across the grid while a search fills it.
void FrameINVIATI::buildSearchProgress()
{
    m_progress = new QProgressBar(listBody());
    m_progress->setObjectName(QStringLiteral("vbalProgressBar1"));
    m_progress->setToolTip(QStringLiteral("Caricamento in corso..."));
    m_progress->setTextVisible(true);
    QPalette bar = m_progress->palette();
    bar.setColor(QPalette::Window, Look::pageColor());
    bar.setColor(QPalette::Base, Look::pageColor());
    bar.setColor(QPalette::Text, Qt::white);
    bar.setColor(QPalette::WindowText, Qt::white);
    bar.setColor(QPalette::HighlightedText, Qt::white);
    m_progress->setPalette(bar);
    m_progress->setAutoFillBackground(true);
    QFont barFont(QStringLiteral("MS Sans Serif"));
    barFont.setPointSizeF(8.25);
    m_progress->setFont(barFont);
    m_progress->hide();
}

void FrameINVIATI::buildStatusBox()
{
    m_statusTitle = new QLabel(QStringLiteral("Risultato spedizione"), listBody());
    m_statusTitle->setObjectName(QStringLiteral("RisultatoSpedizioneTitle"));
    listLayout()->addWidget(m_statusTitle);
    m_status = new QPlainTextEdit(listBody());
    m_status->setObjectName(QStringLiteral("lblInviatiMsgStatus"));
    m_status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_status->setFixedHeight(64);
    QPalette white = m_status->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_status->setPalette(white);
    listLayout()->addWidget(m_status);
}

void FrameINVIATI::buildExportButton()
{
    // The band's slot for the button, taken by a picture button of the same name.
    QPushButton *slot = frame()->addBottomButton(QStringLiteral("inviati_btn_escsv"),
                                                 QStringLiteral("Esporta file CSV"), PageFrame::Left);
    m_export = new PictureButton(QStringLiteral("Esporta file CSV"), Icons::icon(Icons::Glyph::ExportCsv),
                                 frame()->bottomBand());
    // replaceWidget() hands back the layout item of the old button, which the caller must delete;
    // the button itself is not deleted with it and goes on the next line. The new button gets the
    // name only afterwards, so a search by name finds one.
    delete frame()->bottomBand()->layout()->replaceWidget(slot, m_export);
    delete slot;
    m_export->setObjectName(QStringLiteral("inviati_btn_escsv"));
    m_export->setFocusPolicy(Qt::StrongFocus);
    m_exportIcon = m_export->picture();
    m_exportIcon->setObjectName(QStringLiteral("inviati_pic_escsv"));
}

void FrameINVIATI::connectActions()
{
    connect(m_searchButton, &QPushButton::clicked, this, &FrameINVIATI::ArchMessaggiInviati_btncerca_Click);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { SearchSentMessages(m_search->text()); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { setSearchTextColor(Qt::black); });
    connect(m_export, &QPushButton::clicked, this, [this] { emit exportRequested(m_search->text()); });
}

// Every event of the list first takes the fax page's attachment removal away.
void FrameINVIATI::gridTouched() { host().state().DoNotRemoveAttachments = false; }

// A heading has no message, so it skips the answer but still reaches the double-click test. When
// the answer cannot be read the method ends there, and the message is not reopened.
void FrameINVIATI::cellReleased(const MessageGridView::Cell &cell)
{
    AppState &state = host().state();
    if (!cell.heading && !showSendResult(cell.id))
        return;
    if (IsGridDoubleClick(state, cell.row, cell.column, cell.heading)) {
        state.isResending = true;
        ResendSentMessage(host(), cell.id);
    }
}

bool FrameINVIATI::showSendResult(qint64 id)
{
    auto db = database();
    if (!db)
        return false;
    const auto result = ArchiveRepository(*db).sendResult(id);
    if (!result) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, result.error());
        return false;
    }
    // Without a stored answer the box keeps its text and the result still counts as read, so a
    // double click goes on. An answer "a|b" is shown as two lines.
    if (result.value()) {
        QString text = *result.value();
        m_status->setPlainText(text.replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
    return true;
}

void FrameINVIATI::execMenu(const QPoint &globalPos)
{
    // Read before the menu opens, since choose() returns only after a choice, and the action must
    // apply to the rows selected when it was asked for.
    const int selected = grid()->selectedRowCount();
    const QList<qint64> ids = grid()->selectedMessageIds();
    const qint64 currentId = grid()->currentCell().id;
    QList<PopupMenu::Item> items;
    if (selected == 1)
        items.append({QStringLiteral("&Modifica"), 12, QStringLiteral("ModificaInviato")});
    items.append({QStringLiteral("&Elimina"), 9, QStringLiteral("CancellaRiga")});
    items.append({QStringLiteral("E&limina Tutti"), 9, QStringLiteral("DeleteAll")});
    const QString key = PopupMenu::choose(this, QStringLiteral("ArchMessaggiInviati_Grid_menu"), items, globalPos);
    if (key == QLatin1String("ModificaInviato")) {
        host().state().isResending = true;
        ResendSentMessage(host(), currentId);
    } else if (key == QLatin1String("CancellaRiga")) {
        DeleteSentMessages(ids);
    } else if (key == QLatin1String("DeleteAll")) {
        CancellaTuttiInviati();
    }
}

void FrameINVIATI::DeleteSentMessages(const QList<qint64> &ids)
{
    MessageDeletionRun::ofSelected(MessageTable::Sent, QStringLiteral("Richiesta Conferma Cancellazione"))
        .run(this, ids);
}

void FrameINVIATI::CancellaTuttiInviati()
{
    MessageDeletionRun::ofAll(MessageTable::Sent, QStringLiteral("inviati")).run(this, {}, true);
}

// Each showing reads the archive anew, so messages archived meanwhile appear and the rows of an
// earlier search give way to the full list.
void FrameINVIATI::prepareAndShow() { CaricaMessaggiInviati(); }

// Works on a copy of the palette, which keeps the other colours. Setting it does not emit
// textChanged, so the connected handler does not run again.
void FrameINVIATI::setSearchTextColor(const QColor &color)
{
    QPalette p = m_search->palette();
    p.setColor(QPalette::Text, color);
    m_search->setPalette(p);
    m_search->update();
}

void FrameINVIATI::CaricaMessaggiInviati()
{
    host().state().DoNotRemoveAttachments = false;
    auto db = database();
    if (!db)
        return;
    // The Result goes over as it is, so showWindow() receives a failure as well as a window.
    showWindow(MessageWindow::open(db, MessageGrid::Sent));
}

// In Qt a child hidden by its own setVisible(false) stays hidden when its parent is shown again.
// Widgets inside listBody() that are hidden here therefore have to be shown here too. The progress
// bar is left out, since only a running search shows it.
void FrameINVIATI::setListShown(bool shown)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{listBody(), m_hint, m_status, m_searchButton, m_search, m_searchTitle,
                                          m_searchIcon, m_statusTitle, grid(), m_export, m_exportIcon})
        w->setVisible(shown);
}

void FrameINVIATI::clearStatus() { m_status->clear(); }

void FrameINVIATI::ArchMessaggiInviati_btncerca_Click()
{
    setSearchTextColor(SearchDone);
    SearchSentMessages(m_search->text());
}

bool FrameINVIATI::SearchSentMessages(const QString &searchText)
{
    auto db = database();
    if (!db)
        return false;
    auto window = MessageWindow::search(db, SentSearchClause::fromText(searchText));
    if (!window) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, window.error());
        return false;
    }

    const int found = int(window.value()->found());
    // With 10 messages found the range is -1 to 11. With none it is -1 to 1, not the range 0 to 0
    // that turns a QProgressBar into a busy indicator.
    m_progress->setRange(-1, found + 1);
    m_progress->setValue(0);
    const QRect area = grid()->geometry();
    // Centres the bar: on a grid 665 wide it starts 100 from the left edge, while a grid 300 wide
    // narrows it to 300. Geometry counts from the parent, so bar and grid need the same one.
    const int width = qMin(ProgressWidth, area.width());
    m_progress->setGeometry(area.x() + (area.width() - width) / 2, area.y() + (area.height() - ProgressHeight) / 2,
                            width, ProgressHeight);
    m_progress->raise();
    m_progress->show();
    // The bar moves at each heading, to the message rows listed before it.
    for (int listed : window.value()->messagesBeforeHeadings())
        m_progress->setValue(listed);
    // take() gives the window away, so the headings have to be gone through before this line.
    model()->setWindow(window.take());
    m_progress->hide();
    return true;
}
