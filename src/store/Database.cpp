/*
 * Wraps a keyed SQLite connection, its prepared statements and its transactions, and turns engine
 * failures into messages for the user. Database::open() sets up the connection (key, busy timeout,
 * journal, LIKE) and prepare() hands out Statements, on which run() and scalar() are built. A
 * Statement keeps its first error and refuses to step until reset(), so callers can chain binds
 * and check once at the end. Messages are read from the connection's last error, so they must be
 * built before another call on the same handle. Transaction rolls back in its destructor unless
 * commit() succeeded.
 */
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <sqlite3.h>

namespace {

// How long a call waits on another connection's lock before it gives up with SQLITE_BUSY.
constexpr int BusyTimeoutMs = 5000;

// LIKE as the program's searches expect it: "%" any run, "_" one character, brackets
// plain, both sides compared after full case folding (so "città" finds "CITTÀ").
bool likeMatch(const QString &pattern, const QString &text, QChar escape, bool hasEscape)
{
    // Greedy scan with one point of return: starP is the last "%" met and starT the text position
    // where its run currently ends. Pattern "%ab" on "aab": "%" first takes nothing, "a" matches,
    // "b" fails against the second "a", so the run grows to one character and "ab" matches the
    // rest.
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern.at(p);
            // An escape makes the next pattern character literal, so "%" or "_" after it matches
            // only itself. On a mismatch control falls to the backtracking below. An escape that
            // ends the pattern has nothing to protect and is compared like an ordinary character.
            if (hasEscape && pc == escape && p + 1 < pattern.size()) {
                if (pattern.at(p + 1) == text.at(t)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == QLatin1Char('%')) {
                starP = p++;
                starT = t;
                continue;
            } else if (pc == QLatin1Char('_') || pc == text.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        // With no "%" seen there is nothing to widen, so the first mismatch is final. Otherwise
        // the last "%" takes one more character and matching resumes just after it; earlier "%"
        // need no second try.
        if (starP < 0)
            return false;
        p = starP + 1;
        t = ++starT;
    }
    // The text is used up: what is left of the pattern may only be "%" signs, each matching an
    // empty run. An escape character stops the loop even when it is "%" itself.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%') && !(hasEscape && pattern.at(p) == escape))
        ++p;
    return p == pattern.size();
}

QString valueText(sqlite3_value *v)
{
    // The text must be fetched before its size: text16 converts the value to UTF-16, and bytes16
    // then gives the length of that form, in bytes and not characters.
    const void *data = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return QString(reinterpret_cast<const QChar *>(data), bytes / int(sizeof(QChar)));
}

// The engine turns "x LIKE y ESCAPE z" into like(y, x, z), so the pattern comes first and the text
// second. A NULL among the arguments makes the result NULL, as in standard SQL, so such a row is
// not selected by a plain WHERE.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QString pattern = valueText(argv[0]).toCaseFolded();
    const QString text = valueText(argv[1]).toCaseFolded();
    QChar escape;
    bool hasEscape = false;
    if (argc == 3) {
        const QString esc = valueText(argv[2]);
        if (esc.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        // Folded like the pattern, or a letter used as escape would no longer be found in it.
        escape = esc.toCaseFolded().at(0);
        hasEscape = true;
    }
    sqlite3_result_int(ctx, likeMatch(pattern, text, escape, hasEscape) ? 1 : 0);
}

// The file a handle works on, for messages; `fallback` when the engine has none.
QString fileOf(sqlite3 *db, const QString &fallback = QString())
{
    const char *name = db ? sqlite3_db_filename(db, "main") : nullptr;
    // The engine gives an empty name for in-memory and temporary databases, hence the test on the
    // first character too.
    return name && *name ? QString::fromUtf8(name) : fallback;
}

// The engine's text, after an Italian sentence naming the file for the
// failures a user can do something about. Mistakes in a statement keep the
// engine's text alone: they are ours, not the user's.
QString engineMessage(sqlite3 *db, const QString &path = QString())
{
    // sqlite3_open_v2 leaves a null handle when it cannot allocate one, and then there is no
    // connection to ask for a message.
    if (!db)
        return QStringLiteral("out of memory");
    const QString engine = QString::fromUtf8(sqlite3_errmsg(db));
    const QString sentence = Database::failureSentence(sqlite3_errcode(db), fileOf(db, path));
    return sentence.isEmpty() ? engine : sentence + QStringLiteral("\r\n") + engine;
}

// The map holds a strong reference to each shared connection, so these stay open until
// closeShared() even when no caller uses them.
QHash<QString, std::shared_ptr<Database>> &sharedHandles()
{
    static QHash<QString, std::shared_ptr<Database>> handles;
    return handles;
}

} // namespace

// ---- Statement -------------------------------------------------------------

Statement::Statement(sqlite3_stmt *stmt, sqlite3 *db) : m_stmt(stmt), m_db(db) { }

Statement::Statement(Statement &&other) noexcept
    : m_stmt(other.m_stmt), m_db(other.m_db), m_error(std::move(other.m_error)),
      m_lowerNames(std::move(other.m_lowerNames))
{
    // Ownership of the compiled statement moves with the pointer: clearing the source keeps its
    // destructor from finalizing the same statement again. m_db is only borrowed.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        m_db = other.m_db;
        m_error = std::move(other.m_error);
        m_lowerNames = std::move(other.m_lowerNames);
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Statement::recordError()
{
    // Keeps the first error: later failures are often mere consequences of it and would hide the
    // cause.
    if (m_error.isEmpty())
        m_error = engineMessage(m_db);
}

namespace {

// The engine reads UTF-16 as pairs: an unpaired surrogate would take the next
// character with it. Each becomes U+FFFD; nothing else changes.
QString withPairedSurrogates(const QString &value)
{
    // Stays null until the first replacement, so well-formed text is returned without building a
    // second string. The tests read `value`, not `out`, so a replacement never affects how its
    // neighbours are judged.
    QString out;
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        bool unpaired = false;
        if (c.isHighSurrogate())
            unpaired = i + 1 >= n || !value.at(i + 1).isLowSurrogate();
        else if (c.isLowSurrogate())
            unpaired = i == 0 || !value.at(i - 1).isHighSurrogate();
        if (unpaired) {
            if (out.isNull())
                out = value;
            out[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return out.isNull() ? value : out;
}

} // namespace

// A null QString is stored as NULL and an empty one as '', so callers choose between the two by
// what they pass. Positions count from 1.
Statement &Statement::bind(int position, const QString &value)
{
    if (value.isNull())
        return bindNull(position);
    const QString text = withPairedSurrogates(value);
    // The length is in bytes. SQLITE_TRANSIENT makes the engine take its own copy, needed because
    // `text` is gone when this method returns.
    if (sqlite3_bind_text16(m_stmt, position, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT)
        != SQLITE_OK)
        recordError();
    return *this;
}

Statement &Statement::bind(int position, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, position, value) != SQLITE_OK)
        recordError();
    return *this;
}

Statement &Statement::bindNull(int position)
{
    if (sqlite3_bind_null(m_stmt, position) != SQLITE_OK)
        recordError();
    return *this;
}

// Binds the list in order, the value at index 0 going to parameter 1. Integers and booleans are
// bound as integers (true as 1); other types, doubles included, go in as their text, and null
// values as NULL.
Statement &Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            bind(i + 1, v.toLongLong());
            break;
        default:
            if (v.isNull())
                bindNull(i + 1);
            else
                bind(i + 1, v.toString());
        }
    }
    return *this;
}

// Returns false both at the end of the rows and on failure; failed() tells them apart. An earlier
// bind error also stops it here, so a statement with a missing value is not executed. Stop at the
// first false: stepping a finished statement again would start it over.
bool Statement::next()
{
    if (!m_stmt || failed())
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        recordError();
    return false;
}

Status Statement::run()
{
    // Rows are read and dropped, so statements that happen to return some also run to completion.
    while (next()) { }
    return failed() ? Status::fail(m_error) : Status::ok();
}

// Makes the statement ready for another round of binds. Clearing the bindings means a parameter
// not bound again is NULL rather than the previous round's value; clearing the error lets next()
// step again.
void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    m_error.clear();
}

int Statement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

QString Statement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

// Case-insensitive lookup, with the names read once and kept for later rows. Gives -1 for an
// unknown name, which isNull() takes as NULL, text() reads as a null string and integer() as 0;
// with duplicate names the first column wins.
int Statement::columnIndex(const QString &name) const
{
    if (m_lowerNames.isEmpty()) {
        const int n = columnCount();
        for (int i = 0; i < n; ++i)
            m_lowerNames.append(columnName(i).toLower());
    }
    return int(m_lowerNames.indexOf(name.toLower()));
}

bool Statement::isNull(int column) const { return column < 0 || sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

bool Statement::hasText(int column) const { return !isNull(column) && sqlite3_column_bytes(m_stmt, column) > 0; }

// Keeps NULL and '' apart: NULL gives a null QString, empty text an empty but non-null one, so a
// value read here and bound again stays what it was.
QString Statement::text(int column) const
{
    if (isNull(column))
        return QString();
    const void *data = sqlite3_column_text16(m_stmt, column);
    const int bytes = sqlite3_column_bytes16(m_stmt, column);
    if (!data)
        return QStringLiteral("");
    return QString(reinterpret_cast<const QChar *>(data), bytes / int(sizeof(QChar)));
}

QString Statement::text(const QString &name) const { return text(columnIndex(name)); }

// The engine converts as it reads: NULL gives 0, so use isNull() where the difference matters.
qint64 Statement::integer(int column) const { return column < 0 ? 0 : sqlite3_column_int64(m_stmt, column); }

qint64 Statement::integer(const QString &name) const { return integer(columnIndex(name)); }

// ---- Database --------------------------------------------------------------

Database::Database(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)) { }

Database::~Database()
{
    // close_v2 puts off the real close until the last statement is finalized, so a Statement may
    // be destroyed after its Database.
    if (m_db)
        sqlite3_close_v2(m_db);
}

Result<std::shared_ptr<Database>> Database::open(const QString &path, const QString &key, bool create)
{
    using R = Result<std::shared_ptr<Database>>;
    if (!create && !QFileInfo(path).isFile())
        return R::fail(QStringLiteral("Impossibile trovare il file '%1'.").arg(path));

    sqlite3 *raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // Wrapped before the result is checked: a failed open usually still yields a handle that must
    // be closed, and the destructor does so on every return below.
    std::shared_ptr<Database> db(new Database(raw, path));
    if (rc != SQLITE_OK)
        return R::fail(engineMessage(raw, path));

    const QByteArray keyBytes = key.toUtf8();
    // The key has to be set before the first statement reads the file. A wrong one is not noticed
    // here but at the schema read below.
    if (sqlite3_key(raw, keyBytes.constData(), int(keyBytes.size())) != SQLITE_OK)
        return R::fail(engineMessage(raw));
    sqlite3_busy_timeout(raw, BusyTimeoutMs);

    // Reading the schema is the first use of the key: a wrong key or a file
    // that is no database fails here, before anything is written.
    auto check = db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!check)
        return R::fail(check.error());
    // An empty file opens as an empty database: no table of ours is there.
    if (!create && check.value().toLongLong() == 0)
        return R::fail(failureSentence(SQLITE_CORRUPT, path) + QStringLiteral("\r\n")
                       + QStringLiteral("Il file non contiene tabelle."));

    // A rollback journal (the file may sit on a shared folder), truncated
    // rather than deleted after each commit: recreating it costs a directory
    // sync per transaction, over ten times the commit itself.
    if (Status s = db->exec(QStringLiteral("PRAGMA journal_mode = TRUNCATE")); !s)
        return R::fail(s.error());

    // Replaces the built-in LIKE for this connection, in its two-argument form and in the one with
    // ESCAPE. Registering only one would leave the other with the engine's own case rules.
    for (int args : {2, 3}) {
        if (sqlite3_create_function_v2(raw, "like", args, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                       nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return R::fail(engineMessage(raw));
    }
    return R::ok(std::move(db));
}

// One connection per absolute path. The key counts only when the file is first opened; later calls
// get the existing handle. A failed open is not kept, so the call can be repeated with another
// key.
Result<std::shared_ptr<Database>> Database::shared(const QString &path, const QString &key)
{
    const QString id = QFileInfo(path).absoluteFilePath();
    auto &handles = sharedHandles();
    if (auto it = handles.constFind(id); it != handles.constEnd())
        return Result<std::shared_ptr<Database>>::ok(*it);
    auto opened = open(path, key);
    if (opened)
        handles.insert(id, opened.value());
    return opened;
}

// Drops the map's references only: a connection still held elsewhere closes when its last holder
// lets go.
void Database::closeShared() { sharedHandles().clear(); }

Result<Statement> Database::prepare(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Compiles only the first statement of the text; use exec() for several in a row.
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        if (stmt)
            sqlite3_finalize(stmt);
        return Result<Statement>::fail(engineMessage(m_db));
    }
    return Result<Statement>::ok(Statement(stmt, m_db));
}

Status Database::exec(const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        QString error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(message);
        const QString sentence = failureSentence(sqlite3_errcode(m_db), fileOf(m_db, m_path));
        if (!sentence.isEmpty())
            error = sentence + QStringLiteral("\r\n") + error;
        return Status::fail(error);
    }
    return Status::ok();
}

Status Database::run(const QString &sql, const QVariantList &values)
{
    auto stmt = prepare(sql);
    if (!stmt)
        return Status::fail(stmt.error());
    // A failed bind needs no check here: it is kept in the statement, and run() reports it without
    // executing anything.
    stmt.value().bindAll(values);
    return stmt.value().run();
}

// Gives the first column of the first row, as qint64 for an integer and as text for other types.
// NULL and no row at all both give an invalid QVariant with success; only an engine error is a
// failure.
Result<QVariant> Database::scalar(const QString &sql, const QVariantList &values)
{
    auto stmt = prepare(sql);
    if (!stmt)
        return Result<QVariant>::fail(stmt.error());
    Statement &s = stmt.value();
    s.bindAll(values);
    if (s.next()) {
        if (s.isNull(0))
            return Result<QVariant>::ok(QVariant());
        if (sqlite3_column_type(s.m_stmt, 0) == SQLITE_INTEGER)
            return Result<QVariant>::ok(QVariant(s.integer(0)));
        return Result<QVariant>::ok(QVariant(s.text(0)));
    }
    if (s.failed())
        return Result<QVariant>::fail(s.error());
    return Result<QVariant>::ok(QVariant());
}

// Belongs to the connection, not to a statement: read it right after the insert, before another
// one on the same handle changes it.
qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Database::changes() const { return sqlite3_changes(m_db); }

// Ignores ASCII case, as the engine does for table names. A failed query also reads as false.
bool Database::tableExists(const QString &table)
{
    auto r
        = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                 {table});
    return r && r.value().toLongLong() > 0;
}

bool Database::columnExists(const QString &table, const QString &column)
{
    // table_info takes no bound table name; the names here are the program's own.
    auto stmt = prepare(QStringLiteral("PRAGMA table_info(\"%1\")")
                            .arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    if (!stmt)
        return false;
    Statement &s = stmt.value();
    while (s.next()) {
        // Column 1 of table_info is the column's name. A table that does not exist gives no rows,
        // hence false.
        if (s.text(1).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString Database::lastError() const { return engineMessage(m_db, m_path); }

QString Database::failureSentence(int code, const QString &file)
{
    const QString f = QDir::toNativeSeparators(file);
    // The low byte is the primary code, so extended codes share its sentence: SQLITE_IOERR_WRITE
    // is 778, and 778 & 0xff is 10, SQLITE_IOERR. Codes without a sentence give an empty string,
    // which callers take as "engine text alone".
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("Il file %1 non è un database del programma, oppure la password del database è errata.")
            .arg(f);
    case SQLITE_CORRUPT:
        return QStringLiteral("Il database %1 è danneggiato.").arg(f);
    case SQLITE_READONLY:
        return QStringLiteral("Il database %1 è in sola lettura: le modifiche non possono essere salvate.").arg(f);
    case SQLITE_FULL:
        return QStringLiteral("Il disco che contiene il database %1 è pieno: le modifiche non possono essere salvate.")
            .arg(f);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Il database %1 è in uso da un altro programma. Riprovare tra poco.").arg(f);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Impossibile aprire il database %1.").arg(f);
    case SQLITE_IOERR:
        return QStringLiteral("Errore di lettura o scrittura del database %1.").arg(f);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Accesso negato al database %1.").arg(f);
    default:
        return QString();
    }
}

Status Database::checkWritable()
{
    // A write-protected file can still open, because the engine falls back to read-only access
    // when read-write is refused.
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return Status::fail(failureSentence(SQLITE_READONLY, m_path) + QStringLiteral("\r\n")
                            + QStringLiteral("attempt to write a readonly database"));
    // Rewriting the header's version with its own value writes a page and
    // its journal beside the file, which a read-only folder or a full disk
    // refuses; the rollback leaves the file as it was.
    auto version = scalar(QStringLiteral("PRAGMA user_version"));
    if (!version)
        return Status::fail(version.error());
    // Never committed: its destructor rolls back on return, after the result of the exec below has
    // been taken.
    Transaction probe(*this);
    if (!probe.begun())
        return probe.begun();
    return exec(QStringLiteral("PRAGMA user_version = %1").arg(version.value().toLongLong()));
}

// ---- Transaction -----------------------------------------------------------

Transaction::Transaction(Database &db, Kind kind)
    : m_db(db), m_begun(db.exec(kind == Read ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
{
    m_open = m_begun.isOk();
}

Transaction::~Transaction() { rollback(); }

Status Transaction::commit()
{
    // After a failed BEGIN this returns that first error again, so a caller who checks only
    // commit() still learns the cause.
    if (!m_open)
        return m_begun.isOk() ? Status::fail(QStringLiteral("transazione già chiusa")) : m_begun;
    Status s = m_db.exec(QStringLiteral("COMMIT"));
    // A failed COMMIT, for example on a busy file, leaves the transaction open: the caller can try
    // again, or the destructor rolls it back.
    if (s)
        m_open = false;
    return s;
}

void Transaction::rollback()
{
    if (m_open) {
        // The result is ignored because some errors make the engine roll back by itself, and
        // ROLLBACK then fails with nothing left to undo. Clearing m_open makes further calls, the
        // destructor's included, do nothing.
        m_db.exec(QStringLiteral("ROLLBACK"));
        m_open = false;
    }
}
