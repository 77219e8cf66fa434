#pragma once

#include "common/ui/ListGridView.h"
#include "compose/StoredMessage.h"
#include "compose/ui/ComposePage.h"

class AttachmentList;
class PageFrame;
class PostalRecipientModel;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// The letter compose page (key "POSTA"): postal recipients, sender's
// address, first-page text, documents, print options, postage and delivery
// date; its Ok queues the letter and keeps the sender for the next one.
class FramePOSTA : public ComposePage {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"POSTA"};

    explicit FramePOSTA(PageHost &host, QWidget *parent = nullptr);

    void prepareAndShow() override;
    QWidget *firstField() const override;
    void chooseKind(const QString &caption) override;

    // Fills the page from a stored letter (queued or sent) and marks it as
    // reopened; the caller then shows the page with MostraFrame("POSTA"),
    // which leaves it as filled but for the sender boxes: those show the
    // stored sender's address whenever DatiAmministratore holds one.
    void loadStored(const StoredLetter &message);

    // Resets the page and loads the contacts the address book handed over.
    void CaricaDestinatariPosta();
    // Proposes the stored sender's address; an empty table leaves the boxes.
    void ShowMittente();
    void AggiungiDestinatarioPOSTA();
    void ApriRubricaPOSTA();
    void AggiungiAllegatoPOSTA();
    // The send action of the Ok button.
    void InviaPOSTA();

    PostalRecipientModel *recipientModel() const { return m_model; }
    QTableView *InviaPOSTA_Destinatari_vbagrid() const { return m_grid; }
    AttachmentList *attachmentList() const { return m_attachments; }
    // The text as stored: line breaks as CR LF.
    QString letterText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page's sections, made by the constructor in this order.
    PageFrame *buildFrame();
    void buildRecipientGrid(QWidget *body);
    void buildRecipientMenu();
    void buildSenderBoxes(QWidget *body);
    void buildRecipientButtons(QWidget *body);
    void buildTextBox(QWidget *body);
    void buildDocumentList(QWidget *body);
    void buildPrintOptions(QWidget *body);
    void layOutBody(QWidget *body);
    QGridLayout *senderLayout(QWidget *body);
    QGridLayout *textAndDocumentsLayout(QWidget *body);
    QGridLayout *printAndDeliveryLayout(QWidget *body);
    void connectActions();

    void setLetterText(const QString &text);
    void onTextChanged();
    void setSender(const LetterSender &sender);
    LetterSender sender() const;

    PostalRecipientModel *m_model;
    ListGridView *m_grid;
    QMenu *m_rowMenu;
    QLineEdit *m_mittente;
    QLineEdit *m_indirizzo;
    QLineEdit *m_cap;
    QLineEdit *m_citta;
    QLineEdit *m_provincia;
    QLineEdit *m_stato;
    PictureButton *m_rubrica;
    PictureButton *m_addDest;
    QPlainTextEdit *m_text;
    QLabel *m_counter;
    AttachmentList *m_attachments;
    PictureButton *m_addFile;
    QComboBox *m_sides;
    QComboBox *m_colours;
    QComboBox *m_kind;
    QPushButton *m_send;
    bool m_adjustingText = false;
    qsizetype m_lastTextLength = 0;
};
