#include "archive/ui/FrameINVIATI.h"

#include "app/AppState.h"
#include "app/GridClick.h"
#include "archive/ArchiveRepository.h"
#include "archive/MessageListModel.h"
#include "archive/MessageListing.h"
#include "archive/MessageRows.h"
#include "archive/ui/MessageDeletionRun.h"
#include "archive/ui/MessageGridView.h"
#include "archive/ui/ReopenMessage.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "common/ui/PopupMenu.h"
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
const QColor ProgressBackground(0x72, 0x95, 0xE6);
constexpr int ProgressWidth = 465; // 6975 x 375 twips
constexpr int ProgressHeight = 25;
} // namespace

FrameINVIATI::FrameINVIATI(PageHost *form1, QWidget *parent) : Page(QStringLiteral("INVIATI"), form1, parent)
{
    m_frame = new PageFrame(QStringLiteral("Archivio messaggi inviati"), this);
    m_frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key()), 32));

    auto *body = new QVBoxLayout(m_frame->body());
    body->setContentsMargins(16, 12, 16, 12);

    m_listBody = new QWidget(m_frame->body());
    m_listBody->setObjectName(QStringLiteral("fondosfumatonormal"));
    auto *list = new QVBoxLayout(m_listBody);
    list->setContentsMargins(0, 0, 0, 0);

    m_hint
        = new QLabel(QStringLiteral(
                         "Per reinviare un messaggio è sufficiente effettuare un doppio click sulla riga interessata."),
                     m_listBody);
    m_hint->setObjectName(QStringLiteral("inviati_lbl"));
    m_hint->setWordWrap(true);
    list->addWidget(m_hint);

    m_searchTitle = new QLabel(QStringLiteral("Ricerca"), m_listBody);
    m_searchTitle->setObjectName(QStringLiteral("ArchMessaggiInviati_titlericerca"));
    list->addWidget(m_searchTitle);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(m_listBody);
    m_search->setObjectName(QStringLiteral("ArchMessaggiInviati_txtricerca"));
    m_searchButton = new PictureButton(QStringLiteral("Cerca"), Icons::icon(Icons::Glyph::Search), m_listBody);
    m_searchButton->setObjectName(QStringLiteral("ArchMessaggiInviati_btncerca"));
    m_searchIcon = m_searchButton->picture();
    m_searchIcon->setObjectName(QStringLiteral("ArchMessaggiInviati_imgcerca"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_searchButton);
    list->addLayout(searchRow);

    m_grid = new MessageGridView(m_listBody);
    m_grid->setObjectName(QStringLiteral("ArchMessaggiInviati_Grid"));
    m_model = new MessageListModel(MessageGrid::Sent, this);
    m_grid->setMessageModel(m_model);
    list->addWidget(m_grid, 1);

    // Floats across the grid while a search fills it.
    m_progress = new QProgressBar(m_listBody);
    m_progress->setObjectName(QStringLiteral("vbalProgressBar1"));
    m_progress->setToolTip(QStringLiteral("Caricamento in corso..."));
    m_progress->setTextVisible(true);
    QPalette bar = m_progress->palette();
    bar.setColor(QPalette::Window, ProgressBackground);
    bar.setColor(QPalette::Base, ProgressBackground);
    bar.setColor(QPalette::Text, Qt::white);
    bar.setColor(QPalette::WindowText, Qt::white);
    bar.setColor(QPalette::HighlightedText, Qt::white);
    m_progress->setPalette(bar);
    m_progress->setAutoFillBackground(true);
    QFont barFont(QStringLiteral("MS Sans Serif"));
    barFont.setPointSizeF(8.25);
    m_progress->setFont(barFont);
    m_progress->hide();

    m_statusTitle = new QLabel(QStringLiteral("Risultato spedizione"), m_listBody);
    m_statusTitle->setObjectName(QStringLiteral("RisultatoSpedizioneTitle"));
    list->addWidget(m_statusTitle);
    m_status = new QPlainTextEdit(m_listBody);
    m_status->setObjectName(QStringLiteral("lblInviatiMsgStatus"));
    m_status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_status->setFixedHeight(64);
    QPalette white = m_status->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_status->setPalette(white);
    list->addWidget(m_status);

    m_infoBody = new QWidget(m_frame->body());
    m_infoBody->setObjectName(QStringLiteral("fondosfumatoinfo"));
    auto *info = new QVBoxLayout(m_infoBody);
    m_noMessages = new QLabel(
        QStringLiteral(
            "Nessun messaggio è stato spedito. In questa sezione verranno elencati tutti i messaggi che sono stati "
            "inviati da Calvento Revo. I messaggi, suddivisi per tipologia, potranno essere reinviati od eliminati "
            "dall'elenco. E' inoltre possibile effettuare delle ricerche e controllare il risultato della spedizione"),
        m_infoBody);
    m_noMessages->setObjectName(QStringLiteral("FrameINVIATINoMsg"));
    m_noMessages->setWordWrap(true);
    m_noMessages->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->addWidget(m_noMessages);
    info->addStretch(1);
    m_infoBody->hide();
    m_noMessages->hide();

    body->addWidget(m_listBody, 1);
    body->addWidget(m_infoBody, 1);

    // The band's slot for the button, taken by a picture button of the same name.
    QPushButton *slot = m_frame->addBottomButton(QStringLiteral("inviati_btn_escsv"),
                                                 QStringLiteral("Esporta file CSV"), PageFrame::Left);
    m_export = new PictureButton(QStringLiteral("Esporta file CSV"), Icons::icon(Icons::Glyph::ExportCsv),
                                 m_frame->bottomBand());
    delete m_frame->bottomBand()->layout()->replaceWidget(slot, m_export);
    delete slot;
    m_export->setObjectName(QStringLiteral("inviati_btn_escsv"));
    m_export->setFocusPolicy(Qt::StrongFocus);
    m_exportIcon = m_export->picture();
    m_exportIcon->setObjectName(QStringLiteral("inviati_pic_escsv"));

    connect(m_searchButton, &QPushButton::clicked, this, &FrameINVIATI::ArchMessaggiInviati_btncerca_Click);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { SearchSentMessages(m_search->text()); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { setSearchTextColor(Qt::black); });
    connect(m_export, &QPushButton::clicked, this, [this] { emit exportRequested(m_search->text()); });

    // Every event of the list first takes the fax page's attachment removal away.
    connect(m_grid, &MessageGridView::buttonPressed, this,
            [this] { mainWindow()->state().DoNotRemoveAttachments = false; });
    connect(m_grid, &MessageGridView::buttonReleased, this, &FrameINVIATI::gridReleased);
    connect(m_grid, &MessageGridView::menuKeyPressed, this, [this](const QPoint &at) {
        mainWindow()->state().DoNotRemoveAttachments = false;
        if (m_grid->currentCell().valid())
            showMenu(at);
    });
}

void FrameINVIATI::gridReleased(Qt::MouseButton button, const QPoint &globalPos)
{
    AppState &state = mainWindow()->state();
    state.DoNotRemoveAttachments = false;
    const MessageGridView::Cell cell = m_grid->currentCell();
    if (!cell.valid())
        return;
    if (button == Qt::RightButton) {
        showMenu(globalPos);
        return;
    }
    if (!cell.heading && !showSendResult(cell.id))
        return;
    if (IsGridDoubleClick(state, cell.row, cell.column, cell.heading)) {
        state.isResending = true;
        ResendSentMessage(*mainWindow(), cell.id);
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
    if (result.value()) {
        QString text = *result.value();
        m_status->setPlainText(text.replace(QLatin1Char('|'), QLatin1Char('\n')));
    }
    return true;
}

void FrameINVIATI::showMenu(const QPoint &globalPos)
{
    const int selected = m_grid->selectedRowCount();
    if (selected == 0)
        return;
    const QList<qint64> ids = m_grid->selectedMessageIds();
    const qint64 currentId = m_grid->currentCell().id;
    QList<PopupMenu::Item> items;
    if (selected == 1)
        items.append({QStringLiteral("&Modifica"), 12, QStringLiteral("ModificaInviato")});
    items.append({QStringLiteral("&Elimina"), 9, QStringLiteral("CancellaRiga")});
    items.append({QStringLiteral("E&limina Tutti"), 9, QStringLiteral("DeleteAll")});
    const QString key = PopupMenu::choose(this, QStringLiteral("ArchMessaggiInviati_Grid_menu"), items, globalPos);
    if (key == QLatin1String("ModificaInviato")) {
        mainWindow()->state().isResending = true;
        ResendSentMessage(*mainWindow(), currentId);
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

void FrameINVIATI::prepareAndShow() { CaricaMessaggiInviati(); }

void FrameINVIATI::setSearchTextColor(const QColor &color)
{
    QPalette p = m_search->palette();
    p.setColor(QPalette::Text, color);
    m_search->setPalette(p);
    m_search->update();
}

void FrameINVIATI::CaricaMessaggiInviati()
{
    mainWindow()->state().DoNotRemoveAttachments = false;
    auto db = database();
    if (!db)
        return;
    auto rows = MessageListing::sent(*db);
    if (!rows) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, rows.error());
        return;
    }
    const bool empty = rows.value().isEmpty();
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_listBody, m_hint, m_status, m_searchButton, m_search, m_searchTitle,
                                          m_searchIcon, m_statusTitle, m_grid, m_export, m_exportIcon})
        w->setVisible(!empty);
    m_noMessages->setVisible(empty);
    m_infoBody->setVisible(empty);
    m_model->setRows(rows.take());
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
    const SentSearchClause clause = SentSearchClause::fromText(searchText);
    auto records = ArchiveRepository(*db).list(clause);
    Result<ContactNameMap> names
        = records ? MessageListing::namesFor(*db, records.value()) : Result<ContactNameMap>::fail(records.error());
    if (!names) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, names.error());
        return false;
    }

    const int found = int(records.value().size());
    m_progress->setRange(-1, found + 1);
    m_progress->setValue(0);
    const QRect grid = m_grid->geometry();
    const int width = qMin(ProgressWidth, grid.width());
    m_progress->setGeometry(grid.x() + (grid.width() - width) / 2, grid.y() + (grid.height() - ProgressHeight) / 2,
                            width, ProgressHeight);
    m_progress->raise();
    m_progress->show();
    QList<MessageRow> rows = MessageRows::build(records.value(), MessageGrid::Sent, names.value(),
                                                [this](int listed) { m_progress->setValue(listed); });
    m_model->setRows(std::move(rows));
    m_progress->hide();
    return true;
}
