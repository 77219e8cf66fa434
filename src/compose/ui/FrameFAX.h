#pragma once

#include "compose/StoredMessage.h"
#include "compose/ui/ComposePage.h"

class AttachmentList;
class NumberRecipientGrid;
class QPushButton;

// The fax compose page (key "FAX"): recipients' fax numbers, documents and
// delivery date; its Ok queues the fax.
class FrameFAX : public ComposePage {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"FAX"};

    explicit FrameFAX(PageHost &host, QWidget *parent = nullptr);

    void prepareAndShow() override;
    QWidget *firstField() const override;

    // Fills the page from a stored fax (queued or sent) and marks it as
    // reopened; the caller then shows the page with MostraFrame("FAX"),
    // which leaves it as filled.
    void loadStored(const StoredFax &message);

    // Empties the attachment list and the recipient grid.
    void InizializzaGrigliaFAX();
    // Opens the address-book picker; chosen contacts with a fax number are appended.
    void ApriRubricaFAX();
    // "&Aggiungi file": one document chosen in the Open dialog.
    void AggiungiAllegatoFAX();
    // The send action of the Ok button.
    void InviaFAX();

    NumberRecipientGrid *InviaFAX_destinatari_vbalGrid() const { return m_grid; }
    AttachmentList *attachmentList() const { return m_attachments; }

private:
    NumberRecipientGrid *m_grid;
    AttachmentList *m_attachments;
    QPushButton *m_send;
};
