#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QLocalServer;
class QLocalSocket;
class Window;

// The automation channel: JSON requests, one per line, on a local socket; one JSON answer line
// each, in order, with "ok" and, when false, "error". Off unless the application is started
// with --automation PATH. Commands ("cmd"): tree, tap, type, key, swipe, screenshot, push,
// app_state, open_url, setting, memory_warning, idle, and those the application adds with
// setHandler, such as open {"screen": NAME, "args": {...}}, which pushes a screen by its name
// onto the visible navigation stack. tap takes "text", "name", "tag" or "x" and "y"; by text it
// taps the first widget with that text that acts on a tap (AutomationTree::takesTaps), and
// answers an error naming every widget with the text when none does.
class AutomationServer : public QObject {
    Q_OBJECT
public:
    explicit AutomationServer(QObject* parent = nullptr);
    ~AutomationServer() override;

    // Listens at path (a socket file). A stale socket file left by a dead process is replaced;
    // one a running process answers on is not.
    bool listen(const QString& path, QString* error = nullptr);
    QString path() const;

    // A request line is at most this long; a longer one is answered with an error and the rest
    // of it, up to its newline, is dropped.
    static constexpr qsizetype kMaxLine = 1 << 20;
    // A client whose unread answers and queued requests pass this is dropped: one that sends
    // and never reads must not make the application grow.
    static constexpr qint64 kMaxClientBacklog = 4 << 20;

    using Reply = std::function<void(const QJsonObject&)>;
    // Runs one request line; reply is called once, at once or (swipe) when it is over.
    void handle(const QByteArray& line, const Reply& reply);

    // A command of the application's own: handler gets the whole request and answers with an
    // error text, empty for success. The built-in commands keep their names.
    using Handler = std::function<QString(const QJsonObject& request)>;
    void setHandler(const QString& cmd, Handler handler);

private:
    struct Client {
        QPointer<QLocalSocket> socket;
        QByteArray buffer;
        QList<QByteArray> pending;
        qint64 pendingBytes = 0;
        bool busy = false;
        bool discarding = false; // inside an over-long line, until its newline
    };

    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    void processNext(QLocalSocket* socket);
    // Drops the client when its backlog is past the bound; true when it was dropped.
    bool dropIfBacklogged(QLocalSocket* socket);

    void tree(const Reply& reply);
    void tap(const QJsonObject& req, const Reply& reply);
    void tapText(Window* window, const QString& text, const Reply& reply);
    void typeText(const QJsonObject& req, const Reply& reply);
    void pressKey(const QJsonObject& req, const Reply& reply);
    void swipe(const QJsonObject& req, const Reply& reply);
    void screenshot(const QJsonObject& req, const Reply& reply);
    void push(const QJsonObject& req, const Reply& reply);
    void appState(const QJsonObject& req, const Reply& reply);
    void openUrl(const QJsonObject& req, const Reply& reply);
    void setting(const QJsonObject& req, const Reply& reply);

    QLocalServer* m_server;
    QHash<QLocalSocket*, Client> m_clients;
    QHash<QString, Handler> m_handlers;
};
