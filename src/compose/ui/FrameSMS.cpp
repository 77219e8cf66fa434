#include "compose/ui/FrameSMS.h"

#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "app/ui/Form1.h"
#include "app/ui/PageFrame.h"
#include "common/DateCodes.h"
#include "common/TextHelpers.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PopupMenu.h"
#include "common/ui/PictureButton.h"
#include "compose/HandedOverRecipients.h"
#include "compose/SmsRules.h"
#include "compose/SmsSend.h"
#include "compose/ui/NumberKeyValidator.h"
#include "compose/ui/RejectedRowDelegate.h"
#include "compose/ui/ShowErrorList.h"
#include "compose/ui/SmsRecipientModel.h"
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

namespace {

QLabel *heading(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Dark blue reads on the light background picture of the body.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 192));
    label->setPalette(p);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text.trimmed());
    return label;
}

bool isNumberKey(const QString &text)
{
    return text.size() == 1 && NumberKeyValidator::isNumberCharacter(text.at(0));
}

// Keys that edit or leave the number editor without typing a character.
bool isEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

// The grid's selection is white on blue only while the grid has the focus.
void setGridSelectionColours(QTableView *grid, bool focused)
{
    QPalette p = grid->palette();
    const QPalette standard = grid->style()->standardPalette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, focused ? QColor(0, 0, 255) : standard.color(g, QPalette::Highlight));
        p.setColor(g, QPalette::HighlightedText,
                   focused ? QColor(255, 255, 255) : standard.color(g, QPalette::HighlightedText));
    }
    grid->setPalette(p);
}

} // namespace

FrameSMS::FrameSMS(Form1 *mainWindow, QWidget *parent)
    : Page(QStringLiteral("SMS"), mainWindow, parent)
{
    auto *frame = new PageFrame(QStringLiteral("Invio messaggi SMS"), this);
    frame->setTitleIcon(Icons::pixmap(Icons::Glyph::Sms, 32));
    QWidget *body = frame->body();

    m_model = new SmsRecipientModel(this);
    m_grid = new QTableView(body);
    m_grid->setObjectName(QStringLiteral("InviaSMS_Destinatari_vbalGrid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new RejectedRowDelegate(m_grid));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnHidden(SmsRecipientModel::IdColumn, true);
    m_grid->setColumnWidth(SmsRecipientModel::NameColumn, 250);
    m_grid->setColumnWidth(SmsRecipientModel::NumberColumn, 193);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setCursor(Qt::PointingHandCursor);
    QFont gridFont(QStringLiteral("Verdana"));
    gridFont.setPointSizeF(9.75);
    m_grid->setFont(gridFont);
    setGridSelectionColours(m_grid, false);
    m_grid->installEventFilter(this);

    m_editor = new QLineEdit(m_grid->viewport());
    m_editor->setObjectName(QStringLiteral("Invia_SMS_tbx"));
    m_editor->setAccessibleName(QStringLiteral("Numero di cellulare"));
    m_editor->hide();
    m_editor->installEventFilter(this);
    // Pasted text passes the same filter as typed keys.
    m_editor->setValidator(new NumberKeyValidator(m_editor));

    auto *rubrica = new PictureButton(QStringLiteral("&Rubrica"), Icons::icon(Icons::Glyph::AddressBook), body);
    rubrica->setObjectName(QStringLiteral("SMS_rubrica_btn"));
    rubrica->picture()->setObjectName(QStringLiteral("btn_SMS_rubrica"));
    auto *addUser = new PictureButton(QStringLiteral("Aggiungi Contatto"), Icons::icon(Icons::Glyph::AddRecipient), body);
    addUser->setObjectName(QStringLiteral("Add_user_SMS"));
    addUser->picture()->setObjectName(QStringLiteral("SMS_adddest"));
    if (mainWindow) {
        rubrica->setPressOffsets(mainWindow->state().PressOffsetX, mainWindow->state().PressOffsetY);
        addUser->setPressOffsets(mainWindow->state().PressOffsetX, mainWindow->state().PressOffsetY);
    }
    rubrica->setUp();
    addUser->setUp();
    for (QPushButton *b : {static_cast<QPushButton *>(rubrica), static_cast<QPushButton *>(addUser)})
        b->setCursor(Qt::PointingHandCursor);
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

    m_picker = new QDateTimeEdit(body);
    m_picker->setObjectName(QStringLiteral("Invia_SMS_DateTimePicker"));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QStringLiteral("'Il' dd/MM/yyyy 'alle ore' HH:mm"));

    m_deliveryText = new QLineEdit(body);
    m_deliveryText->setObjectName(QStringLiteral("Invia_SMS_deliveryTime_tbx"));
    m_deliveryText->hide();
    m_queueId = new QLabel(body);
    m_queueId->setObjectName(QStringLiteral("InviaSMS_IDmsgInUscita_lbl"));
    m_queueId->hide();

    m_send = frame->addBottomButton(QStringLiteral("InviaSMS_Invio_btn"), QStringLiteral("Ok"));

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(4);
    layout->addWidget(heading(QStringLiteral("Destinatari (es.: +393391234567) "), m_grid, body));
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_rubrica);
    buttons->addWidget(m_addUser);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(heading(QStringLiteral("Tipo Messaggio"), m_kind, body));
    layout->addWidget(m_kind);
    layout->addWidget(heading(QStringLiteral("Mittente (max 11 caratteri alfanumerici, max 16 numerici)"), m_sender, body));
    layout->addWidget(m_sender);
    layout->addWidget(heading(QStringLiteral("Messaggio"), m_text, body));
    // Four lines hold the 160 characters; the rest of the height goes to the
    // recipients.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 2 * m_text->frameWidth() + 8);
    layout->addWidget(m_text);
    layout->addWidget(m_counter);
    QLabel *deliveryHeading = heading(QStringLiteral("Data Spedizione"), m_picker, body);
    // The reopening of a sent message writes its caption into this heading.
    deliveryHeading->setObjectName(QStringLiteral("Intestazioni_4"));
    layout->addWidget(deliveryHeading);
    layout->addWidget(m_picker);

    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("InviaSMS_Destinatari_menu"));
    QAction *remove = m_rowMenu->addAction(Icons::imageList(9), QStringLiteral("&Elimina"));
    remove->setObjectName(QStringLiteral("CancellaRiga"));
    connect(remove, &QAction::triggered, this, [this] {
        const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            CancellaRigaSMS(rows.first().row());
    });

    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { startEdit(index.row()); });
    connect(m_grid, &QTableView::customContextMenuRequested, this, &FrameSMS::showRowMenu);
    connect(m_rubrica, &QPushButton::clicked, this, &FrameSMS::ApriRubricaSMS);
    connect(m_addUser, &QPushButton::clicked, this, &FrameSMS::addTypedRecipient);
    connect(m_text, &QPlainTextEdit::textChanged, this, &FrameSMS::onTextChanged);
    connect(m_sender, &QLineEdit::returnPressed, this, &FrameSMS::InviaSMS);
    connect(m_send, &QPushButton::clicked, this, &FrameSMS::InviaSMS);
}

void FrameSMS::handOverContacts(const QList<qint64> &ids)
{
    QStringList text;
    for (qint64 id : ids)
        text << QString::number(id);
    if (mainWindow())
        mainWindow()->ElencoIDContattiXInvio()->setText(text.join(QLatin1Char(',')));
}

void FrameSMS::leaving()
{
    // Leaving the page gives up a reopened message and its delivery time.
    m_queueId->clear();
    m_deliveryText->clear();
}

void FrameSMS::chooseKind(const QString &caption)
{
    const int at = m_kind->findText(caption);
    if (at >= 0)
        m_kind->setCurrentIndex(at);
}

void FrameSMS::prepareAndShow()
{
    if (m_kind->currentIndex() < 0)
        m_kind->setCurrentIndex(1);
    if (m_queueId->text().isEmpty()) {
        clearMessageText();
        m_sender->clear();
        InizializzaGrigliaSMS();
        // A delivery time already set (the page shown again while new) stays
        // as the user chose it in the picker.
        if (m_deliveryText->text().isEmpty()) {
            m_deliveryText->setText(DeliveryTimeText(QDateTime::currentDateTime()));
            if (auto when = parseDeliveryTimeText(m_deliveryText->text()))
                m_picker->setDateTime(*when);
        }
        loadHandedOver();
    }
    // A hand-over is for this one showing of the page.
    if (mainWindow())
        mainWindow()->ElencoIDContattiXInvio()->clear();
}

void FrameSMS::loadHandedOver()
{
    // The address book hands contacts over as their ids joined by ","; only
    // whole numbers are taken, and they are bound, never pasted.
    const QString handed = mainWindow() ? mainWindow()->ElencoIDContattiXInvio()->text().trimmed() : QString();
    if (handed.isEmpty())
        return;
    const auto ids = parseIdList(handed);
    if (!ids || ids->isEmpty())
        return;
    auto db = mainWindow() ? mainWindow()->database() : nullptr;
    if (!db)
        return;

    // The hand-over comes from the address book, which stays on view while
    // the numbers load: its progress bar shows how far the loading is.
    Page *book = mainWindow()->page(QStringLiteral("RUBRICA"));
    QProgressBar *bar = book ? book->findChild<QProgressBar *>(QStringLiteral("ImportazioneDaRubricaWindowsProgressBar"))
                             : nullptr;
    if (bar) {
        bar->setRange(0, int(ids->size()));
        bar->setValue(0);
        bar->setTextVisible(true);
        bar->show();
    }
    auto progress = [bar](qsizetype taken) {
        if (!bar)
            return;
        bar->setValue(int(taken));
        const qint64 percent = qint64(bar->value() - bar->minimum()) * 100 / qMax(1, bar->maximum() - bar->minimum());
        bar->setFormat(QStringLiteral("Caricamento numeri di cellulare - %1%").arg(percent));
        bar->repaint();
    };
    auto loaded = HandedOverRecipients::load(*db, *ids, HandedOverRecipients::Channel::Mobile, progress);
    if (bar)
        bar->hide();
    if (!loaded) {
        ShowErrorList(this, {loaded.error()});
        return;
    }
    for (const NumberRecipient &r : loaded.value())
        m_model->append(r);
}

void FrameSMS::clearMessageText()
{
    // Emptying an empty box changes nothing, so the counter keeps the caption
    // it had when the window opened.
    if (!m_text->document()->isEmpty())
        m_text->clear();
}

void FrameSMS::InizializzaGrigliaSMS()
{
    m_sender->clear();
    clearMessageText();
    if (m_editing) {
        m_editing = false;
        m_editor->clear();
    }
    m_editor->hide();
    m_model->reset();
}

QWidget *FrameSMS::firstField() const
{
    return m_grid;
}

void FrameSMS::CancellaRigaSMS(int row)
{
    m_model->removeRecipient(row);
}

void FrameSMS::ApriRubricaSMS()
{
    auto db = mainWindow() ? mainWindow()->database() : nullptr;
    if (!db)
        return;
    AggiungiDestinatariDaRubrica picker(mainWindow(), window());
    picker.sTipoMessaggio = QStringLiteral("SMS");
    if (picker.exec() != QDialog::Accepted)
        return;
    m_model->removeRowsWithoutNumber();
    for (const PickedContact &c : picker.picked())
        m_model->append({QString::number(c.id), recipientDisplayName(c.ragionesociale, c.cognome, c.nome),
                         c.numerocellulare});
    if (m_model->rowCount() > 0) {
        m_grid->doItemsLayout(); // the scroll range must know the new rows first
        m_grid->scrollTo(m_model->index(m_model->rowCount() - 1, SmsRecipientModel::NumberColumn));
    }
}

void FrameSMS::addTypedRecipient()
{
    m_model->append({});
    startEdit(m_model->rowCount() - 1);
}

void FrameSMS::startEdit(int row)
{
    if (m_editing) {
        commitEdit();
        closeEdit();
    }
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_editRow = row;
    const QModelIndex cell = m_model->index(row, SmsRecipientModel::NumberColumn);
    m_grid->selectRow(row);
    m_grid->scrollTo(cell);
    m_editor->setGeometry(m_grid->visualRect(cell));
    m_editing = true;
    m_editor->show();
    m_editor->setFocus();
    const QString number = m_model->recipient(row).number;
    m_editor->setText(number.isEmpty() ? QStringLiteral("+39") : number);
    m_editor->setCursorPosition(m_editor->text().size());
}

void FrameSMS::commitEdit()
{
    if (!m_editing || m_editor->text().isEmpty())
        return;
    m_model->setNumber(m_editRow, m_editor->text());
}

void FrameSMS::closeEdit()
{
    if (!m_editing)
        return;
    m_editing = false;
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus)
        m_grid->setFocus();
    if (!m_editor->text().isEmpty()) {
        m_editor->clear();
        return;
    }
    if (m_editRow >= 0 && m_editRow < m_model->rowCount()) {
        const NumberRecipient &r = m_model->recipient(m_editRow);
        if (r.number.isEmpty() && r.name.isEmpty())
            CancellaRigaSMS(m_editRow);
    }
}

void FrameSMS::cancelEdit()
{
    closeEdit();
}

bool FrameSMS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                commitEdit();
                closeEdit();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                cancelEdit();
                return true;
            }
            if (key->matches(QKeySequence::Paste))
                return false; // filtered by the editor's validator
            if (isEditingKey(key->key()))
                return false;
            // Anything else that types a character (letters, blanks, and
            // control keys such as Ctrl+V) never reaches the editor.
            const QString text = key->text();
            if (!text.isEmpty() && !isNumberKey(text)) {
                QApplication::beep();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            // Leaving the editor ends the edit with its value.
            commitEdit();
            closeEdit();
        }
    } else if (watched == m_grid && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        setGridSelectionColours(m_grid, event->type() == QEvent::FocusIn);
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && m_grid->currentIndex().isValid()) {
            startEdit(m_grid->currentIndex().row());
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

void FrameSMS::showRowMenu(const QPoint &pos)
{
    if (!m_grid->currentIndex().isValid() || m_grid->selectionModel()->selectedRows().isEmpty())
        return;
    PopupMenu::exec(m_rowMenu, m_grid->viewport()->mapToGlobal(pos));
}

void FrameSMS::onTextChanged()
{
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
    if (text != current) {
        m_adjustingText = true;
        m_text->setPlainText(text);
        QTextCursor c = m_text->textCursor();
        c.setPosition(qMin(cursor, int(text.size())));
        m_text->setTextCursor(c);
        m_adjustingText = false;
    }
    m_lastTextLength = int(text.size());
    m_counter->setText(SmsRules::counterText(text));
}

void FrameSMS::setMessageText(const QString &text)
{
    m_lastTextLength = int(text.size());
    m_text->setPlainText(text);
}

void FrameSMS::InviaSMS()
{
    if (m_editing) {
        commitEdit();
        closeEdit();
    }
    AppState &state = mainWindow()->state();
    if (state.isResending) {
        const auto answer = MessageBox::show(this, QStringLiteral("Informazione"), MessageBox::Information,
                                             QStringLiteral("Volete rispedire questo SMS?"),
                                             QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            mainWindow()->MostraFrame(QStringLiteral("INVIATI"));
            return;
        }
    }

    m_deliveryText->setText(DeliveryTimeText(m_picker->dateTime()));
    SmsDraft draft;
    draft.recipients = m_model->recipients();
    draft.sender = m_sender->text();
    draft.text = m_text->toPlainText();
    draft.kindText = m_kind->currentIndex() < 0 ? QString() : m_kind->currentText();
    draft.deliveryTime = m_deliveryText->text();
    draft.queueIdLabel = m_queueId->text();
    draft.isResending = state.isResending;

    auto db = mainWindow()->database();
    if (!db) {
        ShowErrorList(this, {QStringLiteral("Il database non è aperto.")});
        return;
    }
    const SmsSendOutcome out = SmsSend::queue(*db, draft);
    if (!out.checks.passed()) {
        m_model->markRejected(out.checks.rejectedRows);
        ShowErrorList(this, out.checks.errors);
        return;
    }
    if (!out.failure.isEmpty()) {
        ShowErrorList(this, {out.failure});
        return;
    }
    state.isResending = false;
    m_queueId->clear();
    mainWindow()->MostraFrame(QStringLiteral("USCITA"));
    MessageBox::show(this, QStringLiteral("Operazione eseguita"), MessageBox::Information,
                     QStringLiteral("Messaggi accodati per l'invio."));
}
