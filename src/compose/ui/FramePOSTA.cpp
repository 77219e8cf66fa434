#include "compose/ui/FramePOSTA.h"

#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "common/AppState.h"
#include "common/ui/Icons.h"
#include "common/ui/ListGridView.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "common/ui/PopupMenu.h"
#include "common/ui/ShowErrorList.h"
#include "common/ui/TypingLimit.h"
#include "compose/DatiAmministratore.h"
#include "compose/LetterSend.h"
#include "compose/ui/AttachmentList.h"
#include "compose/ui/InviaPOSTA_AddDestinatari_Dialog.h"
#include "compose/ui/PostalRecipientModel.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLineEdit *senderBox(const QString &name, int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    setTypingLimit(box, maxLength);
    return box;
}

// The small calendar beside the delivery picker: a picture, no action.
QLabel *calendarPicture(QWidget *parent)
{
    QPixmap page(22, 22);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 110));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2.5, 19, 18), 2, 2);
    p.fillRect(QRectF(2, 3, 18, 5), QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 110));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(4 + col * 4, 10 + row * 3.3, 2, 2));
    p.end();
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Postacal_pic"));
    label->setPixmap(page);
    label->setAccessibleName(QStringLiteral("Calendario"));
    return label;
}

// The stored text has CR LF line breaks, each counting two characters.
qsizetype storedLength(const QString &plain) { return plain.size() + plain.count(QLatin1Char('\n')); }

} // namespace

FramePOSTA::FramePOSTA(PageHost &host, QWidget *parent) : ComposePage(Key, host, parent)
{
    PageFrame *frame = buildFrame();
    QWidget *body = frame->body();
    // The controls are made in the order Tab moves through them, which is
    // not the order they stand in on the page (see layOutBody).
    buildRecipientGrid(body);
    buildRecipientMenu();
    buildSenderBoxes(body);
    buildRecipientButtons(body);
    buildTextBox(body);
    buildDocumentList(body);
    buildPrintOptions(body);
    createDeliveryControls(body, QStringLiteral("Invia_POSTA_dateTimePicker"),
                           QStringLiteral("Data spedizione/elaborazione"), QStringLiteral("Label3_11"));
    m_send = frame->addBottomButton(QStringLiteral("InviaPOSTA_Invio_butt"), QStringLiteral("Ok"));
    layOutBody(body);
    connectActions();
}

PageFrame *FramePOSTA::buildFrame()
{
    auto *frame = new PageFrame(QStringLiteral("Invio messaggi di posta"), this);
    frame->setTitleIcon(Icons::pixmap(Icons::Glyph::Letter, 32));
    frame->titleLabel()->setObjectName(QStringLiteral("FramePOSTA_Titolo"));
    return frame;
}

void FramePOSTA::buildRecipientGrid(QWidget *body)
{
    m_model = new PostalRecipientModel(this);
    m_grid = new ListGridView(QAbstractItemView::SingleSelection, body);
    m_grid->setObjectName(QStringLiteral("InviaPOSTA_Destinatari_vbagrid"));
    m_grid->setModel(m_model);
    for (int c = 0; c < PostalRecipientModel::IdColumn; ++c)
        m_grid->setColumnWidth(c, 100);
    m_grid->setColumnHidden(PostalRecipientModel::IdColumn, true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setContextMenuPolicy(Qt::PreventContextMenu);
    m_grid->setFont(Look::smallGridFont());
    m_grid->horizontalHeader()->setFont(Look::smallGridFont());
    m_grid->viewport()->installEventFilter(this);
    // One line per row, and at least three rows in view.
    m_grid->fixRowHeights();
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() + 3 * rowHeight
                             + m_grid->horizontalScrollBar()->sizeHint().height() + 2 * m_grid->frameWidth());
}

void FramePOSTA::buildRecipientMenu()
{
    m_rowMenu = PopupMenu::create(this, QStringLiteral("InviaPOSTA_Destinatari_menu"));
    m_rowMenu->addSection(QStringLiteral("Contatto"));
    QAction *remove = PopupMenu::addItem(m_rowMenu, QStringLiteral("&Elimina"), 9, QStringLiteral("CancellaContatti"));
    connect(remove, &QAction::triggered, this, [this] {
        const int row = m_grid->currentIndex().row();
        const auto answer
            = MessageBox::show(this, QStringLiteral("Richiesta Conferma Cancellazione"), MessageBox::Question,
                               QStringLiteral("Sei sicuro di voler eliminare questi destinatari dal messaggio?\r\n"
                                              "Dopo la cancellazione NON sarà più possibile recuperali"),
                               QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            m_model->removeRecipient(row);
    });
}

void FramePOSTA::buildSenderBoxes(QWidget *body)
{
    m_mittente = senderBox(QStringLiteral("InviaPOSTA_Mittente_tbx"), 255, body);
    m_indirizzo = senderBox(QStringLiteral("InviaPOSTA_Indirizzo_tbx"), 255, body);
    m_cap = senderBox(QStringLiteral("InviaPOSTA_Cap_tbx"), 5, body);
    m_citta = senderBox(QStringLiteral("InviaPOSTA_Citta_tbx"), 255, body);
    m_provincia = senderBox(QStringLiteral("InviaPOSTA_Provincia_tbx"), 2, body);
    m_stato = senderBox(QStringLiteral("InviaPOSTA_Stato_tbx"), 255, body);
}

void FramePOSTA::buildRecipientButtons(QWidget *body)
{
    m_rubrica = composeButton(QStringLiteral("&Rubrica"), Icons::Glyph::AddressBook,
                              QStringLiteral("POSTA_rubrica_btn"), QStringLiteral("btn_POSTA_rubrica"), host(), body);
    m_addDest = composeButton(QStringLiteral("&Aggiungi destinatario"), Icons::Glyph::AddRecipient,
                              QStringLiteral("POSTA_adddest_btn"), QStringLiteral("btn_POSTA_adddest"), host(), body);
}

void FramePOSTA::buildTextBox(QWidget *body)
{
    m_text = new QPlainTextEdit(body);
    m_text->setObjectName(QStringLiteral("InviaPOSTA_TestoPP_txb"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setTabChangesFocus(true);
    m_counter = new QLabel(QStringLiteral("Caratteri Disponibili: 3200"), body);
    m_counter->setObjectName(QStringLiteral("InvioPOSTA_TestoCharRimanenti_lbl"));
}

void FramePOSTA::buildDocumentList(QWidget *body)
{
    m_attachments = new AttachmentList(
        QStringLiteral("InviaPOSTA_ElencoAllegati_vbagrid"), QStringLiteral("InviaPOSTA_ElencoAllegati_menu"),
        host().state(), [] { return true; }, body);
    m_addFile = composeButton(QStringLiteral("&Aggiungi file"), Icons::Glyph::AddFile,
                              QStringLiteral("POSTA_addfile_btn"), QStringLiteral("btn_POSTA_addfile"), host(), body);
}

void FramePOSTA::buildPrintOptions(QWidget *body)
{
    m_sides = new QComboBox(body);
    m_sides->setObjectName(QStringLiteral("InviaPOSTA_fronteRetro_OPT"));
    m_sides->addItems({QStringLiteral("Solo Fronte"), QStringLiteral("Fronte/Retro")});
    m_colours = new QComboBox(body);
    m_colours->setObjectName(QStringLiteral("InviaPOSTA_coloriBn_OPT"));
    m_colours->addItems({QStringLiteral("A Colori"), QStringLiteral("Bianco e nero")});
    m_kind = new QComboBox(body);
    m_kind->setObjectName(QStringLiteral("InviaPOSTA_TipoLettera_Cbox"));
    m_kind->addItems(LetterSend::kindTexts());
    m_kind->setCurrentIndex(-1);
}

void FramePOSTA::layOutBody(QWidget *body)
{
    // Top to bottom: recipients and their buttons, the sender, the text and
    // the documents, the print options and postage, the delivery date. The
    // page has the height of the others, so text and documents stand side
    // by side, the text first; everything else takes the whole width.
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->setSpacing(2);
    layout->addWidget(composeHeading(QStringLiteral("Elenco Destinatari"), m_grid, body));
    layout->addWidget(m_grid, 1);
    layout->addLayout(composeButtonRow({m_rubrica, m_addDest}));
    layout->addLayout(senderLayout(body));
    layout->addLayout(textAndDocumentsLayout(body), 1);
    layout->addLayout(printAndDeliveryLayout(body));
}

QGridLayout *FramePOSTA::senderLayout(QWidget *body)
{
    auto *senderGrid = new QGridLayout;
    senderGrid->setVerticalSpacing(1);
    const std::pair<const char *, QLineEdit *> senderRows[]
        = {{"Mittente", m_mittente}, {"Indirizzo", m_indirizzo}, {"CAP", m_cap},
           {"Città", m_citta},       {"Provincia", m_provincia}, {"Stato", m_stato}};
    int at = 0;
    for (const auto &[caption, box] : senderRows) {
        senderGrid->addWidget(composeHeading(QString::fromUtf8(caption), box, body), at / 3 * 2, at % 3);
        senderGrid->addWidget(box, at / 3 * 2 + 1, at % 3);
        ++at;
    }
    return senderGrid;
}

QGridLayout *FramePOSTA::textAndDocumentsLayout(QWidget *body)
{
    auto *middle = new QGridLayout;
    middle->setVerticalSpacing(1);
    middle->addWidget(composeHeading(QStringLiteral("Testo 1a pag (max 3200 caratteri)"), m_text, body), 0, 0);
    middle->addWidget(composeHeading(QStringLiteral("Elenco Allegati"), m_attachments, body), 0, 1);
    middle->addWidget(m_text, 1, 0);
    middle->addWidget(m_attachments, 1, 1);
    middle->addWidget(m_counter, 2, 0);
    middle->addLayout(composeButtonRow({m_addFile}), 2, 1);
    middle->setColumnStretch(0, 1);
    middle->setColumnStretch(1, 1);
    return middle;
}

QGridLayout *FramePOSTA::printAndDeliveryLayout(QWidget *body)
{
    auto *options = new QGridLayout;
    options->setVerticalSpacing(1);
    options->addWidget(composeHeading(QStringLiteral("Opzioni di Stampa"), m_sides, body), 0, 0, 1, 2);
    options->addWidget(m_sides, 1, 0);
    options->addWidget(m_colours, 1, 1);
    m_colours->setAccessibleName(QStringLiteral("Opzioni di Stampa (colori)"));
    options->addWidget(composeHeading(QStringLiteral("Affrancatura"), m_kind, body), 0, 2);
    options->addWidget(m_kind, 1, 2);
    // The heading of a letter sent before carries the date and time it went:
    // it has the whole width.
    options->addWidget(deliveryHeading(), 2, 0, 1, 3);
    auto *when = new QHBoxLayout;
    when->setSpacing(4);
    when->addWidget(deliveryPicker(), 1);
    when->addWidget(calendarPicture(body));
    options->addLayout(when, 3, 0, 1, 2);
    return options;
}

void FramePOSTA::connectActions()
{
    connect(m_rubrica, &QPushButton::clicked, this, &FramePOSTA::ApriRubricaPOSTA);
    connect(m_addDest, &QPushButton::clicked, this, &FramePOSTA::AggiungiDestinatarioPOSTA);
    connect(m_addFile, &QPushButton::clicked, this, &FramePOSTA::AggiungiAllegatoPOSTA);
    connect(m_text, &QPlainTextEdit::textChanged, this, &FramePOSTA::onTextChanged);
    connect(m_send, &QPushButton::clicked, this, &FramePOSTA::InviaPOSTA);
}

void FramePOSTA::prepareAndShow()
{
    if (isNewMessage()) {
        CaricaDestinatariPosta();
        proposeDeliveryTime();
    }
    // Every showing proposes the stored sender, also over a reopened
    // letter's own: the account holder's address is the one that sends.
    ShowMittente();
    forgetHandOver();
}

QWidget *FramePOSTA::firstField() const { return m_grid; }

// A caption that isn't in the list leaves the present choice as it is.
void FramePOSTA::chooseKind(const QString &caption)
{
    const int at = m_kind->findText(caption);
    if (at >= 0)
        m_kind->setCurrentIndex(at);
}

void FramePOSTA::CaricaDestinatariPosta()
{
    setSender({});
    if (!m_text->document()->isEmpty())
        setLetterText(QString());
    m_colours->setCurrentIndex(1);
    m_sides->setCurrentIndex(0);
    m_attachments->clear();
    m_model->reset();

    const QList<qint64> ids = takeHandedOverIds();
    auto db = host().database();
    if (ids.isEmpty() || !db)
        return;
    Result<QList<PostalRecipient>> loaded = Result<QList<PostalRecipient>>::ok({});
    FrameRUBRICA::withProgress(addressBook(), ids.size(), QStringLiteral("Caricamento indirizzi di Posta - "),
                               FrameRUBRICA::Rounding::HalvesToEven, [&](const FrameRUBRICA::ProgressStep &step) {
                                   loaded = HandedOverRecipients::loadPostal(*db, ids, step);
                               });
    if (!loaded) {
        ShowErrorList(this, {loaded.error()});
        return;
    }
    for (const PostalRecipient &r : loaded.value())
        m_model->append(r);
}

void FramePOSTA::ShowMittente()
{
    auto db = host().database();
    if (!db)
        return;
    auto stored = DatiAmministratore(*db).read();
    if (!stored) {
        ShowErrorList(this, {stored.error()});
        return;
    }
    if (stored.value())
        setSender(*stored.value());
}

void FramePOSTA::loadStored(const StoredLetter &message)
{
    m_model->reset();
    for (const PostalRecipient &r : message.recipients)
        m_model->append(r);
    m_attachments->setStoredPaths(message.attachments);
    setSender(message.sender);
    setLetterText(message.text);
    m_colours->setCurrentIndex(message.colour ? 0 : 1);
    m_sides->setCurrentIndex(message.bothSides ? 1 : 0);
    chooseKind(message.kindText);
    applyStoredRef(message.ref, QStringLiteral("Data spedizione/elaborazione"));
}

void FramePOSTA::AggiungiDestinatarioPOSTA()
{
    InviaPOSTA_AddDestinatari_Dialog dialog(host(), window());
    if (dialog.exec() == QDialog::Accepted)
        m_model->append(dialog.recipient());
}

void FramePOSTA::ApriRubricaPOSTA()
{
    auto db = host().database();
    if (!db)
        return;
    AggiungiDestinatariDaRubrica picker(host(), window());
    picker.sTipoMessaggio = QStringLiteral("POSTA");
    if (picker.exec() != QDialog::Accepted)
        return;
    for (const Contact &c : picker.picked())
        m_model->append(PostalRecipient::of(c));
}

void FramePOSTA::AggiungiAllegatoPOSTA() { m_attachments->addFromDialog(host().m_cHookDlg()); }

bool FramePOSTA::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The menu acts on the current row, not on the position of the click, so it isn't opened
        // when no row is current.
        if (mouse->button() == Qt::RightButton && m_grid->currentIndex().isValid())
            PopupMenu::exec(m_rowMenu, m_grid->viewport()->mapToGlobal(mouse->position().toPoint()));
    }
    // The event isn't consumed, so the grid still handles the release itself.
    return ComposePage::eventFilter(watched, event);
}

// Gives the stored form of the text. "a", a line feed and "b" become four characters, the same
// count storedLength gives for the plain form: 3 plus 1 for the line break.
QString FramePOSTA::letterText() const
{
    QString text = m_text->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void FramePOSTA::setLetterText(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Recorded before the text goes in: this length becomes the allowance in onTextChanged, so a
    // stored text over the limit isn't cut at the next key press.
    m_lastTextLength = storedLength(plain);
    // setPlainText emits textChanged at once; the flag makes onTextChanged ignore it, which is why
    // the counter is updated by hand below.
    m_adjustingText = true;
    m_text->setPlainText(plain);
    m_adjustingText = false;
    m_counter->setText(LetterSend::counterText(letterText()));
}

void FramePOSTA::onTextChanged()
{
    if (m_adjustingText)
        return;
    QString plain = m_text->toPlainText();
    // Read before the text is replaced, since setPlainText puts the cursor back at the start.
    int cursor = m_text->textCursor().position();
    // The limit applies to typing: a longer stored text stays whole, and only
    // what was just added is cut.
    const qsizetype allowed = qMax<qsizetype>(LetterSend::MaxTextLength, m_lastTextLength);
    if (storedLength(plain) > allowed) {
        // After typing or pasting, the cursor stands behind the new text, so deleting backwards
        // from it removes the end of the insertion. With 10 allowed and 9 used, pressing Enter
        // gives 11; removing that one line feed frees two and leaves 9. The test on the cursor
        // ends the loop at the start of the text.
        while (storedLength(plain) > allowed && cursor > 0) {
            plain.remove(cursor - 1, 1);
            --cursor;
        }
        // The flag stops this replacement from entering the method again.
        m_adjustingText = true;
        m_text->setPlainText(plain);
        QTextCursor c = m_text->textCursor();
        c.setPosition(qMin(cursor, int(plain.size())));
        m_text->setTextCursor(c);
        m_adjustingText = false;
    }
    // The new length is the base for the next change, so an overlong text can shrink but not grow
    // back. If the limit were 10 and a stored text of 14 were cut down to 12, the allowance would
    // then be 12.
    m_lastTextLength = storedLength(plain);
    m_counter->setText(LetterSend::counterText(letterText()));
}

void FramePOSTA::setSender(const LetterSender &s)
{
    setStoredText(m_mittente, s.mittente);
    setStoredText(m_indirizzo, s.indirizzo);
    setStoredText(m_cap, s.cap);
    setStoredText(m_citta, s.citta);
    setStoredText(m_provincia, s.provincia);
    setStoredText(m_stato, s.stato);
}

LetterSender FramePOSTA::sender() const
{
    // The values are matched by position, so their order must follow the fields of LetterSender;
    // as they are all texts, a swap would compile without a warning.
    return {m_mittente->text(), m_indirizzo->text(), m_cap->text(),
            m_citta->text(),    m_provincia->text(), m_stato->text()};
}

void FramePOSTA::InviaPOSTA()
{
    if (!confirmResend(QStringLiteral("Volete rispedire questa lettera?")))
        return;
    LetterDraft draft;
    draft.recipients = m_model->recipients();
    draft.attachments = m_attachments->paths();
    draft.sender = sender();
    draft.text = letterText();
    draft.kindText = m_kind->currentIndex() < 0 ? QString() : m_kind->currentText();
    draft.sidesIndex = m_sides->currentIndex();
    draft.coloursIndex = m_colours->currentIndex();
    draft.deliveryTime = writeDeliveryText();
    draft.queueIdLabel = reopenedId();
    draft.reopenedFrom = reopenedFrom();
    draft.isResending = host().state().isResending;

    Database *db = openDatabase();
    if (!db)
        return;
    const LetterSendOutcome out = LetterSend::queue(*db, draft);
    endSend(out.errors, out.failure);
}
