/*
 * Wraps one SQLite connection behind a recursive mutex, so public calls made from inside another
 * public call (insertRows through exec, open through close) lock again without deadlock. Every
 * statement with values goes through run, which prepares, binds, steps and reads the rows.
 * snapshot copies the main database into a lazily opened in-memory database, and restore copies it
 * back over the open file with SQLite's backup API. Failures are kept in m_error for lastError.
 */
#include "devserver/Database.h"

#include <sqlite3.h>

namespace devserver {

Database::~Database() {
    close();
}

bool Database::open(const QString& path, QString* error) {
    std::lock_guard lock(m_mutex);
    close();
    // Any earlier connection, snapshot included, was closed just above. A failed open can still
    // leave a handle, which carries the message and must be closed.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        if (error)
            *error = m_error;
        return false;
    }
    // Another connection holding the lock makes a statement retry for up to 2000 ms before it
    // fails with a busy error.
    sqlite3_busy_timeout(m_db, 2000);
    // A development store: speed over durability on power loss.
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr,
                 nullptr);
    return true;
}

void Database::close() {
    std::lock_guard lock(m_mutex);
    sqlite3_close(m_db);
    sqlite3_close(m_snapshot);
    m_db = nullptr;
    m_snapshot = nullptr;
}

bool Database::exec(const QString& sql, const QVariantList& values) {
    return run(sql, values, nullptr);
}

bool Database::execScript(const QString& sql) {
    std::lock_guard lock(m_mutex);
    char* message = nullptr;
    if (!m_db ||
        sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_error = message ? QString::fromUtf8(message) : QStringLiteral("not open");
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool Database::isEmpty(const QString& table) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() == 0;
}

bool Database::insertRows(const QString& table, const QStringList& columns,
                          const std::vector<QVariantList>& rows) {
    std::lock_guard lock(m_mutex);
    // For columns {"a","b","c"} this builds "INSERT INTO t (a, b, c) VALUES (?, ?, ?)".
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Each row is prepared and run on its own with no transaction here, so rows inserted before a
    // failing one stay in the table.
    for (const QVariantList& row : rows)
        if (!exec(sql, row))
            return false;
    return true;
}

std::vector<Database::Row> Database::query(const QString& sql, const QVariantList& values) {
    std::vector<Row> rows;
    // The result is dropped: on an error the rows read before it are returned, and only lastError
    // tells an error from an empty result.
    run(sql, values, &rows);
    return rows;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) {
    const auto rows = query(sql, values);
    if (rows.empty() || rows.front().isEmpty())
        return {};
    // Row is a map ordered by column name, so this is the value under the lowest name. For a
    // one-column result such as COUNT(*), that is its only column.
    return rows.front().first();
}

qint64 Database::lastInsertId() {
    std::lock_guard lock(m_mutex);
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QString Database::lastError() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

bool Database::run(const QString& sql, const QVariantList& values, std::vector<Row>* rows) {
    std::lock_guard lock(m_mutex);
    if (!m_db) {
        m_error = QStringLiteral("not open");
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // SQLite numbers its parameters from 1. Only Int, LongLong and Bool bind as integers; every
    // other type, doubles included, binds as its text.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        int rc;
        if (v.isNull())
            rc = sqlite3_bind_null(stmt, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                 v.typeId() == QMetaType::Bool)
            rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        else {
            const QByteArray bytes = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local array dies at the end
            // of this block.
            rc = sqlite3_bind_text(stmt, i + 1, bytes.constData(), int(bytes.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(stmt);
            return false;
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Without a row vector, the statement is still stepped to its end, so writes take effect.
        if (!rows)
            continue;
        Row row;
        // Two columns with the same name keep only the later value. REAL and BLOB columns arrive
        // as text.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.insert(name, qint64(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_NULL:
                row.insert(name, QVariant());
                break;
            default:
                row.insert(name, QString::fromUtf8(
                                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                     sqlite3_column_bytes(stmt, c)));
            }
        }
        rows->push_back(std::move(row));
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(stmt);
    return ok;
}

bool Database::copy(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        m_error = QString::fromUtf8(sqlite3_errmsg(to));
        return false;
    }
    // A step of -1 copies every page in one go.
    sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup) == SQLITE_OK;
}

bool Database::snapshot() {
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    // The in-memory database is opened once and then reused, so each snapshot replaces the last
    // one.
    if (!m_snapshot && sqlite3_open(":memory:", &m_snapshot) != SQLITE_OK)
        return false;
    return copy(m_db, m_snapshot);
}

bool Database::restore() {
    std::lock_guard lock(m_mutex);
    if (!m_db || !m_snapshot)
        return false;
    // Copies the snapshot back over the open file while it stays open, and takes the lock so no
    // statement runs during the copy.
    return copy(m_snapshot, m_db);
}

} // namespace devserver
