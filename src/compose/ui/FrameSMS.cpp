#include "compose/ui/FrameSMS.h"

#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "common/AppState.h"
#include "common/DateCodes.h"
#include "common/TextHelpers.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "common/ui/PopupMenu.h"
#include "compose/HandedOverRecipients.h"
#include "compose/SmsRules.h"
#include "compose/SmsSend.h"
#include "compose/ui/NumberRecipientGrid.h"
#include "store/Database.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

FrameSMS::FrameSMS(PageHost &host, QWidget *parent) : ComposePage(Key, host, parent)
{
    auto *frame = new PageFrame(QStringLiteral("Invio messaggi SMS"), this);
    frame->setTitleIcon(Icons::pixmap(Icons::Glyph::Sms, 32));
    QWidget *body = frame->body();

    m_grid
        = new NumberRecipientGrid({QStringLiteral("InviaSMS_Destinatari_vbalGrid"), QStringLiteral("Invia_SMS_tbx"),
                                   QStringLiteral("Numero di cellulare"), QStringLiteral("InviaSMS_Destinatari_menu")},
                                  body);

    auto *rubrica = composeButton(QStringLiteral("&Rubrica"), Icons::Glyph::AddressBook,
                                  QStringLiteral("SMS_rubrica_btn"), QStringLiteral("btn_SMS_rubrica"), host, body);
    auto *addUser = composeButton(QStringLiteral("Aggiungi Contatto"), Icons::Glyph::AddRecipient,
                                  QStringLiteral("Add_user_SMS"), QStringLiteral("SMS_adddest"), host, body);
    m_rubrica = rubrica;
    m_addUser = addUser;

    m_kind = new QComboBox(body);
    m_kind->setObjectName(QStringLiteral("InviaSMS_TipoMessaggio_combo"));
    m_kind->addItems(SmsRules::kindTexts());
    m_kind->setCurrentIndex(-1);

    m_sender = new QLineEdit(body);
    m_sender->setObjectName(QStringLiteral("InviaSMS_Mittente_tbx"));

    m_text = new QPlainTextEdit(body);
    m_text->setObjectName(QStringLiteral("InviaSMS_Messaggio_tbx"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setTabChangesFocus(true);

    m_counter = new QLabel(QStringLiteral("Caratteri Disponibili: 160"), body);
    m_counter->setObjectName(QStringLiteral("InviaSMS_CharDisponibili_lbl"));

    createDeliveryControls(body, QStringLiteral("Invia_SMS_DateTimePicker"), QStringLiteral("Data Spedizione"),
                           // The reopening of a sent message writes its caption into this heading.
                           QStringLiteral("Intestazioni_4"));

    m_send = frame->addBottomButton(QStringLiteral("InviaSMS_Invio_btn"), QStringLiteral("Ok"));

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(4);
    layout->addWidget(composeHeading(QStringLiteral("Destinatari (es.: +393391234567) "), m_grid, body));
    layout->addWidget(m_grid, 1);
    auto *buttons = composeButtonRow({m_rubrica, m_addUser});
    layout->addLayout(buttons);
    layout->addWidget(composeHeading(QStringLiteral("Tipo Messaggio"), m_kind, body));
    layout->addWidget(m_kind);
    layout->addWidget(
        composeHeading(QStringLiteral("Mittente (max 11 caratteri alfanumerici, max 16 numerici)"), m_sender, body));
    layout->addWidget(m_sender);
    layout->addWidget(composeHeading(QStringLiteral("Messaggio"), m_text, body));
    // Four lines hold the 160 characters; the rest of the height goes to the
    // recipients.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 2 * m_text->frameWidth() + 8);
    layout->addWidget(m_text);
    layout->addWidget(m_counter);
    layout->addWidget(deliveryHeading());
    layout->addWidget(deliveryPicker());

    connect(m_rubrica, &QPushButton::clicked, this, &FrameSMS::ApriRubricaSMS);
    connect(m_addUser, &QPushButton::clicked, this, &FrameSMS::addTypedRecipient);
    connect(m_text, &QPlainTextEdit::textChanged, this, &FrameSMS::onTextChanged);
    connect(m_sender, &QLineEdit::returnPressed, this, &FrameSMS::InviaSMS);
    connect(m_send, &QPushButton::clicked, this, &FrameSMS::InviaSMS);
}

void FrameSMS::chooseKind(const QString &caption)
{
    const int at = m_kind->findText(caption);
    // An unknown caption gives -1 and keeps the current choice; passing -1 on would clear it.
    if (at >= 0)
        m_kind->setCurrentIndex(at);
}

void FrameSMS::prepareAndShow()
{
    // The second kind is the default, and only while none is chosen: a kind set earlier through
    // chooseKind or loadStored stays.
    if (m_kind->currentIndex() < 0)
        m_kind->setCurrentIndex(1);
    if (isNewMessage()) {
        clearMessageText();
        m_sender->clear();
        InizializzaGrigliaSMS();
        proposeDeliveryTime();
        // Must follow InizializzaGrigliaSMS, which empties the grid these recipients are appended
        // to.
        loadHandedOver();
    }
    // Outside the block above, so it also runs for a reopened message, whose recipients come from
    // loadStored and not from the hand-over.
    forgetHandOver();
}

void FrameSMS::loadHandedOver()
{
    for (const NumberRecipient &r : loadHandedOverNumbers(HandedOverRecipients::Channel::Mobile,
                                                          QStringLiteral("Caricamento numeri di cellulare - ")))
        m_grid->recipientModel()->append(r);
}

// Clearing a filled box fires textChanged, so onTextChanged also puts m_lastTextLength back to 0;
// a long stored text then no longer raises the limit for the next message.
void FrameSMS::clearMessageText()
{
    // Emptying an empty box changes nothing, so the counter keeps the caption
    // it had when the window opened.
    if (!m_text->document()->isEmpty())
        m_text->clear();
}

// Leaves the kind and the delivery date alone, so a kind chosen before the page is shown survives
// the reset.
void FrameSMS::InizializzaGrigliaSMS()
{
    m_sender->clear();
    clearMessageText();
    m_grid->clearRecipients();
}

QWidget *FrameSMS::firstField() const { return m_grid; }

void FrameSMS::CancellaRigaSMS(int row) { m_grid->removeRecipient(row); }

void FrameSMS::ApriRubricaSMS()
{
    auto db = host().database();
    if (!db)
        return;
    AggiungiDestinatariDaRubrica picker(host(), window());
    picker.sTipoMessaggio = QStringLiteral("SMS");
    if (picker.exec() != QDialog::Accepted)
        return;
    m_grid->recipientModel()->removeRowsWithoutNumber();
    for (const Contact &c : picker.picked())
        m_grid->recipientModel()->append(
            {QString::number(c.ID), recipientDisplayName(c.ragionesociale, c.cognome, c.nome), c.numerocellulare});
    m_grid->scrollToLastRow();
}

void FrameSMS::addTypedRecipient() { m_grid->addTypedRecipient(); }

NumberRecipientModel *FrameSMS::recipientModel() const { return m_grid->recipientModel(); }

QTableView *FrameSMS::InviaSMS_Destinatari_vbalGrid() const { return m_grid; }

// Works on a copy of the text and writes it back only if it had to change. Example with 160
// characters in the box: a letter typed at position 50 makes 161 and puts the cursor at 51; the
// excess is 1, so the character at 50 goes, which is the one just typed, and the cursor returns to
// 50.
void FrameSMS::onTextChanged()
{
    // The setPlainText call below fires textChanged again; the flag ends that inner call, and the
    // outer one finishes the work.
    if (m_adjustingText)
        return;
    const QString current = m_text->toPlainText();
    QString text = SmsRules::flattenLineBreaks(current);
    int cursor = m_text->textCursor().position();
    // The limit applies to typing: only what was just added is cut.
    const int allowed = qMax(SmsRules::MaxTextLength, m_lastTextLength);
    if (text.size() > allowed) {
        const int excess = int(text.size()) - allowed;
        const int from = qMax(0, cursor - excess);
        text.remove(from, excess);
        cursor = from;
    }
    // An unchanged text is not written back, because setPlainText moves the cursor to the start
    // and drops the undo history.
    if (text != current) {
        m_adjustingText = true;
        m_text->setPlainText(text);
        QTextCursor c = m_text->textCursor();
        // The cursor was measured before flattening, which may have shortened the text, and
        // QTextCursor does not accept a position past the end.
        c.setPosition(qMin(cursor, int(text.size())));
        m_text->setTextCursor(c);
        m_adjustingText = false;
    }
    // This length is the allowance for the next change. A stored text of 200 characters can be
    // edited up to 200; once shortened to 190 the allowance is 190, and it does not sink below
    // MaxTextLength.
    m_lastTextLength = int(text.size());
    m_counter->setText(SmsRules::counterText(text));
}

void FrameSMS::setMessageText(const QString &text)
{
    // Must be set before setPlainText, which fires textChanged at once: with the old length,
    // onTextChanged would cut a stored text of 200 characters down to the limit.
    m_lastTextLength = int(text.size());
    m_text->setPlainText(text);
}

void FrameSMS::loadStored(const StoredSms &message)
{
    // The recipients are appended below, so the grid has to be emptied first.
    InizializzaGrigliaSMS();
    for (const NumberRecipient &r : message.recipients)
        m_grid->recipientModel()->append(r);
    m_sender->setText(message.sender);
    setMessageText(message.text);
    // A message stored without a kind keeps whatever kind the page shows.
    if (!message.kindText.isEmpty())
        chooseKind(message.kindText);
    // Marks the page as reopened, which keeps prepareAndShow from emptying what was just filled
    // in.
    applyStoredRef(message.ref, QStringLiteral("Data spedizione "));
}

void FrameSMS::InviaSMS()
{
    m_grid->finishEdit();
    if (!confirmResend(QStringLiteral("Volete rispedire questo SMS?")))
        return;

    SmsDraft draft;
    draft.recipients = m_grid->recipientModel()->recipients();
    draft.sender = m_sender->text();
    draft.text = m_text->toPlainText();
    draft.kindText = m_kind->currentIndex() < 0 ? QString() : m_kind->currentText();
    draft.deliveryTime = writeDeliveryText();
    draft.queueIdLabel = reopenedId();
    draft.reopenedFrom = reopenedFrom();
    draft.isResending = host().state().isResending;

    Database *db = openDatabase();
    if (!db)
        return;
    const SmsSendOutcome out = SmsSend::queue(*db, draft);
    if (!out.checks.passed())
        m_grid->recipientModel()->markRejected(out.checks.rejectedRows);
    endSend(out.checks.errors, out.failure);
}
