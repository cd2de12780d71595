#pragma once

#include "devserver/Database.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <vector>

// What an action sees of one request: the form fields (URL-encoded or multipart) and the
// uploaded files.
struct ActionRequest {
    struct File {
        QString name;
        QString filename;
        QString contentType;
        QByteArray content;
    };
    QHash<QString, QString> fields;
    std::vector<File> files;

    QString field(const QString& name) const { return fields.value(name); }
    bool has(const QString& name) const { return fields.contains(name); }
};

// What an action may use of the server: its store, its static files and its address.
struct ServerContext {
    Database& db;
    QString filesDir; // root of the static files, served under the server base
    QString base;     // "http://127.0.0.1:PORT/dravenholt"; empty while the sample data is made
};

// An action answers with the JSON object sent back (see Envelope.h).
using Action = std::function<QJsonObject(const ActionRequest&, ServerContext&)>;

// Every route the app sends to, by path. Filled before the server starts, then only read.
class ActionRegistry {
public:
    static constexpr const char* serverPath = "/dravenholt";
    static constexpr const char* apiPath = "/dravenholt//administration/console/";

    // An action under the API base, e.g. add("mem/log_app.do", ...).
    void add(const QString& moduleAction, Action action);
    // An action at a full path, e.g. "/dravenholt/administration/externalmem/log_app.do".
    void addPath(const QString& path, Action action);
    const Action* find(const QString& path) const;

    // "mem/log_app.do" -> its full path; a text starting with "/" is already one.
    static QString fullPath(const QString& actionOrPath);

private:
    QHash<QString, Action> m_actions;
};

// One group of actions with its sample data. setup() runs at every start on the opened store:
// it creates its tables when missing and fills them only when empty, so that a data folder made
// before a module existed gets that module's data too. Changes made by requests must live in the
// store: a reset of the server restores the store as it was at start.
struct ActionModule {
    const char* name;
    bool (*setup)(ServerContext& context);
    void (*registerActions)(ActionRegistry& registry);
};

// The modules the server runs, in order of setup.
const std::vector<ActionModule>& actionModules();
