#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement. Values are always bound, never pasted into the SQL.
class Statement {
public:
    Statement() = default;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    // Positions count from 1, as in SQL. A null QString binds NULL.
    Statement &bind(int position, const QString &value);
    Statement &bind(int position, qint64 value);
    Statement &bind(int position, int value) { return bind(position, qint64(value)); }
    Statement &bindNull(int position);
    Statement &bindAll(const QVariantList &values);

    // Steps to the next row: true while rows come; false at the end or on an
    // error (see error()).
    bool next();
    // Runs a statement that returns no rows to its end.
    Status run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Column lookup ignores case, as the tables' names do.
    int columnIndex(const QString &name) const;
    bool isNull(int column) const;
    // Whether the value reads as a non-empty text, without building the text.
    bool hasText(int column) const;
    QString text(int column) const;
    QString text(const QString &name) const;
    qint64 integer(int column) const;
    qint64 integer(const QString &name) const;

    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

private:
    friend class Database;
    Statement(sqlite3_stmt *stmt, sqlite3 *db);
    void recordError();

    sqlite3_stmt *m_stmt = nullptr;
    sqlite3 *m_db = nullptr;
    QString m_error;
    mutable QStringList m_lowerNames;
};

// One open, keyed database file. Every handle gets the case-folding like()
// and the busy time-out before anything else runs on it.
class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file (never creates one unless asked) and checks the key.
    static Result<std::shared_ptr<Database>> open(const QString &path, const QString &key, bool create = false);
    // The process keeps one open handle per file: opening derives the key,
    // which is far too slow to pay per operation.
    static Result<std::shared_ptr<Database>> shared(const QString &path, const QString &key);
    static void closeShared();

    Result<Statement> prepare(const QString &sql);
    // For statements without values (DDL, pragmas).
    Status exec(const QString &sql);
    // Prepares, binds and runs a statement that returns no rows.
    Status run(const QString &sql, const QVariantList &values = {});
    // First column of the first row, or a failure.
    Result<QVariant> scalar(const QString &sql, const QVariantList &values = {});

    qint64 lastInsertId() const;
    int changes() const;
    bool tableExists(const QString &table);
    bool columnExists(const QString &table, const QString &column);

    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }
    QString lastError() const;

    // An Italian sentence naming `file` for an engine result code a user can
    // act on (not a database or wrong password, damaged, read-only, disk
    // full, busy, not openable); empty for the others. Failures of this
    // class carry it before the engine's own text.
    static QString failureSentence(int code, const QString &file);
    // Whether a change could be saved now: the file, its folder (the journal)
    // and the disk. Changes nothing.
    Status checkWritable();

private:
    Database(sqlite3 *db, QString path);
    sqlite3 *m_db = nullptr;
    QString m_path;
};

// Rolls back unless committed. A Write transaction takes the write lock at
// once; a Read one ("BEGIN") takes no lock until it reads, and then keeps
// several statements on one view of the file.
class Transaction {
public:
    enum Kind { Write, Read };
    explicit Transaction(Database &db, Kind kind = Write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const Status &begun() const { return m_begun; }
    Status commit();
    void rollback();

private:
    Database &m_db;
    Status m_begun;
    bool m_open = false;
};
