/*
 * Runs a development server over a temporary folder and points the configuration's server and
 * weather settings at it. Tests then read the requests it recorded, script its replies, and write
 * straight into its database.
 */
#include "support/TestServer.h"

#include "devserver/Action.h"
#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "platform/services/Config.h"

#include <QDir>
#include <QJsonDocument>

TestServer::TestServer() {
    if (!m_dir.isValid())
        qFatal("TestServer: no temporary folder");
    m_server = std::make_unique<DevServer>(m_dir.path().toStdString());
    // Port 0 lets the server choose; the port it got is read back with port() for the settings
    // below.
    if (m_server->start(0) < 0)
        qFatal("TestServer: %s", m_server->error().c_str());
    Config::instance().set("server/scheme", "http");
    Config::instance().set("server/host", "127.0.0.1");
    Config::instance().set("server/port", m_server->port());
    Config::instance().set("server/path", ActionRegistry::serverPath);
    Config::instance().set(
        "weather/url",
        QStringLiteral("http://127.0.0.1:%1/telematics/v3/weather").arg(m_server->port()));
}

TestServer::~TestServer() {
    m_server->stop();
}

QString TestServer::base() const {
    return QString::fromStdString(m_server->base());
}

QString TestServer::api(const QString& action) const {
    return base() + "//administration/console/" + action;
}

QString TestServer::control(const QString& route) const {
    return base().chopped(QStringLiteral("/dravenholt").size()) + route;
}

int TestServer::port() const {
    return m_server->port();
}

QJsonArray TestServer::requests() const {
    return QJsonDocument::fromJson(QByteArray::fromStdString(m_server->requestsJson())).array();
}

QJsonArray TestServer::requests(const QString& actionOrPath) const {
    // The name is first turned into the full path the server records, so an action name and a full
    // path both match.
    const QString path = ActionRegistry::fullPath(actionOrPath);
    QJsonArray matching;
    for (const QJsonValue& request : requests())
        if (request["path"].toString() == path)
            matching.append(request);
    return matching;
}

void TestServer::reset() {
    m_server->reset();
}

void TestServer::script(const QJsonObject& script) {
    std::string error;
    // The script goes to the server as compact JSON; a script it rejects stops the run with its
    // reason.
    if (!m_server->script(QJsonDocument(script).toJson(QJsonDocument::Compact).toStdString(),
                          &error))
        qFatal("TestServer: bad script: %s", error.c_str());
}

void TestServer::release() {
    m_server->release();
}

void TestServer::script(const QString& action, QJsonObject how) {
    // Ties the reply to one action, replacing any path already in how.
    how.insert("path", action);
    script(how);
}

void TestServer::setColumn(const QString& table, const QString& column, const QVariant& value,
                           const QString& where) {
    Database db;
    QString error;
    // Only value is bound; table, column and where go into the SQL as text. A failed open or
    // update stops the run, reporting the open error or else the database's last error.
    if (!db.open(QDir(m_dir.path()).absoluteFilePath("news.sqlite"), &error) ||
        !db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, column, where),
                 {value}))
        qFatal("TestServer: %s.%s not set: %s", qPrintable(table), qPrintable(column),
               qPrintable(error.isEmpty() ? db.lastError() : error));
}
