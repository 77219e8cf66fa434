/*
 * Feeds a table view with the rows of an archive list, held whole in m_rows or read through
 * m_window; whether m_window is set decides which one answers. data() first serves the roles that
 * need just a row's ID or kind, then fetches the row for text and colours. Errors from window
 * reads are passed on as a queued signal. setRows and setWindow swap the source inside a model
 * reset, each dropping the other one. The grid kind, fixed at construction, selects columns, keys,
 * widths and colours.
 */
#include "archive/MessageListModel.h"

#include "archive/MessageWindow.h"
#include "common/GridRoles.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace {

// These values are the view's column numbers and also index the key and width tables further down,
// so a new or moved column must be changed in all of them. The last name of each enum is its
// column count.
enum SentColumn { SId, STipo, SData, SDestinatari, STesto, SRisultato, SentColumns };
enum QueueColumn { QId, QTipo, QDestinatari, QTesto, QOperazione, QueueColumns };

QString oneLine(QString text)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        // The pair goes first, so a Windows line break becomes one blank; replacing the single
        // characters first would give two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    return text;
}

} // namespace

MessageListModel::MessageListModel(MessageGrid grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid) { }

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has rows, and a cell has no children.
    if (parent.isValid())
        return 0;
    return m_window ? m_window->rowCount() : int(m_rows.size());
}

const MessageRow &MessageListModel::rowAt(int row) const
{
    if (!m_window)
        return m_rows.at(row);
    const MessageRow &found = m_window->row(row);
    passOnReadError();
    return found;
}

QList<qint64> MessageListModel::messageIds(const QList<int> &rows) const
{
    if (m_window) {
        QList<qint64> ids = m_window->messageIds(rows);
        passOnReadError();
        return ids;
    }
    QList<qint64> ids;
    for (int r : rows) {
        // Positions out of range and rows without an ID (headings, blanks) are skipped, so the
        // result can be shorter than the input. With a heading at 0 and a message at 1, {0, 1}
        // gives one ID.
        if (r >= 0 && r < m_rows.size() && m_rows.at(r).id != 0)
            ids << m_rows.at(r).id;
    }
    return ids;
}

// Needs m_window to be set; the callers test that first and call this right after a read.
void MessageListModel::passOnReadError() const
{
    const QString error = m_window->takeError();
    if (error.isEmpty())
        return;
    // Not from inside the view's paint: the page shows a message box.
    auto *self = const_cast<MessageListModel *>(this);
    // The lambda holds its own copy of the text, and naming the model as context drops the call if
    // the model is destroyed before it runs. The cast is needed because reads are const and
    // emitting is not.
    QMetaObject::invokeMethod(
        self, [self, error] { emit self->readFailed(error); }, Qt::QueuedConnection);
}

MessageRow::Kind MessageListModel::kindAt(int row) const
{
    return m_window ? m_window->kindAt(row) : m_rows.at(row).kind;
}

qint64 MessageListModel::idAt(int row) const
{
    // A row outside the list answers 0, just as a heading does, so callers need one test for "no
    // message here".
    if (row < 0 || row >= rowCount())
        return 0;
    if (!m_window)
        return m_rows.at(row).id;
    const qint64 id = m_window->idAt(row);
    passOnReadError();
    return id;
}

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
    // Read from the palette at each call, so headings follow a change of the system colours.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

QString MessageListModel::cellText(const MessageRow &row, int column) const
{
    if (row.kind == MessageRow::Blank)
        return QString();
    if (column == 0)
        return row.kind == MessageRow::Message ? QString::number(row.id) : QString();
    // Headings pass through here too: their label is in tipomessaggio and, in the sent list, the
    // date column's title is in data.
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
    // Turns away invalid indexes, those of another model and those out of range, so the row
    // lookups below get a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = index.column();
    // What the layout alone answers, without reading the row.
    switch (role) {
    case GridRoles::IdRole:
        return idAt(index.row());
    case GridRoles::GroupHeaderRole:
        return kindAt(index.row()) == MessageRow::GroupHeader;
    case GridRoles::IndentRole:
        // Column 1 is the first visible one, as the ID is hidden; the indent sets messages off
        // from their heading.
        return kindAt(index.row()) == MessageRow::Message && column == 1 ? 10 : 0;
    default:
        break;
    }
    const MessageRow &row = rowAt(index.row());
    const bool heading = row.kind == MessageRow::GroupHeader;
    switch (role) {
    case Qt::DisplayRole:
        // Shown text is flattened to one line, while StoredTextRole below keeps the line breaks.
        return oneLine(cellText(row, column));
    case GridRoles::StoredTextRole:
        return cellText(row, column);
    case Qt::BackgroundRole:
        if (heading && column >= 1)
            return QBrush(headingBackground());
        if (m_grid == MessageGrid::Sent && row.kind == MessageRow::Message && row.failed && column >= STipo
            && column <= STesto)
            return QBrush(failedBackground());
        return {};
    case Qt::ForegroundRole:
        // Messages not marked as failed get an explicit black; headings and blank rows keep the
        // view's own text colour.
        if (m_grid == MessageGrid::Sent && row.kind == MessageRow::Message && column >= STipo && column <= STesto)
            return QBrush(row.failed ? failedText() : QColor(0, 0, 0));
        return {};
    default:
        return {};
    }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The lists show no heading bar; the keys name the columns for tools.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

void MessageListModel::setRows(QList<MessageRow> rows)
{
    beginResetModel();
    // Without this the old window would go on answering, since it takes precedence over m_rows.
    m_window.reset();
    m_rows = std::move(rows);
    endResetModel();
}

void MessageListModel::setWindow(std::shared_ptr<MessageWindow> window)
{
    beginResetModel();
    // With the rows cleared, a null window leaves an empty list instead of bringing old rows back.
    m_rows.clear();
    m_window = std::move(window);
    endResetModel();
}

QString MessageListModel::columnKey(int column) const
{
    static const char *sent[] = {"id", "tipomessaggio", "data", "destinatari", "testo", "risultato"};
    static const char *queue[] = {"id", "tipomessaggio", "destinatari", "testo", "operazione"};
    // The count depends on the grid and matches the length of the table read below. Column 4 is
    // "testo" in the sent list but "operazione" in the queue.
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
    // Hidden columns still count in columnCount(), which keeps the column numbers equal to the
    // enum values.
    return column == 0 || (m_grid == MessageGrid::Sent && column == SRisultato);
}
