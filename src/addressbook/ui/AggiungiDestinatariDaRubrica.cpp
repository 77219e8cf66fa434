#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"

#include "app/ui/PageFrame.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PictureButton.h"
#include "compose/ui/ShowErrorList.h"
#include "store/Database.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

std::function<void(AggiungiDestinatariDaRubrica *)> &shownHook()
{
    static std::function<void(AggiungiDestinatariDaRubrica *)> hook;
    return hook;
}

enum Col { Nome, Cognome, RagSociale, IcoCell, IcoFax, IcoPosta, IcoEmail, IcoTelFisso, ColumnCount };

// The icon columns sort by image: the "present" image comes first.
int iconRank(const PickerListRow &r, int column)
{
    switch (column) {
    case IcoCell: return r.hasMobile ? 0 : 1;
    case IcoFax: return r.hasFax ? 4 : 5;
    case IcoPosta: return r.hasPostalAddress ? 6 : 7;
    case IcoEmail: return r.hasEmail ? 2 : 3;
    case IcoTelFisso: return r.hasLandline ? 8 : 9;
    }
    return 0;
}

QTableWidgetItem *channelItem(bool present, const QString &what)
{
    auto *item = new QTableWidgetItem(present ? QStringLiteral("\u2713") : QString());
    item->setTextAlignment(Qt::AlignCenter);
    item->setData(Qt::AccessibleTextRole, present ? what : QStringLiteral("no ") + what);
    return item;
}

} // namespace

void AggiungiDestinatariDaRubrica::setShownHook(std::function<void(AggiungiDestinatariDaRubrica *)> hook)
{
    shownHook() = std::move(hook);
}

AggiungiDestinatariDaRubrica::AggiungiDestinatariDaRubrica(std::shared_ptr<Database> db, QWidget *parent)
    : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("AggiungiDestinatariDaRubrica"));
    setWindowTitle(QStringLiteral("Calvento Revo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(9.75);
    setFont(f);
    resize(535, 536);

    auto *frame = new PageFrame(QStringLiteral("Aggiungi destinatari da Rubrica"), this);
    frame->titleLabel()->setObjectName(QStringLiteral("Label1"));
    frame->setTitleIcon(Icons::pixmap(Icons::Glyph::AddressBook, 32));
    QWidget *body = frame->body();

    auto *caption = new QLabel(QStringLiteral("Ricerca"), body);
    caption->setObjectName(QStringLiteral("Label2"));
    QPalette cp = caption->palette();
    cp.setColor(QPalette::WindowText, QColor(0, 0, 192));
    caption->setPalette(cp);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("FRAMERUBRICA_Cerca_tbx"));
    m_search->setAccessibleName(QStringLiteral("Ricerca"));
    caption->setBuddy(m_search);
    auto *find = new PictureButton(QStringLiteral("Cerca"), Icons::icon(Icons::Glyph::Search), body);
    find->setObjectName(QStringLiteral("findc_btn"));
    find->picture()->setObjectName(QStringLiteral("btn_findc"));
    find->setCursor(Qt::PointingHandCursor);
    find->setUp();

    m_grid = new QTableWidget(0, ColumnCount, body);
    m_grid->setObjectName(QStringLiteral("DestinatariDaRubrica_vbalGrid"));
    m_grid->setAccessibleName(QStringLiteral("Contatti"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Cognome"), QStringLiteral("Ragione Sociale"),
                                       QStringLiteral("SMS"), QStringLiteral("Fax"), QStringLiteral("Posta"),
                                       QStringLiteral("E-mail"), QStringLiteral("Telefono")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    QFont gridFont(QStringLiteral("Verdana"));
    gridFont.setPointSizeF(8.25);
    m_grid->setFont(gridFont);
    const int widths[] = {110, 110, 150, 40, 40, 40, 40, 40};
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);

    m_count = new QLabel(QStringLiteral("Totale Contatti: 0"), body);
    m_count->setObjectName(QStringLiteral("RUBRICA_NumeroContatti"));
    QPalette wp = m_count->palette();
    wp.setColor(QPalette::WindowText, Qt::white);
    m_count->setPalette(wp);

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
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_count);

    QPushButton *ok = frame->addBottomButton(QStringLiteral("Button_OK"), QStringLiteral("Ok"));
    QPushButton *cancel = frame->addBottomButton(QStringLiteral("Button_Annulla"), QStringLiteral("Annulla"));
    ok->setDefault(false);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    find->setAutoDefault(false);

    connect(find, &QPushButton::clicked, this, &AggiungiDestinatariDaRubrica::CercaDestinatari);
    connect(m_search, &QLineEdit::returnPressed, this, &AggiungiDestinatariDaRubrica::CercaDestinatari);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &AggiungiDestinatariDaRubrica::sortBy);
    connect(ok, &QPushButton::clicked, this, &AggiungiDestinatariDaRubrica::addSelected);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The window's load: every contact.
    auto all = RecipientPicker::list(*m_db, QString());
    if (all)
        fill(all.value());
    else
        QTimer::singleShot(0, this, [this, e = all.error()] { ShowErrorList(this, {e}); });
    m_grid->setFocus();
}

void AggiungiDestinatariDaRubrica::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shownHook())
        QTimer::singleShot(0, this, [this] {
            if (shownHook())
                shownHook()(this);
        });
}

void AggiungiDestinatariDaRubrica::fill(const QList<PickerListRow> &rows)
{
    m_rows = rows;
    m_descendingNext = QList<bool>(ColumnCount, false);
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const PickerListRow &r = rows.at(i);
        auto *nome = new QTableWidgetItem(r.nome);
        nome->setData(Qt::UserRole, r.id);
        m_grid->setItem(i, Nome, nome);
        m_grid->setItem(i, Cognome, new QTableWidgetItem(r.cognome));
        m_grid->setItem(i, RagSociale, new QTableWidgetItem(r.ragionesociale));
        m_grid->setItem(i, IcoCell, channelItem(r.hasMobile, QStringLiteral("cellulare")));
        m_grid->setItem(i, IcoFax, channelItem(r.hasFax, QStringLiteral("fax")));
        m_grid->setItem(i, IcoPosta, channelItem(r.hasPostalAddress, QStringLiteral("indirizzo")));
        m_grid->setItem(i, IcoEmail, channelItem(r.hasEmail, QStringLiteral("e-mail")));
        m_grid->setItem(i, IcoTelFisso, channelItem(r.hasLandline, QStringLiteral("telefono")));
    }
    m_grid->setUpdatesEnabled(true);
    m_count->setText(QStringLiteral("Totale Contatti: ") + QString::number(rows.size()));
}

void AggiungiDestinatariDaRubrica::CercaDestinatari()
{
    auto found = RecipientPicker::list(*m_db, m_search->text());
    if (!found) {
        ShowErrorList(this, {found.error()});
        return;
    }
    fill(found.value());
}

void AggiungiDestinatariDaRubrica::sortBy(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const bool descending = m_descendingNext.value(column);
    const QList<qint64> selected = selectedIds();
    QList<PickerListRow> rows = m_rows;
    std::stable_sort(rows.begin(), rows.end(), [column, descending](const PickerListRow &a, const PickerListRow &b) {
        int cmp = 0;
        switch (column) {
        case Nome: cmp = a.nome.compare(b.nome, Qt::CaseInsensitive); break;
        case Cognome: cmp = a.cognome.compare(b.cognome, Qt::CaseInsensitive); break;
        case RagSociale: cmp = a.ragionesociale.compare(b.ragionesociale, Qt::CaseInsensitive); break;
        default: cmp = iconRank(a, column) - iconRank(b, column);
        }
        return descending ? cmp > 0 : cmp < 0;
    });
    QList<bool> tags = m_descendingNext;
    fill(rows);
    // Sorting keeps the other columns' tags; only a reload clears them.
    m_descendingNext = tags;
    m_descendingNext[column] = !descending;
    selectContacts(selected);
}

void AggiungiDestinatariDaRubrica::selectContacts(const QList<qint64> &ids)
{
    QItemSelectionModel *sel = m_grid->selectionModel();
    sel->clearSelection();
    for (qint64 id : ids) {
        for (int row = 0; row < m_grid->rowCount(); ++row) {
            if (m_grid->item(row, Nome)->data(Qt::UserRole).toLongLong() == id) {
                const QModelIndex index = m_grid->model()->index(row, Nome);
                sel->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                break;
            }
        }
    }
}

QList<qint64> AggiungiDestinatariDaRubrica::selectedIds() const
{
    QList<qint64> ids;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows(Nome))
        ids << index.data(Qt::UserRole).toLongLong();
    return ids;
}

void AggiungiDestinatariDaRubrica::addSelected()
{
    const QList<qint64> ids = selectedIds();
    if (!m_grid->currentIndex().isValid() || ids.isEmpty()) {
        MessageBox::show(this, QString(), MessageBox::NoIcon, QStringLiteral("Seleziona almeno un destinatario"));
        return;
    }
    auto picked = RecipientPicker::pick(*m_db, ids, sTipoMessaggio);
    if (!picked) {
        ShowErrorList(this, {picked.error()});
        return;
    }
    m_picked = picked.value();
    accept();
}
