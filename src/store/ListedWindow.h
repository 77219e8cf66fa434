#pragma once

#include "common/Result.h"
#include "store/SentMessage.h"
#include "store/WordSearch.h"

#include <QList>
#include <QString>
#include <optional>

class Database;
class Statement;

// The reads of an archive list that shows only what is on screen, on the
// queue or the sent archive. The list's order is tipomessaggio (as the
// column compares it, without regard to case), then ID, newest first on the
// archive and oldest first on the queue; the index on tipomessaggio (which
// holds ID as its last key) serves every read below without a sort.
class ListedWindow {
public:
    // `table` and `columns` are the program's own names, never outside text.
    ListedWindow(Database &db, QString table, QString columns, bool newestFirst)
        : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)), m_newestFirst(newestFirst)
    { }

    // One group of rows whose tipomessaggio compares equal: its value (a
    // null text for NULL), its rows, and whether the values differ in case
    // (then only the rows themselves tell which is which).
    struct Kind {
        QString tipomessaggio;
        qint64 count = 0;
        bool mixedCase = false;
    };
    struct Kinds {
        QList<Kind> kinds; // in list order
        qint64 lastId = 0; // the highest ID listed: later rows wait for the next fill
    };
    // One row's key: its ID and its tipomessaggio exactly as stored.
    struct Key {
        qint64 id = 0;
        QString tipomessaggio;
    };

    // Inside a read transaction, so that the counts are those up to lastId.
    Result<Kinds> kinds() const;
    // The keys of one kind's rows up to `lastId`, in list order; the kinds
    // are read only when asked.
    Result<QList<Key>> keys(const QString &tipomessaggio, qint64 lastId, bool withKinds) const;
    // The same ids alone; `expected` sizes the list.
    Result<QList<qint64>> ids(const QString &tipomessaggio, qint64 lastId, qsizetype expected) const;
    // Up to `limit` rows of one kind up to `lastId`, in list order, from its
    // first or from the one after `after`: ID and the listed columns.
    Result<QList<SentMessage>> from(const QString &tipomessaggio, qint64 lastId, std::optional<qint64> after,
                                    int limit) const;
    // The rows of one kind whose ID lies between the two, in list order.
    Result<QList<SentMessage>> between(const QString &tipomessaggio, qint64 first, qint64 last) const;
    // The listed rows (at most a few hundred), in no particular order.
    Result<QList<SentMessage>> byIds(const QList<qint64> &ids) const;
    // The keys of the rows matching the search, in list order.
    Result<QList<Key>> searchKeys(const WordSearch &where) const;

private:
    QString kindTest(const QString &tipomessaggio) const;
    Result<Statement> keyStatement(const QString &tipomessaggio, qint64 lastId, bool withKinds) const;

    Database &m_db;
    QString m_table;
    QString m_columns;
    bool m_newestFirst;
};
