#pragma once

#include "archive/MessageRow.h"
#include "archive/SentSearchClause.h"
#include "common/Result.h"
#include "store/ListedWindow.h"

#include <QHash>
#include <QList>
#include <memory>

class Database;

// An archive list (queue or sent archive) that reads only the rows shown.
// Opening it counts the rows of each kind, which places every heading and
// row, and reads the first block of rows; the other blocks are read by key
// when the view first asks for one of their rows, and then kept. The ids
// alone (a selection of many rows) come from the index, without the rows.
//
// The rows are those of the moment it was opened: rows archived or queued
// later wait for the next fill. Rows another installation deletes meanwhile
// can leave rows of their kind not read yet moved up by one and the last
// ones empty, until the next fill; a row never shows another's message.
class MessageWindow {
public:
    // Rows per block read.
    static constexpr int BlockRows = 64;

    // The whole list.
    static Result<std::shared_ptr<MessageWindow>> open(std::shared_ptr<Database> db, MessageGrid grid);
    // The sent archive's messages matching the search, in the list's order.
    static Result<std::shared_ptr<MessageWindow>> search(std::shared_ptr<Database> db, const SentSearchClause &where);

    int rowCount() const { return m_rowCount; }
    // The stored messages listed, those of kinds that get no row included.
    qint64 found() const { return m_found; }
    // For each heading, in order, the number of message rows before it.
    QList<int> messagesBeforeHeadings() const;

    MessageRow::Kind kindAt(int row) const;
    // The message's ID (0 for headings and blank rows), without its row.
    qint64 idAt(int row);
    // The IDs of the message rows among `rows`, in their order (headings and
    // blank rows left out); none when they could not be read.
    QList<qint64> messageIds(const QList<int> &rows);
    // The whole row; its block is read when it is not yet.
    const MessageRow &row(int row);

    // The engine's text of the first read that failed since the last call;
    // empty when none did. The rows of a failed block show empty.
    QString takeError();

private:
    struct Piece {
        QString tipomessaggio; // the value its rows are read by (rows of one kind)
        QString label;
        int count = 0;
        bool listed = false; // message rows; else blank rows on the queue, none on the sent list
        bool byId = false; // its ids were read with the list: its rows are read by id
        bool allIds = false; // `ids` holds every id of the piece
        QList<qint64> ids; // every id, or those of the rows read from its start
    };
    struct Span {
        int first = 0; // the list's row
        int rows = 0;
        int piece = -1; // -1: a heading
        QString label;
    };

    MessageWindow(std::shared_ptr<Database> db, MessageGrid grid);
    ListedWindow reads() const;
    // Cuts a run of exactly read keys into pieces of one label each.
    void addKeyedPieces(const QList<ListedWindow::Key> &keys);
    void layOut();
    const Span &spanAt(int row) const;
    int spanIndexAt(int row) const;
    Status loadIds(Piece &piece);
    Status readBlock(int block, QList<MessageRow> &rows);
    // The first block, read with the layout so that the first screen needs no other read.
    Status readFirstBlock();
    void fail(const QString &error);

    std::shared_ptr<Database> m_db;
    MessageGrid m_grid;
    qint64 m_lastId = 0;
    qint64 m_found = 0;
    int m_rowCount = 0;
    QList<Piece> m_pieces;
    QList<Span> m_spans;
    QHash<int, QList<MessageRow>> m_blocks;
    QString m_error;
};
