/*
 * Presents a flat list of prepared rows as a table for either the sent archive or the queue. The
 * grid kind is fixed at construction and selects the columns, widths and colours; setRows()
 * replaces the contents as a whole. data() checks the index, then derives text from cellText() and
 * styling from the row's kind and failed flag. Message, heading and blank rows share the same
 * list, so row numbers in the view are positions in m_rows and not message counts.
 */
#include "archive/MessageListModel.h"

#include "common/GridRoles.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace {

// The values are column positions, and the last name in each enum is the column count: 6 for sent,
// 5 for the queue. The arrays in columnKey() and columnWidth() follow the same order and must
// change with them.
enum SentColumn { SId, STipo, SData, SDestinatari, STesto, SRisultato, SentColumns };
enum QueueColumn { QId, QTipo, QDestinatari, QTesto, QOperazione, QueueColumns };

QString oneLine(QString text)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        // The pair goes first, so "a\r\nb" becomes "a b" with one space; replacing the single
        // characters first would leave two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    return text;
}

} // namespace

MessageListModel::MessageListModel(MessageGrid grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid) { }

// A valid parent is a cell, and cells have no children in a table, so the answer there is 0.
int MessageListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int MessageListModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_grid == MessageGrid::Sent ? int(SentColumns) : int(QueueColumns);
}

QColor MessageListModel::failedBackground() { return QColor(255, 0, 0); }

QColor MessageListModel::failedText() { return QColor(255, 255, 255); }

QColor MessageListModel::headingBackground()
{
    // Read from the palette at each call, so a changed colour scheme takes effect at the next
    // painting.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

QString MessageListModel::cellText(const MessageRow &row, int column) const
{
    if (row.kind == MessageRow::Blank)
        return QString();
    // Column 0 carries the id for messages alone; a heading gives empty text there, though IdRole
    // still returns its id field.
    if (column == 0)
        return row.kind == MessageRow::Message ? QString::number(row.id) : QString();
    if (m_grid == MessageGrid::Sent) {
        switch (column) {
        case STipo:
            return row.tipomessaggio;
        case SData:
            return row.data;
        case SDestinatari:
            return row.destinatari;
        case STesto:
            return row.testo;
        case SRisultato:
            return row.risultato;
        default:
            return QString();
        }
    }
    switch (column) {
    case QTipo:
        return row.tipomessaggio;
    case QDestinatari:
        return row.destinatari;
    case QTesto:
        return row.testo;
    default:
        return QString();
    }
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of another model, out of range or with a parent, which makes the unchecked
    // use of row and column below valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MessageRow &row = m_rows.at(index.row());
    const int column = index.column();
    const bool heading = row.kind == MessageRow::GroupHeader;
    switch (role) {
    case Qt::DisplayRole:
        // The view gets line breaks flattened to spaces, while StoredTextRole below returns the
        // text as it was stored.
        return oneLine(cellText(row, column));
    case GridRoles::StoredTextRole:
        return cellText(row, column);
    case GridRoles::IdRole:
        return row.id;
    case GridRoles::GroupHeaderRole:
        return heading;
    case GridRoles::IndentRole:
        // Messages are set in by 10 in the first visible column, so they stand under their group
        // heading.
        return row.kind == MessageRow::Message && column == 1 ? 10 : 0;
    case Qt::BackgroundRole:
        if (heading && column >= 1)
            return QBrush(headingBackground());
        // A failed message is marked in columns 1 to 4 of the sent list. The queue takes no
        // failure colour, whatever the flag says.
        if (m_grid == MessageGrid::Sent && row.kind == MessageRow::Message && row.failed && column >= STipo
            && column <= STesto)
            return QBrush(failedBackground());
        return {};
    case Qt::ForegroundRole:
        // Sent messages get an explicit black or white to go with their background. An empty
        // answer, as for the queue and headings, leaves the choice to the view.
        if (m_grid == MessageGrid::Sent && row.kind == MessageRow::Message && column >= STipo && column <= STesto)
            return QBrush(row.failed ? failedText() : QColor(0, 0, 0));
        return {};
    default:
        return {};
    }
}

// Without the override the base class would supply the section number plus one as the caption.
QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The lists show no heading bar; the keys name the columns for tools.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

void MessageListModel::setRows(QList<MessageRow> rows)
{
    // The swap has to stay between the two reset calls. Views drop their selection and stored
    // indexes on a reset, so callers must restore a selection themselves.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString MessageListModel::columnKey(int column) const
{
    static const char *sent[] = {"id", "tipomessaggio", "data", "destinatari", "testo", "risultato"};
    static const char *queue[] = {"id", "tipomessaggio", "destinatari", "testo", "operazione"};
    // The range check guards the array access and uses the grid's own count: column 5 is
    // "risultato" in the sent list and gives empty text in the queue.
    if (column < 0 || column >= columnCount())
        return QString();
    return QString::fromLatin1(m_grid == MessageGrid::Sent ? sent[column] : queue[column]);
}

int MessageListModel::columnWidth(int column) const
{
    static const int sent[] = {0, 140, 100, 150, 150, 10};
    static const int queue[] = {0, 140, 280, 180, 10};
    if (column < 0 || column >= columnCount())
        return 0;
    return m_grid == MessageGrid::Sent ? sent[column] : queue[column];
}

bool MessageListModel::isColumnHidden(int column) const
{
    // The grid test matters because SRisultato is a sent position; the queue's narrow last column
    // stays visible.
    return column == 0 || (m_grid == MessageGrid::Sent && column == SRisultato);
}
