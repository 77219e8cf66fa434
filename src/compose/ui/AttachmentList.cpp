/*
 * Keeps a list of document paths in a one-column model and lets the user add, open and remove
 * them. Paths come in through the Open dialog, which filters them with canAttach, or from a stored
 * message, which takes them as they are. Mouse releases on the viewport are caught by an event
 * filter and lead either to the removal menu or to opening the current row's file.
 */
#include "compose/ui/AttachmentList.h"

#include "common/AppState.h"
#include "common/GridClick.h"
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
    // The rows have no children, so a valid parent, which is itself a cell, has to report none.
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
        return m_header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void AttachmentListModel::layOut(const QString &header)
{
    // The first heading wins: after an attach action has set "Nome File", reopening a stored
    // message does not change it to "NomeFile".
    if (m_laidOut)
        return;
    m_laidOut = true;
    // "Nome File" is also the initial header, so a first attach action emits no signal here.
    if (m_header != header) {
        m_header = header;
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    }
}

void AttachmentListModel::setPaths(const QStringList &paths)
{
    // A reset makes attached views drop their current row, so no row number from before the call
    // should be used after it.
    beginResetModel();
    m_paths = paths;
    endResetModel();
}

void AttachmentListModel::append(const QString &path)
{
    const int row = int(m_paths.size());
    // First and last row are both inclusive, so the same number twice announces one row; on an
    // empty list that is 0, 0. The announcement has to come before the list changes.
    beginInsertRows({}, row, row);
    m_paths.append(path);
    endInsertRows();
}

void AttachmentListModel::removePath(int row)
{
    // The removal menu passes the current index's row, which is -1 when there is no current row;
    // that request ends here.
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
    // The model has to be set before the column width below, because the header has no column 0 to
    // resize without it. The model reports its one column even while it has no rows.
    setModel(m_model);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One column of its own width, also after the rows are replaced.
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    setColumnWidth(0, ColumnWidth);
    fixRowHeights();
    // Right clicks then arrive as plain mouse events, and released() decides whether the menu
    // opens.
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->installEventFilter(this);

    m_menu = PopupMenu::create(this, menuName);
    QAction *remove
        = PopupMenu::addItem(m_menu, QStringLiteral("&Elimina Allegato"), 9, QStringLiteral("EliminaAllegato"));
    connect(remove, &QAction::triggered, this, [this] {
        // The row is read before the question is put, so the answer applies to the row that was
        // current when the menu item was chosen.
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
    // This runs before the path is looked at, so even an empty or refused choice settles the
    // heading.
    m_model->layOut(QStringLiteral("Nome File"));
    const QString path = dialog.Filename;
    if (path.isEmpty())
        return;
    if (!Attachments::canAttach(path)) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, Attachments::refusalText(path));
        return;
    }
    m_model->append(path);
}

void AttachmentList::setStoredPaths(const QStringList &paths)
{
    m_model->layOut(QStringLiteral("NomeFile"));
    m_model->setPaths(paths);
}

bool AttachmentList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The view still gets the event afterwards; the filter only looks at the release and does
        // not consume it.
        released(mouse->button(), mouse->position().toPoint());
    }
    return QTableView::eventFilter(watched, event);
}

void AttachmentList::released(Qt::MouseButton button, const QPoint &pos)
{
    // The row acted on is the current one, not the one under the pointer; `pos` only places the
    // menu.
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (button == Qt::RightButton) {
        if (m_canRemove())
            PopupMenu::exec(m_menu, viewport()->mapToGlobal(pos));
        return;
    }
    // The click test is given positions counted from 1, so the first cell is passed as 1, 1.
    if (IsGridDoubleClick(m_state, current.row() + 1, current.column() + 1, false))
        openRow(current.row());
}

void AttachmentList::openRow(int row)
{
    // Stored lists can hold empty pieces and files can vanish after being attached, so the path is
    // checked again at opening. A folder fails isFile() and gets the missing-file text too.
    const QString path = m_model->paths().value(row);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        Launcher::open(QUrl::fromLocalFile(path));
        return;
    }
    MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, Attachments::missingFileText(path));
}
