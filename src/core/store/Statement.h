#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace SqliteDetail {
struct Status;
struct StatementHandle;
} // namespace SqliteDetail

// One prepared statement. Values reach SQLite only through binding, never through the text.
// Rows are read by column name (case-insensitive) or index. Move-only; finalized (or handed back
// to its connection's cache) when destroyed.
class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_handle != nullptr; }
    int parameterCount() const;

    // index counts from 1, as SQLite does. name is ":name", "@name", "$name" or a bare name
    // (taken as ":name"). Null or unset -> NULL; bool and integers -> integer; floating ->
    // real; QByteArray -> blob; anything else convertible to text -> text.
    bool bind(int index, const QVariant& value);
    bool bind(const QString& name, const QVariant& value);
    // Binds every parameter; the count must match the statement's.
    bool bindAll(const QVariantList& values);
    bool bindAll(const QVariantMap& values);

    Step step();
    bool next() { return step() == Step::Row; }
    // Runs to the end; true when no step failed.
    bool execute();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const; // -1 when there is no such column

    // NULL reads as an invalid QVariant; integer -> qlonglong, real -> double, text -> QString,
    // blob -> QByteArray.
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    bool columnIsNull(const QString& column) const;
    qlonglong intForColumn(const QString& column) const;
    QString stringForColumn(const QString& column) const; // null QString for NULL
    bool boolForColumn(const QString& column) const;

    QString lastErrorMessage() const;
    int lastErrorCode() const;

private:
    friend class Database;
    Statement(std::shared_ptr<SqliteDetail::StatementHandle> handle,
              std::shared_ptr<SqliteDetail::Status> status);
    bool failed(int code, const QString& message);
    bool bindValue(int index, const QVariant& value);
    void release();

    std::shared_ptr<SqliteDetail::StatementHandle> m_handle;
    std::shared_ptr<SqliteDetail::Status> m_status;
    mutable QHash<QString, int> m_columns;
};
