/*
 * Wraps one SQLite connection. open claims the file and its journal paths and opens them without
 * following links, prepare turns SQL text into a Statement, and the execute helpers build on
 * prepare. Statements get the connection's Status object, which lastErrorMessage and lastErrorCode
 * read. With caching on, handles are kept by SQL text and reused while no Statement uses them.
 */
#include "core/store/Database.h"

#include "core/store/SqliteHandles_p.h"
#include "platform/services/Paths.h"

using SqliteDetail::StatementHandle;
using SqliteDetail::Status;

namespace {
// Only blanks and semicolons may follow the one statement.
bool onlyTerminators(const char* tail) {
    // A null tail, or one of only semicolons and whitespace, passes; "select 1; select 2" fails at
    // the second "s".
    for (; tail && *tail; ++tail)
        if (*tail != ';' && !QChar::isSpace(uchar(*tail)))
            return false;
    return true;
}
} // namespace

Database::Database(QString path) : m_path(std::move(path)), m_status(std::make_shared<Status>()) {}

Database::~Database() {
    close();
}

bool Database::open() {
    if (m_db)
        return true;
    m_status->clear();
    // SQLite writes the file and its journals through a link: none is followed.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        Paths::claim(m_path + QLatin1String(suffix));
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(m_path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        m_status->set(rc, db ? QString::fromUtf8(sqlite3_errmsg(db))
                             : QString::fromUtf8(sqlite3_errstr(rc)));
        // SQLite may return a handle even when opening fails, and sqlite3_close_v2 accepts null,
        // so it is released either way.
        sqlite3_close_v2(db);
        return false;
    }
    // Another connection on the same file (a second store, a test) waits instead of failing.
    sqlite3_busy_timeout(db, 2000);
    m_db = db;
    return true;
}

void Database::close() {
    m_cache.clear();
    if (!m_db)
        return;
    // Statements still held elsewhere keep the connection alive until they are finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

Statement Database::prepare(const QString& sql) {
    m_status->clear();
    if (!m_db) {
        m_status->set(SQLITE_MISUSE, QStringLiteral("database is not open"));
        return {};
    }
    if (m_cacheStatements) {
        const auto cached = m_cache.value(sql);
        // A cached handle still in use is not handed out twice; a fresh one is prepared, and the
        // cache keeps the old one.
        if (cached && !cached->inUse)
            return Statement(cached, m_status);
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK || !stmt) {
        // SQLITE_OK with no statement means the text was empty or only comments, which is reported
        // as misuse.
        m_status->set(rc == SQLITE_OK ? SQLITE_MISUSE : rc,
                      rc == SQLITE_OK ? QStringLiteral("no statement in the text")
                                      : QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_finalize(stmt);
        return {};
    }
    auto handle = std::make_shared<StatementHandle>();
    handle->stmt = stmt;
    // This check can only follow preparing, since SQLite's tail pointer alone shows where the
    // first statement ends; a rejected text is never cached.
    if (!onlyTerminators(tail)) {
        m_status->set(SQLITE_MISUSE, QStringLiteral("only one statement may run at a time"));
        return {};
    }
    if (m_cacheStatements && !m_cache.contains(sql))
        m_cache.insert(sql, handle);
    return Statement(handle, m_status);
}

bool Database::executeUpdate(const QString& sql, const QVariantList& arguments) {
    Statement st = prepare(sql);
    // The checks short-circuit, so a failed bind never executes.
    return st.isValid() && st.bindAll(arguments) && st.execute();
}

bool Database::executeUpdate(const QString& sql, const QVariantMap& arguments) {
    Statement st = prepare(sql);
    return st.isValid() && st.bindAll(arguments) && st.execute();
}

Statement Database::executeQuery(const QString& sql, const QVariantList& arguments) {
    Statement st = prepare(sql);
    // The statement comes back unstepped; the caller steps it.
    if (!st.isValid() || !st.bindAll(arguments))
        return {};
    return st;
}

bool Database::boolForQuery(const QString& sql, const QVariantList& arguments) {
    Statement st = executeQuery(sql, arguments);
    if (!st.isValid() || st.step() != Statement::Step::Row)
        return false;
    // A value of 0, or one that does not convert to a number, reads false; 1 or -3 read true.
    return st.columnCount() > 0 && st.value(0).toLongLong() != 0;
}

QString Database::lastErrorMessage() const {
    return m_status->message;
}
int Database::lastErrorCode() const {
    return m_status->code;
}
bool Database::hadError() const {
    return m_status->code != SQLITE_OK;
}

qint64 Database::lastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}
int Database::changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

void Database::setShouldCacheStatements(bool cache) {
    m_cacheStatements = cache;
    // Turning caching off forgets the kept handles; a Statement still holding one keeps it alive
    // through its shared pointer.
    if (!cache)
        m_cache.clear();
}
