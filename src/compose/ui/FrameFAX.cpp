#include "compose/ui/FrameFAX.h"

#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "common/AppState.h"
#include "common/ui/Icons.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "compose/FaxSend.h"
#include "compose/ui/AttachmentList.h"
#include "compose/ui/NumberRecipientGrid.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FrameFAX::FrameFAX(PageHost &host, QWidget *parent) : ComposePage(Key, host, parent)
{
    auto *frame = new PageFrame(QStringLiteral("Invio messaggi FAX"), this);
    frame->setTitleIcon(Icons::pixmap(Icons::Glyph::Fax, 32));
    frame->titleLabel()->setObjectName(QStringLiteral("FrameFAX_Titolo"));
    QWidget *body = frame->body();

    m_grid = new NumberRecipientGrid({QStringLiteral("InviaFAX_destinatari_vbalGrid"), QStringLiteral("Invia_FAX_tbx"),
                                      QStringLiteral("Numero di fax"), QStringLiteral("InviaFAX_Destinatari_menu")},
                                     body);
    auto *rubrica = composeButton(QStringLiteral("&Rubrica"), Icons::Glyph::AddressBook,
                                  QStringLiteral("FAX_rubrica_btn"), QStringLiteral("btn_FAX_rubrica"), host, body);
    auto *addUser = composeButton(QStringLiteral("Aggiungi Contatto"), Icons::Glyph::AddRecipient,
                                  QStringLiteral("Add_user_FAX"), QStringLiteral("FAX_Adddest"), host, body);

    AppState &state = host.state();
    m_attachments = new AttachmentList(
        QStringLiteral("InviaFAX_ElencoAllegati_vbagrid"), QStringLiteral("InviaFAX_ElencoAllegati_menu"), state,
        // A fax reopened from the sent archive keeps its documents.
        [&state] { return state.DoNotRemoveAttachments; }, body);
    auto *addFile = composeButton(QStringLiteral("&Aggiungi file"), Icons::Glyph::AddFile,
                                  QStringLiteral("FAX_addfile_btn"), QStringLiteral("btn_FAX_addfile"), host, body);

    createDeliveryControls(body, QStringLiteral("Invia_FAX_DateTimePicker"), QStringLiteral("Data Spedizione"),
                           QStringLiteral("Label2_2"));
    m_send = frame->addBottomButton(QStringLiteral("InviaFAX_Invio_btn"), QStringLiteral("Ok"));

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(4);
    QLabel *recipientsHeading = composeHeading(QStringLiteral("Destinatari (es.: +39021234567) "), m_grid, body);
    recipientsHeading->setObjectName(QStringLiteral("Label2_0"));
    layout->addWidget(recipientsHeading);
    layout->addWidget(m_grid, 2);
    auto *buttons = composeButtonRow({rubrica, addUser});
    layout->addLayout(buttons);
    QLabel *filesHeading
        = composeHeading(QStringLiteral("Allegati (Doppio click sul file per aprirlo)"), m_attachments, body);
    filesHeading->setObjectName(QStringLiteral("Label2_1"));
    layout->addWidget(filesHeading);
    layout->addWidget(m_attachments, 1);
    auto *fileButtons = composeButtonRow({addFile});
    layout->addLayout(fileButtons);
    layout->addWidget(deliveryHeading());
    layout->addWidget(deliveryPicker());
    layout->addStretch(0);

    connect(rubrica, &QPushButton::clicked, this, &FrameFAX::ApriRubricaFAX);
    connect(addUser, &QPushButton::clicked, m_grid, &NumberRecipientGrid::addTypedRecipient);
    connect(addFile, &QPushButton::clicked, this, &FrameFAX::AggiungiAllegatoFAX);
    connect(m_send, &QPushButton::clicked, this, &FrameFAX::InviaFAX);
}

void FrameFAX::prepareAndShow()
{
    // A reopened fax skips this block, as loadStored has already filled the page. A new one loses
    // its recipients and documents at each preparation, while a delivery time still in the box is
    // kept.
    if (isNewMessage()) {
        proposeDeliveryTime();
        InizializzaGrigliaFAX();
        for (const NumberRecipient &r :
             loadHandedOverNumbers(HandedOverRecipients::Channel::Fax, QStringLiteral("Caricamento numeri di Fax - ")))
            m_grid->recipientModel()->append(r);
    }
    // For a new fax the contacts are already taken and this finds none; for a reopened one it
    // discards them, so they can't turn up in a later fax.
    forgetHandOver();
}

void FrameFAX::loadStored(const StoredFax &message)
{
    InizializzaGrigliaFAX();
    for (const NumberRecipient &r : message.recipients)
        m_grid->recipientModel()->append(r);
    m_attachments->setStoredPaths(message.attachments);
    applyStoredRef(message.ref, QStringLiteral("Data spedizione "));
}

void FrameFAX::InizializzaGrigliaFAX()
{
    m_attachments->clear();
    m_grid->clearRecipients();
}

void FrameFAX::ApriRubricaFAX()
{
    auto db = host().database();
    if (!db)
        return;
    AggiungiDestinatariDaRubrica picker(host(), window());
    picker.sTipoMessaggio = QStringLiteral("FAX");
    if (picker.exec() != QDialog::Accepted)
        return;
    m_grid->recipientModel()->removeRowsWithoutNumber();
    for (const Contact &c : picker.picked())
        m_grid->recipientModel()->append(
            {QString::number(c.ID), recipientDisplayName(c.ragionesociale, c.cognome, c.nome), c.numerofax});
    m_grid->scrollToLastRow();
}

QWidget *FrameFAX::firstField() const { return m_grid; }

void FrameFAX::AggiungiAllegatoFAX() { m_attachments->addFromDialog(host().m_cHookDlg()); }

void FrameFAX::InviaFAX()
{
    m_grid->finishEdit();
    AppState &state = host().state();
    state.DoNotRemoveAttachments = true;
    if (!confirmResend(QStringLiteral("Volete rispedire questo FAX?")))
        return;

    FaxDraft draft;
    draft.recipients = m_grid->recipientModel()->recipients();
    draft.attachments = m_attachments->paths();
    draft.deliveryTime = writeDeliveryText();
    draft.queueIdLabel = reopenedId();
    draft.reopenedFrom = reopenedFrom();
    draft.isResending = state.isResending;

    Database *db = openDatabase();
    if (!db)
        return;
    const FaxSendOutcome out = FaxSend::queue(*db, draft);
    if (!out.checks.passed())
        m_grid->recipientModel()->markRejected(out.checks.rejectedRows);
    endSend(out.checks.errors, out.failure);
}
