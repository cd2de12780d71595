#pragma once

#include "core/store/Statement.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

struct sqlite3;

// One SQLite connection (libsqlite3). Every statement runs one SQL command; values are bound,
// never spliced into the text. Use from one thread at a time (DatabaseQueue gives that).
class Database {
public:
    explicit Database(QString path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    // Opens the file, creating it when missing.
    bool open();
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Prepares exactly one statement (text after the first one is an error).
    Statement prepare(const QString& sql);
    // A statement that changes data; true on success.
    bool executeUpdate(const QString& sql, const QVariantList& arguments = {});
    bool executeUpdate(const QString& sql, const QVariantMap& arguments);
    // A query, ready to be stepped; invalid (with the error recorded) when it cannot run.
    Statement executeQuery(const QString& sql, const QVariantList& arguments = {});
    // The first column of the first row as a boolean; false when there is no row or on error.
    bool boolForQuery(const QString& sql, const QVariantList& arguments = {});

    QString lastErrorMessage() const;
    int lastErrorCode() const;
    bool hadError() const;
    qint64 lastInsertRowId() const;
    int changes() const;

    // Keeps prepared statements for reuse by their SQL text.
    void setShouldCacheStatements(bool cache);
    bool shouldCacheStatements() const { return m_cacheStatements; }

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    std::shared_ptr<SqliteDetail::Status> m_status;
    bool m_cacheStatements = false;
    QHash<QString, std::shared_ptr<SqliteDetail::StatementHandle>> m_cache;
};
