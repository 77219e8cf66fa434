/*
 * Turns mouse and keyboard events on the address-book list into actions on contacts. An event
 * filter on the grid sends a right click or the menu key to showMenu, and other mouse releases to
 * iconClicked. A chosen menu item travels as a text key with the ids joined by commas through
 * dispatch, which calls a deletion, the edit form or InviaMessaggio. The three deletions differ
 * only in how they collect ids and word the question; confirmAndDelete does the rest and reloads
 * the list.
 */
#include "addressbook/ui/ContactRowActions.h"

#include "addressbook/ContactDeletion.h"
#include "addressbook/ContactListModel.h"
#include "addressbook/SendToContacts.h"
#include "addressbook/ui/ContactGridView.h"
#include "addressbook/ui/FrameNUOVOCONTATTO.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "addressbook/ui/InviaMessaggio.h"
#include "common/AppState.h"
#include "common/GridRoles.h"
#include "common/TextHelpers.h"
#include "common/ui/Icons.h"
#include "common/ui/PageHost.h"
#include "common/ui/PopupMenu.h"
#include "common/ui/ShowErrorList.h"
#include "store/Database.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Ends the questions for selected and for searched contacts; the question for all contacts has its
// own wording.
const QString Deleted = QStringLiteral("\r\nDopo la cancellazione NON sarà più possibile recuperali");
const QString ConfirmTitle = QStringLiteral("Richiesta Conferma Cancellazione");

// One line of the popup menu. The caption is UTF-8 and may hold "&" for a shortcut letter.
struct MenuItem {
    const char *caption;
    // Comes back as the chosen action's object name and is what dispatch compares, so a key
    // changed here must change there or in the send code too.
    const char *key;
    int image;
};

// The send items every menu ends with.
const MenuItem SendItems[] = {
    {"SMS Normal", "InviaSMSNormal", 4},
    {"SMS Fast", "InviaSMSFast", 4},
    {"SMS Notification", "InviaSMSNotification", 4},
    {"FAX", "InviaFAX", 5},
    {"Lettera", "InviaLettera", 3},
    {"Posta Prioritaria", "InviaPostaPrioritaria", 3},
    {"Raccomandata", "InviaRaccomandata", 3},
    {"Raccomandata A.R.", "InviaRaccomandataAR", 3},
    {"E-Mail", "InviaEMAIL", 6},
};

// Ids 12 and 7 give "12,7", the form that CancellaContatti parses back; an empty list gives an
// empty text.
QString joinIds(const QList<qint64> &ids)
{
    QStringList text;
    text.reserve(ids.size());
    for (qint64 id : ids)
        text << QString::number(id);
    return text.join(QLatin1Char(','));
}

} // namespace

// The page owns this object and must have created its grid before, since the filter is installed
// at once. Both widgets are watched because mouse events arrive at the viewport, while the menu
// key goes to the widget with the focus, the grid.
ContactRowActions::ContactRowActions(FrameRUBRICA *page) : QObject(page), m_page(page)
{
    ContactGridView *grid = page->SGridRUBRICA();
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

bool ContactRowActions::eventFilter(QObject *watched, QEvent *event)
{
    ContactGridView *grid = m_page->SGridRUBRICA();
    // By the time of the release the view has handled the press, so the current cell and the
    // selection that showMenu and iconClicked read are already those of this click.
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton)
            showMenu(me->globalPosition().toPoint());
        else
            iconClicked();
    } else if (event->type() == QEvent::ContextMenu && (watched == grid || watched == grid->viewport())) {
        // The mouse's menu opens on the button's release, as the list's other
        // clicks act; the keyboard's opens over the current cell.
        auto *ce = static_cast<QContextMenuEvent *>(event);
        if (ce->reason() == QContextMenuEvent::Keyboard) {
            const QRect cell = grid->visualRect(grid->currentIndex());
            // With no current cell the rectangle is invalid and the viewport's top left corner is
            // taken.
            const QPoint at = cell.isValid() ? cell.center() : QPoint(0, 0);
            showMenu(grid->viewport()->mapToGlobal(at));
        }
        // Swallowed for the mouse as well, otherwise a right click could bring up a second menu
        // besides the one opened on release.
        return true;
    }
    // Releases are passed on, so the view still finishes its own click handling.
    return QObject::eventFilter(watched, event);
}

// Editing and the "delete all" items appear only in the menu for one row; the send items close
// both menus.
QMenu *ContactRowActions::buildMenu(bool several)
{
    QMenu *menu = PopupMenu::create(m_page, QStringLiteral("SGridRUBRICA_menu"));
    auto add = [menu](const QString &caption, const char *key, int image) {
        return PopupMenu::addItem(menu, caption, image, QLatin1String(key));
    };
    if (several) {
        menu->addSection(QStringLiteral("Contatti"));
        add(QStringLiteral("&Elimina selezionati"), "CancellaContatti", 9);
    } else {
        menu->addSection(QStringLiteral("Contatto"));
        add(QStringLiteral("&Modifica"), "ModificaContatto", 1);
        add(QStringLiteral("&Elimina"), "CancellaContatti", 9);
        // After a search the item covers the contacts found, otherwise the entire address book;
        // each has its own key.
        if (m_page->host().state().isRubricaSearch)
            add(QStringLiteral("&Elimina tutti i ricercati"), "DeleteallRic", 9);
        else
            add(QStringLiteral("&Elimina tutti"), "Deleteall", 9);
    }
    menu->addSection(QStringLiteral("Invia un messaggio"));
    for (const MenuItem &item : SendItems)
        add(QString::fromUtf8(item.caption), item.key, item.image);
    return menu;
}

void ContactRowActions::showMenu(const QPoint &globalPos)
{
    ContactGridView *grid = m_page->SGridRUBRICA();
    const QList<qint64> selected = grid->selectedContactIds();
    if (!grid->currentIndex().isValid() || selected.isEmpty())
        return;
    // Fixed as text before the menu runs its own event loop, so a change of selection while it is
    // open can't alter which contacts are acted on.
    const QString ids = joinIds(selected);
    // The kind of menu follows the selected rows, headings counted (as the
    // message lists do): a contact with a heading is several rows.
    QMenu *menu = buildMenu(grid->selectionModel()->selectedRows().size() > 1);
    QAction *chosen = PopupMenu::exec(menu, globalPos);
    // A menu closed without a choice gives a null action, hence an empty key and no dispatch. The
    // key is copied before the menu is given up for deletion.
    const QString key = chosen ? chosen->objectName() : QString();
    menu->deleteLater();
    if (!key.isEmpty())
        dispatch(key, ids);
}

// Keys not named here go to InviaMessaggio, so a new action of another sort needs its own branch
// before the last one.
void ContactRowActions::dispatch(const QString &key, const QString &ids)
{
    PageHost &host = m_page->host();
    if (key == QLatin1String("CancellaContatti")) {
        CancellaContatti(ids);
    } else if (key == QLatin1String("ModificaContatto")) {
        // This item is offered for a single row only, so the text holds one id; a list such as
        // "12,7" would convert to 0.
        if (auto *form = host.page<FrameNUOVOCONTATTO>())
            form->ApriContattoInModifica(ids.toLongLong());
    } else if (key == QLatin1String("Deleteall")) {
        CancellaTuttiContatti();
    } else if (key == QLatin1String("DeleteallRic")) {
        host.state().isRubricaSearch = false;
        CancellaContattiRicercati();
    } else {
        InviaMessaggio(host, key, ids);
    }
}

void ContactRowActions::iconClicked()
{
    ContactGridView *grid = m_page->SGridRUBRICA();
    const QModelIndex cell = grid->currentIndex();
    // A Ctrl+click that deselects the only selected row leaves its cell current; such a click must
    // not send anything.
    if (!cell.isValid() || grid->selectionModel()->selectedRows().isEmpty())
        return;
    // Relies on the channel columns being numbered in one run from IcoCell to IcoTelFisso.
    if (cell.column() < ContactListModel::IcoCell || cell.column() > ContactListModel::IcoTelFisso)
        return;
    const qint64 id = cell.data(GridRoles::IdRole).toLongLong();
    if (id == 0)
        return; // a missing channel, or a heading
    const QString text = QString::number(id);
    switch (cell.column()) {
    case ContactListModel::IcoCell:
        InviaMessaggio(m_page->host(), QStringLiteral("InviaSMSFast"), text);
        break;
    case ContactListModel::IcoFax:
        InviaMessaggio(m_page->host(), QStringLiteral("InviaFAX"), text);
        break;
    case ContactListModel::IcoPosta:
        InviaMessaggio(m_page->host(), QStringLiteral("InviaLettera"), text);
        break;
    case ContactListModel::IcoEmail:
        InviaMessaggio(m_page->host(), QStringLiteral("InviaEMAIL"), text);
        break;
    // The range test above leaves IcoTelFisso for this branch; another column added inside the
    // range would end up here too.
    default:
        MostraTelefonoFisso(text);
        break;
    }
}

// Shared end of the three deletions. The ids are fixed before the question is asked, so a contact
// added while the box is open isn't deleted.
void ContactRowActions::confirmAndDelete(const QList<qint64> &ids, const QString &question, MessageBox::Icon icon)
{
    // Any answer but OK, closing the box included, leaves the contacts untouched.
    if (MessageBox::show(m_page, ConfirmTitle, icon, question, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    auto db = m_page->host().database();
    if (!db)
        return;
    // Filled in by the lambda through a reference, so withProgress has to run it before returning,
    // as the test below reads the outcome.
    Result<qint64> deleted = Result<qint64>::ok(0);
    FrameRUBRICA::withProgress(m_page, ids.size(), QStringLiteral("Eliminazione contatti - "),
                               FrameRUBRICA::Rounding::HalvesToEven, [&](const FrameRUBRICA::ProgressStep &step) {
                                   deleted = ContactDeletion::deleteIds(*db, ids, step);
                               });
    // A failure leaves the list and the search flag as they were.
    if (!deleted) {
        ShowErrorList(m_page, {deleted.error()});
        return;
    }
    // The list shows every contact again: no longer a search result.
    m_page->host().state().isRubricaSearch = false;
    m_page->CaricaRubrica();
}

void ContactRowActions::CancellaContatti(const QString &ElencoID)
{
    // A text that can't be parsed or holds no id ends here without a question.
    const auto ids = parseIdList(ElencoID);
    if (!ids || ids->isEmpty())
        return;
    confirmAndDelete(*ids, QStringLiteral("Sei sicuro di voler cancellare questi contatti?") + Deleted,
                     MessageBox::Information);
}

void ContactRowActions::CancellaTuttiContatti()
{
    auto db = m_page->host().database();
    if (!db)
        return;
    // The same id list supplies the number in the question and the deletion, so the user confirms
    // the very contacts that are handed over.
    const auto ids = ContactDeletion::allIds(*db);
    if (!ids) {
        ShowErrorList(m_page, {ids.error()});
        return;
    }
    confirmAndDelete(ids.value(),
                     QStringLiteral("Sei sicuro di voler cancellare TUTTI i %1 contatti?\r\n"
                                    "Non sarà più possibile recuperarli.")
                         .arg(ids.value().size()),
                     MessageBox::Warning);
}

void ContactRowActions::CancellaContattiRicercati()
{
    auto db = m_page->host().database();
    if (!db)
        return;
    // Works from the words kept by the page, not from the rows selected or shown; the ids are read
    // afresh from the database.
    const auto ids = ContactDeletion::idsMatching(*db, ContactSearchClause::fromWords(m_page->rubricaSearchWords()));
    if (!ids) {
        ShowErrorList(m_page, {ids.error()});
        return;
    }
    confirmAndDelete(ids.value(),
                     QStringLiteral("Sei sicuro di voler cancellare i %1 contatti ricercati?").arg(ids.value().size())
                         + Deleted,
                     MessageBox::Warning);
}

void ContactRowActions::MostraTelefonoFisso(const QString &id)
{
    auto db = m_page->host().database();
    if (!db)
        return;
    // Three outcomes: an error, no value when the contact is gone, or the number, which is empty
    // for a contact without a landline and is then shown as an empty box.
    const auto number = SendToContacts::landlineNumber(*db, id.toLongLong());
    if (!number) {
        ShowErrorList(m_page, {number.error()});
        return;
    }
    if (!number.value()) {
        // Deleted meanwhile (a shared database): there is no number to show.
        ShowErrorList(m_page, {QStringLiteral("Il contatto non esiste più.")});
        return;
    }
    MessageBox::show(m_page, QStringLiteral("Numero telefono fisso Fisso"), MessageBox::Information, *number.value());
}
