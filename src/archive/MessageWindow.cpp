/*
 * Serves a message list from an in-memory layout and fetches row contents in blocks when row()
 * asks for them. open() and search() gather pieces, stretches of messages under one label, let
 * layOut() turn them into spans of consecutive rows, and read the first block inside the same read
 * transaction. After that the spans and the row count stay fixed, while the pieces gather ids and
 * m_blocks gathers rows. kindAt() and messageIds() answer from spans and pieces without building
 * rows. A failed read after opening waits in m_error until takeError() fetches it.
 */
#include "archive/MessageWindow.h"

#include "archive/MessageListing.h"
#include "archive/MessageRows.h"
#include "store/ArchiveRepository.h"
#include "store/Database.h"
#include "store/QueueRepository.h"

#include <algorithm>

namespace {
MessageRow emptyRow(MessageRow::Kind kind)
{
    MessageRow row;
    row.kind = kind;
    return row;
}
} // namespace

MessageWindow::MessageWindow(std::shared_ptr<Database> db, MessageGrid grid) : m_db(std::move(db)), m_grid(grid) { }

ListedWindow MessageWindow::reads() const
{
    return m_grid == MessageGrid::Sent ? ArchiveRepository(*m_db).listedWindow()
                                       : QueueRepository(*m_db).listedWindow();
}

// Only neighbouring keys share a piece, so labels A, A, B, A give three pieces holding 2, 1 and 1
// ids, in the order the keys came.
void MessageWindow::addKeyedPieces(const QList<ListedWindow::Key> &keys)
{
    for (const ListedWindow::Key &key : keys) {
        const QString label = MessageRows::kindLabel(key.tipomessaggio, m_grid);
        // A counted piece that happens to carry the same label is not extended: its ids are not
        // known yet, and keys appended to it would take the places of its first messages.
        if (m_pieces.isEmpty() || !m_pieces.last().byId || m_pieces.last().label != label) {
            Piece piece;
            piece.tipomessaggio = key.tipomessaggio;
            piece.label = label;
            piece.listed = MessageRows::listsKind(label, m_grid);
            piece.byId = true;
            piece.allIds = true;
            m_pieces.append(std::move(piece));
        }
        Piece &piece = m_pieces.last();
        piece.ids.append(key.id);
        ++piece.count;
    }
}

// Numbers the rows from 0. Label A with 3 messages and label B with 2, both listed, give a heading
// at 0, messages at 1 to 3, a heading at 4 and messages at 5 and 6, so 7 rows. Spans are appended
// without clearing, so this runs once per window.
void MessageWindow::layOut()
{
    int row = 0;
    m_found = 0;
    for (int i = 0; i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces.at(i);
        m_found += piece.count;
        if (i == 0 || piece.label != m_pieces.at(i - 1).label) {
            m_spans.append({row, 1, -1, piece.label});
            ++row;
        }
        const int shown = piece.listed || m_grid == MessageGrid::Queue ? piece.count : 0;
        // A span without rows is never added, so the first rows strictly increase, which the
        // binary search in spanIndexAt() relies on.
        if (shown > 0) {
            m_spans.append({row, shown, int(i), piece.label});
            row += shown;
        }
    }
    m_rowCount = row;
}

Result<std::shared_ptr<MessageWindow>> MessageWindow::open(std::shared_ptr<Database> db, MessageGrid grid)
{
    using R = Result<std::shared_ptr<MessageWindow>>;
    std::shared_ptr<MessageWindow> window(new MessageWindow(std::move(db), grid));
    // The counts and the first rows on one view of the file (a transaction
    // the caller holds already gives that view too).
    Transaction read(*window->m_db, Transaction::Read);
    const ListedWindow reads = window->reads();
    auto kinds = reads.kinds();
    if (!kinds)
        return R::fail(kinds.error());
    // Passed on to the later keys(), ids() and from() reads, so that messages stored after the
    // count cannot shift rows already laid out.
    window->m_lastId = kinds.value().lastId;
    for (const ListedWindow::Kind &kind : kinds.value().kinds) {
        if (kind.mixedCase) {
            // Values that differ only in case sort together but are labelled
            // apart: the rows themselves say where each label's run begins.
            auto keys = reads.keys(kind.tipomessaggio, window->m_lastId, true);
            if (!keys)
                return R::fail(keys.error());
            window->addKeyedPieces(keys.value());
            continue;
        }
        Piece piece;
        piece.tipomessaggio = kind.tipomessaggio;
        piece.label = MessageRows::kindLabel(kind.tipomessaggio, grid);
        piece.count = int(kind.count);
        piece.listed = MessageRows::listsKind(piece.label, grid);
        window->m_pieces.append(std::move(piece));
    }
    window->layOut();
    if (Status s = window->readFirstBlock(); !s)
        return R::fail(s.error());
    read.commit();
    return R::ok(std::move(window));
}

// m_lastId stays 0 here. It is not needed, because every piece made from keys has all its ids and
// is read by them.
Result<std::shared_ptr<MessageWindow>> MessageWindow::search(std::shared_ptr<Database> db,
                                                             const SentSearchClause &where)
{
    using R = Result<std::shared_ptr<MessageWindow>>;
    std::shared_ptr<MessageWindow> window(new MessageWindow(std::move(db), MessageGrid::Sent));
    Transaction read(*window->m_db, Transaction::Read);
    auto keys = window->reads().searchKeys(where);
    if (!keys)
        return R::fail(keys.error());
    window->addKeyedPieces(keys.value());
    window->layOut();
    if (Status s = window->readFirstBlock(); !s)
        return R::fail(s.error());
    read.commit();
    return R::ok(std::move(window));
}

Status MessageWindow::readFirstBlock()
{
    if (m_rowCount == 0)
        return Status::ok();
    QList<MessageRow> first;
    if (Status s = readBlock(0, first); !s)
        return s;
    m_blocks.insert(0, std::move(first));
    return Status::ok();
}

QList<int> MessageWindow::messagesBeforeHeadings() const
{
    QList<int> counts;
    int messages = 0;
    for (const Span &span : m_spans) {
        if (span.piece < 0)
            counts << messages;
        else if (m_pieces.at(span.piece).listed)
            messages += span.rows;
    }
    return counts;
}

// upper_bound finds the first span that starts after the row, and the one before it holds the row.
// With spans starting at 0, 1, 4 and 5, row 3 stops at index 2 and gives 1.
int MessageWindow::spanIndexAt(int row) const
{
    const auto after = std::upper_bound(m_spans.cbegin(), m_spans.cend(), row,
                                        [](int r, const Span &span) { return r < span.first; });
    return int(after - m_spans.cbegin()) - 1;
}

const MessageWindow::Span &MessageWindow::spanAt(int row) const { return m_spans.at(spanIndexAt(row)); }

MessageRow::Kind MessageWindow::kindAt(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return MessageRow::Blank;
    const Span &span = spanAt(row);
    if (span.piece < 0)
        return MessageRow::GroupHeader;
    return m_pieces.at(span.piece).listed ? MessageRow::Message : MessageRow::Blank;
}

qint64 MessageWindow::idAt(int row)
{
    const QList<qint64> ids = messageIds({row});
    return ids.isEmpty() ? 0 : ids.first();
}

QList<qint64> MessageWindow::messageIds(const QList<int> &rows)
{
    // The rows of a block read hold the ids their piece holds, so the ids
    // come from the pieces alone.
    QList<qint64> ids;
    ids.reserve(rows.size());
    int at = -1;
    for (int row : rows) {
        if (row < 0 || row >= m_rowCount)
            continue;
        if (at < 0 || row < m_spans.at(at).first || row >= m_spans.at(at).first + m_spans.at(at).rows)
            at = spanIndexAt(row);
        const Span &span = m_spans.at(at);
        if (span.piece < 0 || !m_pieces.at(span.piece).listed)
            continue;
        Piece &piece = m_pieces[span.piece];
        const int offset = row - span.first;
        // Rows past the ids read so far load the whole list of ids once; allIds then stops further
        // loads for this piece, even if the list came back short.
        if (offset >= piece.ids.size() && !piece.allIds) {
            if (Status s = loadIds(piece); !s) {
                fail(s.error());
                return {};
            }
        }
        if (offset < piece.ids.size() && piece.ids.at(offset) != 0)
            ids << piece.ids.at(offset);
    }
    return ids;
}

const MessageRow &MessageWindow::row(int row)
{
    static const MessageRow none = emptyRow(MessageRow::Blank);
    if (row < 0 || row >= m_rowCount)
        return none;
    // Row 130 falls in block 2, which starts at row 128, at position 2.
    const int block = row / BlockRows;
    auto found = m_blocks.find(block);
    if (found == m_blocks.end()) {
        QList<MessageRow> rows;
        if (Status s = readBlock(block, rows); !s)
            fail(s.error());
        // Kept even after a failed read, so the view does not repeat the read at each repaint.
        // readBlock() places every row before it reads, so the block has its full length and at()
        // stays in range.
        found = m_blocks.insert(block, std::move(rows));
    }
    return found.value().at(row % BlockRows);
}

QString MessageWindow::takeError()
{
    QString error;
    std::swap(error, m_error);
    return error;
}

void MessageWindow::fail(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
}

// Replaces the ids gathered so far instead of adding to them. The result may be shorter than count
// when messages have been deleted, so callers compare offsets with ids.size().
Status MessageWindow::loadIds(Piece &piece)
{
    auto ids = reads().ids(piece.tipomessaggio, m_lastId, piece.count);
    if (!ids)
        return Status::fail(ids.error());
    piece.ids = ids.take();
    piece.allIds = true;
    return Status::ok();
}

// With a heading and 100 messages, block 0 takes offsets 0 to 62 of the piece, placed from its row
// 1, and block 1 takes offsets 63 to 99 from its row 0.
Status MessageWindow::readBlock(int block, QList<MessageRow> &rows)
{
    // Every row of the block is placed first (headings and blank rows as
    // they are, message rows empty with their ID when known), then the
    // messages are read and their rows filled in.
    const int first = block * BlockRows;
    const int end = qMin(first + BlockRows, m_rowCount);
    rows.clear();
    rows.reserve(end - first);
    struct Part {
        int piece;
        int from; // offsets in the piece
        int to;
        int row; // of the block
    };
    QList<Part> parts;
    for (int r = first; r < end;) {
        const Span &span = spanAt(r);
        const int upTo = qMin(end, span.first + span.rows);
        if (span.piece < 0) {
            rows.append(MessageRows::heading(span.label, m_grid));
        } else if (!m_pieces.at(span.piece).listed) {
            for (int k = r; k < upTo; ++k)
                rows.append(emptyRow(MessageRow::Blank));
        } else {
            const Piece &piece = m_pieces.at(span.piece);
            parts.append({span.piece, r - span.first, upTo - span.first, r - first});
            for (int k = r; k < upTo; ++k) {
                MessageRow row = emptyRow(MessageRow::Message);
                const int offset = k - span.first;
                row.id = offset < piece.ids.size() ? piece.ids.at(offset) : 0;
                rows.append(std::move(row));
            }
        }
        r = upTo;
    }

    const ListedWindow reads = this->reads();
    QList<SentMessage> records;
    QList<QList<qint64>> partIds; // the ids each part shows, in order
    for (const Part &part : parts) {
        Piece &piece = m_pieces[part.piece];
        Result<QList<SentMessage>> read = Result<QList<SentMessage>>::ok({});
        // Needs the part to begin exactly where the known ids end; from() then continues after the
        // last of them, or at the start of the kind when there are none.
        if (!piece.allIds && part.from == piece.ids.size()) {
            // Straight on from the rows read so far (the first block, or scrolling down).
            read = reads.from(piece.tipomessaggio, m_lastId,
                              piece.ids.isEmpty() ? std::nullopt : std::optional<qint64>(piece.ids.last()),
                              part.to - part.from);
            if (read) {
                for (const SentMessage &m : read.value())
                    piece.ids << m.ID;
            }
        } else {
            // A jump further down leaves a gap after the known ids, so the rows' ids can only be
            // placed with the full list.
            if (!piece.allIds && part.to > piece.ids.size()) {
                if (Status s = loadIds(piece); !s)
                    return s;
            }
            const QList<qint64> ids = piece.ids.mid(part.from, part.to - part.from);
            // A counted piece's ids are an unbroken run of its kind, so the two ends are enough
            // for between(). Search hits can have other messages between them and are read by
            // their ids.
            if (ids.isEmpty())
                read = Result<QList<SentMessage>>::ok({});
            else if (piece.byId)
                read = reads.byIds(ids);
            else
                read = reads.between(piece.tipomessaggio, ids.first(), ids.last());
        }
        if (!read)
            return Status::fail(read.error());
        partIds.append(piece.ids.mid(part.from, part.to - part.from));
        records += read.value();
    }
    if (records.isEmpty())
        return Status::ok();

    auto names = MessageListing::namesFor(*m_db, records);
    if (!names)
        return Status::fail(names.error());
    // Finds each record by ID, so rows follow the order of the ids whatever order the records came
    // in.
    QHash<qint64, qsizetype> byId;
    byId.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        byId.insert(records.at(i).ID, i);
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const Part &part = parts.at(p);
        const QString &label = m_pieces.at(part.piece).label;
        const QList<qint64> &ids = partIds.at(p);
        for (qsizetype k = 0; k < ids.size(); ++k) {
            const auto found = byId.constFind(ids.at(k));
            MessageRow &row = rows[part.row + k];
            if (found == byId.constEnd()) {
                row.id = ids.at(k); // gone since the list was opened
                continue;
            }
            row = MessageRows::messageRow(records.at(found.value()), label, m_grid, names.value());
        }
    }
    return Status::ok();
}
