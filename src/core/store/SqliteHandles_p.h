#pragma once

#include <QString>
#include <sqlite3.h>

// Shared between Database and Statement; not part of the wrapper's interface.
namespace SqliteDetail {
// The last failure of a connection, shared with its statements so that they never need the
// Database object itself (a statement may outlive it).
struct Status {
    int code = SQLITE_OK;
    QString message = QStringLiteral("not an error");
    void set(int c, const QString& m) {
        code = c;
        message = m;
    }
    void clear() { set(SQLITE_OK, QStringLiteral("not an error")); }
};

struct StatementHandle {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
    ~StatementHandle() { sqlite3_finalize(stmt); }
};
} // namespace SqliteDetail
