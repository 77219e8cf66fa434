/*
 * Shows contacts in a table backed by ContactListModel and lets the user group them by dragging a
 * column heading. A drag carries a column number in its own MIME type; GroupDropBox hands it to
 * groupByColumn(), while the mark "-1" dropped on the header or the rows ungroups. The model does
 * the sorting and grouping, and showGrouping() brings the box into line with it. eventFilter()
 * starts the drags and takes the ungroup drops; createGroupBox() installs it on the header, the
 * rows and the button.
 */
#include "addressbook/ui/ContactGridView.h"

#include "addressbook/ContactListModel.h"
#include "addressbook/ui/ContactChannelImages.h"
#include "common/GridRoles.h"
#include "common/ui/Look.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

namespace {

// Travels in the same MIME format as a column number. GroupDropBox::columnOf() turns it down as
// negative, so the button dropped back on the box changes nothing.
const QByteArray UngroupMark = QByteArrayLiteral("-1");

// Takes a column heading dropped on it.
class GroupDropBox : public QFrame {
public:
    GroupDropBox(std::function<void(int)> onDrop, QWidget *parent) : QFrame(parent), m_onDrop(std::move(onDrop))
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (columnOf(event->mimeData()) >= 0)
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (columnOf(event->mimeData()) >= 0)
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        const int column = columnOf(event->mimeData());
        if (column < 0)
            return;
        event->acceptProposedAction();
        m_onDrop(column);
    }

private:
    // Gives -1 for anything but a column of the list: another format, text that is no number
    // ("x"), a negative number ("-1") or one from ColumnCount up. m_onDrop therefore gets only 0
    // to ColumnCount - 1.
    static int columnOf(const QMimeData *mime)
    {
        if (!mime->hasFormat(ContactGridView::columnMimeType()))
            return -1;
        bool ok = false;
        const int column = mime->data(ContactGridView::columnMimeType()).toInt(&ok);
        return ok && column >= 0 && column < ContactListModel::ColumnCount ? column : -1;
    }

    std::function<void(int)> m_onDrop;
};

bool isUngroupDrag(const QMimeData *mime)
{
    return mime->hasFormat(ContactGridView::columnMimeType())
           && mime->data(ContactGridView::columnMimeType()) == UngroupMark;
}

} // namespace

ContactGridView::ContactGridView(QWidget *parent)
    : ListGridView(QAbstractItemView::ExtendedSelection, parent), m_model(new ContactListModel(this))
{
    m_model->setImages(contactChannelImages());
    setModel(m_model);
    // Room for a whole 20-pixel channel picture whatever the font.
    showRowLines(22);
    setIconSize(QSize(20, 20));
    setAlternatingRowColors(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF0, 0xF0, 0xF0));
    // The selection is blended over the row: its colours and pictures show through.
    QColor selection = pal.color(QPalette::Active, QPalette::Highlight);
    // 90 of 255 is about 35 %, so some 65 % of the row underneath stays visible. The text is made
    // black below because light text would be faint on so pale a tint.
    selection.setAlpha(90);
    pal.setColor(QPalette::Active, QPalette::Highlight, selection);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, selection);
    pal.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(pal);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(ContactListModel::columnWidth(ContactListModel::IcoCell));
    // Needs the model set above: without it the header has no sections to give a width.
    resetColumns();

    // The model sorts and returns the order it used; the header only shows it, so the mark follows
    // the rows.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const Qt::SortOrder order = m_model->sortByColumnClick(column);
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(column, order);
    });
}

QString ContactGridView::columnMimeType() { return QStringLiteral("application/x-calvento-revo-contact-column"); }

void ContactGridView::setContacts(QList<ContactListEntry> contacts)
{
    setUpdatesEnabled(false);
    m_model->setEntries(std::move(contacts));
    resetColumns();
    // Comes after setEntries() because it reads the group column from the model.
    showGrouping();
    setUpdatesEnabled(true);
}

void ContactGridView::resetColumns()
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnWidth(c, ContactListModel::columnWidth(c));
    horizontalHeader()->setSortIndicatorShown(false);
}

QList<qint64> ContactGridView::selectedContactIds() const
{
    QList<qint64> ids;
    for (const QModelIndex &row : selectionModel()->selectedRows(0)) {
        if (!m_model->isGroupHeading(row.row()))
            ids << row.data(GridRoles::IdRole).toLongLong();
    }
    return ids;
}

void ContactGridView::selectContacts(const QList<qint64> &ids)
{
    QHash<qint64, int> rowOf;
    rowOf.reserve(m_model->rowCount());
    // Runs upwards because QHash::insert() replaces an earlier value: with id 7 in rows 2 and 5,
    // row 5 goes in first and row 2 overwrites it.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        if (!m_model->isGroupHeading(row))
            rowOf.insert(m_model->entry(row).id, row); // the first listed row wins
    }
    QItemSelectionModel *sel = selectionModel();
    sel->clearSelection();
    for (qint64 id : ids) {
        const auto it = rowOf.constFind(id);
        // There is no Clear flag, so each call adds a row to the selection while it moves the
        // current cell.
        if (it != rowOf.constEnd())
            sel->setCurrentIndex(m_model->index(*it, ContactListModel::Nome),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QString ContactGridView::defaultGroupHint()
{
    return QStringLiteral("Trascina qui il titolo di una colonna qui per raggruppare i contatti");
}

QWidget *ContactGridView::createGroupBox(QWidget *parent, const QString &hint)
{
    // A later call gets the first box back; its parent and hint are ignored.
    if (m_groupBox)
        return m_groupBox;
    auto *box = new GroupDropBox([this](int column) { groupByColumn(column); }, parent);
    // Named after the grid, whose own name must therefore be set first: "List" gives
    // "List_GroupBox", an unnamed grid "GroupBox".
    box->setObjectName(objectName().isEmpty() ? QStringLiteral("GroupBox")
                                              : objectName() + QStringLiteral("_GroupBox"));
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Window, Look::greyedBoxColor());
    box->setPalette(grey);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 3, 6, 3);
    m_groupHint = new QLabel(hint, box);
    QPalette hintColour = m_groupHint->palette();
    hintColour.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    m_groupHint->setPalette(hintColour);
    m_groupButton = new QPushButton(box);
    m_groupButton->setCursor(Qt::PointingHandCursor);
    m_groupButton->hide();
    layout->addWidget(m_groupHint);
    layout->addWidget(m_groupButton);
    layout->addStretch(1);
    m_groupBox = box;

    connect(m_groupButton, &QPushButton::clicked, this, [this] { groupByColumn(-1); });
    m_groupButton->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    // The header and the rows both take the button dragged out of the box, which ungroups the
    // list.
    horizontalHeader()->viewport()->setAcceptDrops(true);
    viewport()->installEventFilter(this);
    viewport()->setAcceptDrops(true);
    return box;
}

void ContactGridView::groupByColumn(int column)
{
    m_model->setGroupColumn(column);
    horizontalHeader()->setSortIndicatorShown(false);
    showGrouping();
}

void ContactGridView::showGrouping()
{
    // setContacts() comes here on every load, with or without a box.
    if (!m_groupBox)
        return;
    const int column = m_model->groupColumn();
    m_groupHint->setVisible(column < 0);
    m_groupButton->setVisible(column >= 0);
    if (column >= 0)
        m_groupButton->setText(m_model->headerData(column, Qt::Horizontal).toString());
}

// Turns a press and a move into a drag. The press stores where and on which column it began; an
// m_dragSection of -1 means that no drag can start. A move past the platform's drag distance then
// runs the whole drag inside exec(), so a drop is handled before that call returns. Other events
// are passed on, which leaves the header its clicks and resizing and the button its click.
bool ContactGridView::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *headerArea = horizontalHeader()->viewport();
    const bool fromHeader = watched == headerArea;
    const bool fromButton = watched == m_groupButton;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (fromHeader || fromButton) {
            auto *me = static_cast<QMouseEvent *>(event);
            m_dragSection = -1;
            if (me->button() != Qt::LeftButton)
                break;
            const QPoint pos = me->position().toPoint();
            if (fromButton) {
                m_dragSection = m_model->groupColumn();
            } else {
                // Not on the edge where a column is resized.
                const int section = horizontalHeader()->logicalIndexAt(pos);
                // With a grip margin of 4 this is 5, so in a section 100 pixels wide only x from 6
                // to 94 can start a drag; the edges are left to the header for resizing.
                const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this) + 1;
                const int x = pos.x() - horizontalHeader()->sectionViewportPosition(section);
                if (section >= 0 && x > grip && x < horizontalHeader()->sectionSize(section) - grip)
                    m_dragSection = section;
            }
            m_dragStart = pos;
        }
        break;
    case QEvent::MouseMove:
        if ((fromHeader || fromButton) && m_dragSection >= 0) {
            auto *me = static_cast<QMouseEvent *>(event);
            // A press that ended as a plain click leaves m_dragSection set; the first move without
            // the left button clears it.
            if (!(me->buttons() & Qt::LeftButton)) {
                m_dragSection = -1;
                break;
            }
            if ((me->position().toPoint() - m_dragStart).manhattanLength() < QApplication::startDragDistance())
                break;
            auto *mime = new QMimeData;
            mime->setData(columnMimeType(), fromButton ? UngroupMark : QByteArray::number(m_dragSection));
            // Qt deletes the QDrag after exec(), and the mime data goes with it.
            auto *drag = new QDrag(this);
            drag->setMimeData(mime);
            QWidget *source = static_cast<QWidget *>(watched);
            // Only the dragged heading is pictured, held where it was pressed: a section starting
            // at x 120 and pressed at x 150 gets a hot spot at x 30.
            const QRect area = fromButton ? source->rect()
                                          : QRect(horizontalHeader()->sectionViewportPosition(m_dragSection), 0,
                                                  horizontalHeader()->sectionSize(m_dragSection), source->height());
            drag->setPixmap(source->grab(area));
            drag->setHotSpot(m_dragStart - area.topLeft());
            // Cleared before exec(), whose event loop can bring further events into this filter.
            m_dragSection = -1;
            drag->exec(Qt::MoveAction);
            // The drag took the release: end the press without a click.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            // setDown(false) lifts the button without emitting clicked, which would ungroup. The
            // release sent to the header lies at (-1, -1), outside it, so the pressed section is
            // let go and no sort follows.
            if (fromButton)
                m_groupButton->setDown(false);
            else
                QApplication::sendEvent(headerArea, &release);
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (watched == headerArea || watched == viewport()) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto *de = static_cast<QDragMoveEvent *>(event);
            if (isUngroupDrag(de->mimeData())) {
                de->acceptProposedAction();
                return true;
            }
        }
        break;
    case QEvent::Drop:
        if (watched == headerArea || watched == viewport()) {
            auto *de = static_cast<QDropEvent *>(event);
            if (isUngroupDrag(de->mimeData())) {
                de->acceptProposedAction();
                groupByColumn(-1);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QTableView::eventFilter(watched, event);
}
