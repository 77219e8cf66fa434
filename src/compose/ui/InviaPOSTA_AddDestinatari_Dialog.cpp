#include "compose/ui/InviaPOSTA_AddDestinatari_Dialog.h"

#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/PageHost.h"
#include "common/ui/ScreenPlacement.h"
#include "common/ui/ShowErrorList.h"
#include "compose/TypedPostalRecipient.h"
#include "compose/ui/ComposePage.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InviaPOSTA_AddDestinatari_Dialog::InviaPOSTA_AddDestinatari_Dialog(PageHost &host, QWidget *parent)
    : FramedDialog(QStringLiteral("InviaPOSTA_AddDestinatari_Dialog"), QStringLiteral("Calvento Revo"),
                   QStringLiteral("Aggiungi un Destinatario"), Icons::Glyph::Letter,
                   // Customised, so that no platform adds minimise and maximise.
                   FixedBorder | Qt::CustomizeWindowHint, parent),
      m_host(host)
{
    setFont(Look::gridFont());

    QWidget *body = this->body();

    auto box = [body](const QString &name, int maxLength) {
        auto *b = new QLineEdit(body);
        b->setObjectName(name);
        if (maxLength > 0)
            b->setMaxLength(maxLength);
        return b;
    };
    m_nome = box(QStringLiteral("DestinatarioNome_tbx"), 0);
    m_cognome = box(QStringLiteral("DestinatarioCognome_tbx"), 0);
    m_ragioneSociale = box(QStringLiteral("DestinatarioRagioneSociale_tbx"), 0);
    m_indirizzo = box(QStringLiteral("DestinatarioIndirizzo_tbx"), 0);
    m_cap = box(QStringLiteral("DestinatarioCap_tbx"), 5);
    m_citta = box(QStringLiteral("DestinatarioCitta_tbx"), 0);
    m_provincia = box(QStringLiteral("DestinatarioProvincia_tbx"), 2);
    m_stato = box(QStringLiteral("DestinatarioStato_tbx"), 0);
    m_store = new QCheckBox(QStringLiteral("Inserire il nuovo destinatario in Rubrica"), body);
    m_store->setObjectName(QStringLiteral("DestinatarioInserisciInRubrica_cbx"));

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 10, 16, 10);
    auto *hint
        = new QLabel(QStringLiteral("Inserisci i dati della persona che vuoi aggiungere alla lista dei Destinatari"),
                     body);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *form = new QFormLayout;
    const std::pair<const char *, QLineEdit *> rows[]
        = {{"Nome", m_nome},           {"Cognome", m_cognome}, {"Ragione Sociale", m_ragioneSociale},
           {"Indirizzo", m_indirizzo}, {"Cap", m_cap},         {"Città", m_citta},
           {"Provincia", m_provincia}, {"Nazione", m_stato}};
    for (const auto &[caption, edit] : rows) {
        form->addRow(composeHeading(QString::fromUtf8(caption), edit, body), edit);
        // Enter in any box is the Ok.
        connect(edit, &QLineEdit::returnPressed, this, &InviaPOSTA_AddDestinatari_Dialog::accept);
    }
    layout->addLayout(form);
    layout->addWidget(m_store);
    layout->addStretch(1);

    addOkCancel(QStringLiteral("Button_OK"));
    connect(okButton(), &QPushButton::clicked, this, &InviaPOSTA_AddDestinatari_Dialog::accept);
    connect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    m_nome->setFocus();
    // A fixed single border on every platform: the user cannot resize it.
    setFixedSize(QSize(480, 470).expandedTo(sizeHint()));
}

void InviaPOSTA_AddDestinatari_Dialog::showEvent(QShowEvent *event)
{
    FramedDialog::showEvent(event);
    centreOnScreen(this);
}

void InviaPOSTA_AddDestinatari_Dialog::accept()
{
    PostalRecipient r{m_nome->text(),      m_cognome->text(),   m_ragioneSociale->text(),
                      m_indirizzo->text(), m_cap->text(),       m_stato->text(),
                      m_citta->text(),     m_provincia->text(), QString()};
    const QStringList failures = TypedPostalRecipient::check(r);
    if (!failures.isEmpty()) {
        ShowErrorList(this, failures);
        return;
    }
    if (m_store->isChecked()) {
        auto db = m_host.database();
        if (!db) {
            ShowErrorList(this, {QStringLiteral("Il database non è aperto.")});
            return;
        }
        auto stored = TypedPostalRecipient::storeAsContact(*db, r);
        if (!stored) {
            ShowErrorList(this, {stored.error()});
            return;
        }
        r.id = QString::number(stored.value());
    }
    m_recipient = r;
    QDialog::accept();
}
