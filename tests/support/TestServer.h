#pragma once

#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class DevServer;

// The local news server in-process, on a free port with its own temporary data folder, for one
// test. Points the app's configuration ("server/host", "server/port") at itself, so create it
// after TestEnv (which reloads the configuration). Stops when destroyed.
class TestServer {
public:
    TestServer();
    ~TestServer();

    QString base() const; // "http://127.0.0.1:PORT/dravenholt"
    int port() const;
    // The address of one server action ("mem/log_app.do") and of a control route ("/_dev/reset").
    QString api(const QString& action) const;
    QString control(const QString& route) const;
    QString dataDir() const { return m_dir.path(); }

    // Every request so far, in order: {"method","path","fields":{...},"files":[...]}.
    QJsonArray requests() const;
    // The requests to one action ("mem/log_app.do") or full path.
    QJsonArray requests(const QString& actionOrPath) const;
    // Forgets requests and scripts and restores the sample data.
    void reset();
    // {"path","http_status","body"|"body_base64","content_type","delay_ms","hold","close","times"}.
    void script(const QJsonObject& script);
    // The same for one action ("mem/log_app.do"): how is the script without its "path".
    void script(const QString& action, QJsonObject how);
    // Lets the answers scripted with "hold" that are waiting go.
    void release();
    // Sets one column of a sample table to value in the rows where the SQL condition holds
    // (every row by default); the next replies carry it.
    void setColumn(const QString& table, const QString& column, const QVariant& value,
                   const QString& where = QStringLiteral("1"));

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DevServer> m_server;
};

// A test's own data folder and settings with the server on top, made and dropped in that order.
struct ServerEnv {
    TestEnv env;
    TestServer server;
};
