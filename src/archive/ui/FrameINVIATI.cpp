#include "archive/ui/FrameINVIATI.h"

#include "app/ui/Form1.h"
#include "app/ui/PageFrame.h"
#include "archive/ArchiveRepository.h"
#include "archive/MessageListModel.h"
#include "archive/MessageListing.h"
#include "archive/MessageRows.h"
#include "archive/ui/IconCaptionButton.h"
#include "archive/ui/MessageGridView.h"
#include "archive/ui/PageDatabase.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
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
}

FrameINVIATI::FrameINVIATI(Form1 *form1, QWidget *parent)
    : Page(QStringLiteral("INVIATI"), form1, parent)
{
    m_frame = new PageFrame(QStringLiteral("Archivio messaggi inviati"), this);
    m_frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key()), 32));

    auto *body = new QVBoxLayout(m_frame->body());
    body->setContentsMargins(16, 12, 16, 12);

    m_listBody = new QWidget(m_frame->body());
    m_listBody->setObjectName(QStringLiteral("fondosfumatonormal"));
    auto *list = new QVBoxLayout(m_listBody);
    list->setContentsMargins(0, 0, 0, 0);

    m_hint = new QLabel(QStringLiteral(
        "Per reinviare un messaggio è sufficiente effettuare un doppio click sulla riga interessata."), m_listBody);
    m_hint->setObjectName(QStringLiteral("inviati_lbl"));
    m_hint->setWordWrap(true);
    list->addWidget(m_hint);

    m_searchTitle = new QLabel(QStringLiteral("Ricerca"), m_listBody);
    m_searchTitle->setObjectName(QStringLiteral("ArchMessaggiInviati_titlericerca"));
    list->addWidget(m_searchTitle);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(m_listBody);
    m_search->setObjectName(QStringLiteral("ArchMessaggiInviati_txtricerca"));
    m_searchButton = new QPushButton(m_listBody);
    m_searchButton->setObjectName(QStringLiteral("ArchMessaggiInviati_btncerca"));
    m_searchIcon = makeIconCaptionButton(m_searchButton, QStringLiteral("ArchMessaggiInviati_imgcerca"),
                                         Icons::Glyph::Search, QStringLiteral("Cerca"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_searchButton);
    list->addLayout(searchRow);

    m_grid = new MessageGridView(m_listBody);
    m_grid->setObjectName(QStringLiteral("ArchMessaggiInviati_Grid"));
    m_model = new MessageListModel(MessageGrid::Sent, this);
    m_grid->setMessageModel(m_model);
    list->addWidget(m_grid, 1);

    m_progress = new QProgressBar(m_listBody);
    m_progress->setObjectName(QStringLiteral("vbalProgressBar1"));
    m_progress->setToolTip(QStringLiteral("Caricamento in corso..."));
    m_progress->setTextVisible(true);
    m_progress->hide();
    list->addWidget(m_progress);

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
    m_noMessages = new QLabel(QStringLiteral(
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

    m_export = m_frame->addBottomButton(QStringLiteral("inviati_btn_escsv"), QStringLiteral("Esporta file CSV"),
                                        PageFrame::Left);
    m_export->setMinimumSize(0, 0);
    m_export->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_export->setStyleSheet(QString());
    m_export->setFlat(false);
    m_exportIcon = makeIconCaptionButton(m_export, QStringLiteral("inviati_pic_escsv"), Icons::Glyph::ExportCsv,
                                         QStringLiteral("Esporta file CSV"));

    connect(m_searchButton, &QPushButton::clicked, this, &FrameINVIATI::ArchMessaggiInviati_btncerca_Click);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { SearchSentMessages(m_search->text()); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { setSearchTextColor(Qt::black); });
    connect(m_export, &QPushButton::clicked, this, [this] { emit exportRequested(m_search->text()); });
}

void FrameINVIATI::prepareAndShow()
{
    CaricaMessaggiInviati();
}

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
    auto db = pageDatabase(this);
    if (!db)
        return;
    auto rows = MessageListing::sent(*db);
    if (!rows) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, rows.error());
        return;
    }
    const bool empty = rows.value().isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{m_listBody, m_hint, m_status, m_searchButton, m_search,
                                                       m_searchTitle, m_searchIcon, m_statusTitle, m_grid, m_export,
                                                       m_exportIcon})
        w->setVisible(!empty);
    m_noMessages->setVisible(empty);
    m_infoBody->setVisible(empty);
    m_model->setRows(rows.take());
}

void FrameINVIATI::ArchMessaggiInviati_btncerca_Click()
{
    setSearchTextColor(SearchDone);
    SearchSentMessages(m_search->text());
}

bool FrameINVIATI::SearchSentMessages(const QString &searchText)
{
    auto db = pageDatabase(this);
    if (!db)
        return false;
    const SentSearchClause clause = SentSearchClause::fromText(searchText);
    auto records = ArchiveRepository(*db).list(clause);
    Result<ContactNameMap> names = records ? MessageListing::namesFor(*db, records.value())
                                           : Result<ContactNameMap>::fail(records.error());
    if (!names) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, names.error());
        return false;
    }

    const int found = int(records.value().size());
    m_progress->setRange(-1, found + 1);
    m_progress->setValue(0);
    m_progress->show();
    QList<MessageRow> rows = MessageRows::build(records.value(), MessageGrid::Sent, names.value(),
                                                [this](int listed) { m_progress->setValue(listed); });
    m_model->setRows(std::move(rows));
    m_progress->hide();
    return true;
}
