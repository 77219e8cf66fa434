/*
 * Shows the attached file paths in a one-column grid and lets the user add, open and remove them.
 * The model owns the paths and announces each change to Qt, so the view follows by itself. Mouse
 * releases reach the list through an event filter on the viewport: the right button leads to the
 * removal menu, and a release that counts as a double click opens the file. New paths come from
 * the file dialog and are appended only after Attachments::canAttach accepts them.
 */
#include "compose/ui/AttachmentList.h"

#include "app/AppState.h"
#include "app/GridClick.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PopupMenu.h"
#include "compose/Attachments.h"
#include "platform/Launcher.h"
#include "platform/ui/cCommonDialog.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

int AttachmentListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_paths.size());
}

int AttachmentListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 1; }

QVariant AttachmentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_paths.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return m_paths.at(index.row());
    return {};
}

QVariant AttachmentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return QStringLiteral("Nome File");
    return QAbstractTableModel::headerData(section, orientation, role);
}

void AttachmentListModel::setPaths(const QStringList &paths)
{
    // A reset makes the view drop its current cell and selection, so no row is current afterwards.
    beginResetModel();
    m_paths = paths;
    endResetModel();
}

void AttachmentListModel::append(const QString &path)
{
    // The position the new row will have, taken before the append: with two paths stored it is 2.
    const int row = int(m_paths.size());
    beginInsertRows({}, row, row);
    m_paths.append(path);
    endInsertRows();
}

void AttachmentListModel::removePath(int row)
{
    // The row is -1 when the view has no current cell, and such a removal does nothing.
    if (row < 0 || row >= m_paths.size())
        return;
    beginRemoveRows({}, row, row);
    m_paths.removeAt(row);
    endRemoveRows();
}

AttachmentList::AttachmentList(const QString &objectName, const QString &menuName, AppState &state,
                               std::function<bool()> canRemove, QWidget *parent)
    : ListGridView(QAbstractItemView::SingleSelection, parent), m_state(state), m_canRemove(std::move(canRemove))
{
    setObjectName(objectName);
    m_model = new AttachmentListModel(this);
    setModel(m_model);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    // Qt then sends right clicks to the widget as plain mouse events, and released() opens the
    // menu itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Item views receive their mouse events on the viewport, so a filter on the view itself would
    // miss them.
    viewport()->installEventFilter(this);

    m_menu = new QMenu(this);
    m_menu->setObjectName(menuName);
    m_menu->setFont(Look::menuFont());
    QAction *remove = m_menu->addAction(Icons::imageList(9), QStringLiteral("&Elimina Allegato"));
    remove->setObjectName(QStringLiteral("EliminaAllegato"));
    connect(remove, &QAction::triggered, this, [this] {
        // Read before the question opens, so the answer applies to the row that was current when
        // the menu item was chosen.
        const int row = currentIndex().row();
        const auto answer
            = MessageBox::show(this, QStringLiteral("Richiesta Conferma Cancellazione"), MessageBox::Question,
                               QStringLiteral(
                                   "Sei sicuro di voler eliminare questi allegati per la spedizione dalla lista?\r\n"
                                   "Dopo la cancellazione NON sarà più possibile recuperali"),
                               QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            m_model->removePath(row);
    });
}

void AttachmentList::addFromDialog(cCommonDialog &dialog)
{
    dialog.DialogTitle = QStringLiteral("Scegliere il file da allegare");
    dialog.CancelError = false;
    dialog.flags = Attachments::DialogFlags;
    dialog.Filter = Attachments::dialogFilter();
    dialog.FilterIndex = 1;
    dialog.HookDialog = true;
    dialog.ShowOpen(window());
    const QString path = dialog.Filename;
    // An empty name means there is nothing to attach, and no message is shown.
    if (path.isEmpty())
        return;
    if (!Attachments::canAttach(path)) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, Attachments::refusalText(path));
        return;
    }
    m_model->append(path);
}

bool AttachmentList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        released(mouse->button(), mouse->position().toPoint());
    }
    // The event is passed on, so the table's own handling of the release still takes place.
    return QTableView::eventFilter(watched, event);
}

void AttachmentList::released(Qt::MouseButton button, const QPoint &pos)
{
    // The current row is the one acted on, not the one under pos, which only places the menu.
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (button == Qt::RightButton) {
        // Asked at each right click, so the answer may change while the page is open. The
        // constructor must be given a callable, since calling an empty std::function throws.
        if (m_canRemove())
            PopupMenu::exec(m_menu, viewport()->mapToGlobal(pos));
        return;
    }
    // The double-click test is given cells counted from 1: the first cell goes in as 1, 1.
    if (IsGridDoubleClick(m_state, current.row() + 1, current.column() + 1, false))
        openRow(current.row());
}

void AttachmentList::openRow(int row)
{
    const QString path = m_model->paths().value(row);
    // The file may have been moved or deleted since it was attached, and a folder does not count
    // as a file; both end in the message below.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        Launcher::open(QUrl::fromLocalFile(path));
        return;
    }
    MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, Attachments::missingFileText(path));
}
