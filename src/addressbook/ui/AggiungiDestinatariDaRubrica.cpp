/*
 * Builds the modal window in which a compose page takes recipients from the address book, and
 * turns the selection into contacts. The list isn't read here: the constructor and the search both
 * hand m_grid to the address-book page's CaricaRubrica with a clause. Ok passes the selected ids
 * and sTipoMessaggio to RecipientPicker, keeps the result in m_picked and closes the dialog. The
 * caller must therefore set sTipoMessaggio before Ok can be pressed, and read picked() only after
 * Accepted.
 */
#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"

#include "addressbook/ContactListModel.h"
#include "addressbook/ContactSearchClause.h"
#include "addressbook/ui/ContactGridView.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "common/ui/ShowErrorList.h"
#include "store/Database.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The list is filled before the constructor returns, so the host must already be able to give the
// address-book page; without it the window opens with an empty list and the count at 0.
AggiungiDestinatariDaRubrica::AggiungiDestinatariDaRubrica(PageHost &host, QWidget *parent)
    : FramedDialog(QStringLiteral("AggiungiDestinatariDaRubrica"), QStringLiteral("Calvento Revo"),
                   QStringLiteral("Aggiungi destinatari da Rubrica"), Icons::Glyph::AddressBook, FixedBorder, parent),
      m_host(host)
{
    setFont(Look::gridFont());
    // A fixed border: neither resized nor maximised.
    setFixedSize(535, 536);

    frame()->titleLabel()->setObjectName(QStringLiteral("Label1"));
    QWidget *body = this->body();

    QLabel *caption = Look::headingLabel(QStringLiteral("Ricerca"), body);
    caption->setObjectName(QStringLiteral("Label2"));
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("FRAMERUBRICA_Cerca_tbx"));
    m_search->setAccessibleName(QStringLiteral("Ricerca"));
    caption->setBuddy(m_search);
    auto *find = new PictureButton(QStringLiteral("Cerca"), Icons::icon(Icons::Glyph::Search), body);
    find->setObjectName(QStringLiteral("findc_btn"));
    find->picture()->setObjectName(QStringLiteral("btn_findc"));
    find->setCursor(Qt::PointingHandCursor);
    find->setUp();

    m_grid = new ContactGridView(body);
    m_grid->setObjectName(QStringLiteral("DestinatariDaRubrica_vbalGrid"));
    m_grid->setAccessibleName(QStringLiteral("Contatti"));
    // The address book's list with a smaller font and plain rows.
    m_grid->setListFont(Look::smallGridFont());
    m_grid->setAlternatingRowColors(false);

    m_count = new QLabel(QStringLiteral("Totale Contatti: 0"), body);
    m_count->setObjectName(QStringLiteral("RUBRICA_NumeroContatti"));
    // White as designed, on a plate of the frame's blue: on the light
    // background picture alone white could hardly be read.
    QPalette wp = m_count->palette();
    wp.setColor(QPalette::WindowText, Qt::white);
    wp.setColor(QPalette::Window, QColor(65, 99, 170));
    m_count->setPalette(wp);
    // A QLabel doesn't paint its palette's Window colour unless told to; without this the white
    // text would stand on the light picture.
    m_count->setAutoFillBackground(true);
    m_count->setContentsMargins(4, 1, 4, 1);
    m_count->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 8, 16, 8);
    auto *searchRow = new QHBoxLayout;
    searchRow->addStretch(1);
    auto *searchColumn = new QVBoxLayout;
    searchColumn->addWidget(caption);
    searchColumn->addWidget(m_search);
    searchRow->addLayout(searchColumn);
    searchRow->addWidget(find, 0, Qt::AlignBottom);
    layout->addLayout(searchRow);
    layout->addWidget(
        m_grid->createGroupBox(body, QStringLiteral("Trascina il titolo di una colonna qui per ordinare i contatti")));
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_count, 0, Qt::AlignLeft);

    addOkCancel(QStringLiteral("Button_OK"));
    // Push buttons in a dialog are auto-default, so Enter in the search box could also click this
    // one and run the search a second time beside returnPressed.
    find->setAutoDefault(false);

    connect(find, &QPushButton::clicked, this, &AggiungiDestinatariDaRubrica::CercaDestinatari);
    connect(m_search, &QLineEdit::returnPressed, this, &AggiungiDestinatariDaRubrica::CercaDestinatari);
    connect(okButton(), &QPushButton::clicked, this, &AggiungiDestinatariDaRubrica::addSelected);
    connect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);

    // The window's load: every contact, and the count here too.
    if (FrameRUBRICA *book = addressBook())
        book->CaricaRubrica(m_grid, ContactSearchClause(), m_count);
    // Arrow keys work on the list at once, without a click or Tab out of the search box.
    m_grid->setFocus();
}

// May be null, which is why both callers test it before loading.
FrameRUBRICA *AggiungiDestinatariDaRubrica::addressBook() const { return m_host.page<FrameRUBRICA>(); }

void AggiungiDestinatariDaRubrica::CercaDestinatari()
{
    // Unlike the page's search, this one keeps no words and marks no search.
    if (FrameRUBRICA *book = addressBook())
        book->CaricaRubrica(m_grid, ContactSearchClause::fromText(m_search->text()), nullptr);
    // The call above got no label to fill, so the count is taken from the model's rows after the
    // load.
    m_count->setText(QStringLiteral("Totale Contatti: ") + QString::number(m_grid->contactModel()->rowCount()));
}

void AggiungiDestinatariDaRubrica::selectContacts(const QList<qint64> &ids) { m_grid->selectContacts(ids); }

void AggiungiDestinatariDaRubrica::addSelected()
{
    const QList<qint64> ids = m_grid->selectedContactIds();
    // Group headings give no id, so a selection of headings alone counts as no recipient.
    if (!m_grid->currentIndex().isValid() || ids.isEmpty()) {
        MessageBox::show(this, QString(), MessageBox::NoIcon, QStringLiteral("Seleziona almeno un destinatario"));
        return;
    }
    auto db = m_host.database();
    if (!db)
        return;
    // Contacts that lack what the kind needs are dropped here without a message, so picked() can
    // be shorter than the selection, or empty, although the dialog was accepted.
    auto picked = RecipientPicker::pick(*db, ids, sTipoMessaggio);
    // On an error the dialog stays open with its selection, and m_picked keeps its former value.
    if (!picked) {
        ShowErrorList(this, {picked.error()});
        return;
    }
    // Stored before accept(), because accept() ends exec() and the caller then reads picked().
    m_picked = picked.value();
    accept();
}
