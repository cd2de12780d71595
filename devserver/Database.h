#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <mutex>
#include <vector>

struct sqlite3;

// Its own namespace: the application's store has a Database class too, and tests link both.
namespace devserver {

// The server's SQLite store. Every call takes the one lock, so handlers on the server's thread
// pool may share it. Values are always bound, never written into the SQL text.
class Database {
public:
    using Row = QVariantMap;

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const QString& path, QString* error = nullptr);
    void close();

    // Runs one statement with the values bound to its "?" in order. Returns false on an error
    // (see lastError()).
    bool exec(const QString& sql, const QVariantList& values = {});
    // Runs several statements without values (schema).
    bool execScript(const QString& sql);
    std::vector<Row> query(const QString& sql, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    qint64 lastInsertId();
    // No row in the table (also when it cannot be read): the sample data fills only such tables.
    bool isEmpty(const QString& table);
    // One INSERT a row, its values bound to the columns in order; false at the first error.
    bool insertRows(const QString& table, const QStringList& columns,
                    const std::vector<QVariantList>& rows);
    QString lastError() const;

    // Keeps a copy of the whole database as it is now; restore() brings it back.
    bool snapshot();
    bool restore();

private:
    bool run(const QString& sql, const QVariantList& values, std::vector<Row>* rows);
    bool copy(sqlite3* from, sqlite3* to);

    mutable std::recursive_mutex m_mutex;
    sqlite3* m_db = nullptr;
    sqlite3* m_snapshot = nullptr;
    QString m_error;
};

} // namespace devserver

using devserver::Database;
