/*
 * Serves automation requests over a local socket: each client sends one JSON object per line and
 * gets one compact JSON answer line per request, in the order the requests were sent. onReadyRead
 * splits incoming bytes into queued lines, processNext takes them one at a time per client, and
 * handle dispatches on the "cmd" field to a built-in command or to a handler added with
 * setHandler. Each answer goes through a Reply closure that writes it, clears the client's busy
 * flag and queues the next request, so a command may answer later, as swipe does. Memory per
 * client is bounded: an over-long line is answered with an error in its place, and a client whose
 * backlog grows past kMaxClientBacklog is cut off.
 */
#include "platform/automation/AutomationServer.h"

#include "platform/automation/AutomationTree.h"
#include "platform/automation/SyntheticInput.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/ViewController.h"
#include "platform/screens/Window.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Tags.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {
// A complete line longer than this after trimming, or an unfinished one whose buffered bytes pass
// it, gets an error answer instead of being parsed.
constexpr qsizetype kMaxLine = AutomationServer::kMaxLine;
// What Qt may read ahead from a client's socket; past it the client waits for us.
constexpr qint64 kReadAhead = 64 << 10;
// Swipe timing: the default and largest duration, and the pause between finger moves, which sets
// the step count.
constexpr int kDefaultSwipeMs = 300;
constexpr int kMaxSwipeMs = 10000;
constexpr int kSwipeStepMs = 16;

// Every answer carries "ok"; a success may add fields of its own, as tree and idle do.
QJsonObject ok(QJsonObject fields = {}) {
    fields.insert("ok", true);
    return fields;
}

QJsonObject fail(const QString& error) {
    return {{"ok", false}, {"error", error}};
}

// Input commands need the window on screen; tree and screenshot use Window::current even while it
// is hidden.
Window* shownWindow() {
    Window* w = Window::current();
    return w && w->isVisible() ? w : nullptr;
}

// Accepts only an array of exactly two numbers, rounded to whole points, e.g. [10.4, 20.6] gives
// (10, 21); any other shape, strings included, gives nullopt.
std::optional<QPoint> pointFrom(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 2 || !a.at(0).isDouble() || !a.at(1).isDouble())
        return std::nullopt;
    return QPoint(qRound(a.at(0).toDouble()), qRound(a.at(1).toDouble()));
}

// The text sent with a key press: Return and Enter give "\r", Tab "\t", Space " ", a one-character
// name that character lowercased (e.g. "A" gives "a"), and any other named key no text.
QString keyText(const QString& name, int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (key == Qt::Key_Tab)
        return QStringLiteral("\t");
    if (key == Qt::Key_Space)
        return QStringLiteral(" ");
    if (name.size() == 1)
        return name.toLower();
    return {};
}
} // namespace

AutomationServer::AutomationServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &AutomationServer::onNewConnection);
}

AutomationServer::~AutomationServer() {
    m_server->close();
}

// An existing path is probed first: a server answering within 500 ms belongs to a live process, so
// listening fails; otherwise the leftover socket file is removed. error, when given, receives the
// reason.
bool AutomationServer::listen(const QString& path, QString* error) {
    // Checked first: with access options set, QLocalServer would silently take over the path.
    if (QFileInfo::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) {
            if (error)
                *error =
                    QStringLiteral("automation socket %1 is in use by another process").arg(path);
            return false;
        }
        QLocalServer::removeServer(path);
    }
    // UserAccessOption restricts connections to the same user as this process.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(path))
        return true;
    if (error)
        *error = QStringLiteral("cannot listen for automation at %1: %2")
                     .arg(path, m_server->errorString());
    return false;
}

QString AutomationServer::path() const {
    return m_server->fullServerName();
}

void AutomationServer::onNewConnection() {
    // Drains every pending connection in one call, not just the first.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        m_clients.insert(socket, Client{socket, {}, {}, 0, false, false});
        socket->setReadBufferSize(kReadAhead);
        // As answers drain from the write buffer, this resumes a client that processNext paused
        // because too much output was waiting.
        connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] { processNext(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The entry lives until the socket object is destroyed, which disconnected schedules
        // through deleteLater.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_clients.remove(socket); });
    }
}

void AutomationServer::onReadyRead(QLocalSocket* socket) {
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    Client& c = it.value();
    c.buffer += socket->readAll();
    // After an over-long unfinished line, everything up to its newline belongs to it and is
    // dropped; with no newline yet the whole buffer goes and discarding stays set.
    if (c.discarding) {
        const qsizetype nl = c.buffer.indexOf('\n');
        c.buffer.remove(0, nl < 0 ? c.buffer.size() : nl + 1);
        c.discarding = nl < 0;
    }
    qsizetype nl;
    while ((nl = c.buffer.indexOf('\n')) >= 0) {
        QByteArray line = c.buffer.left(nl).trimmed();
        c.buffer.remove(0, nl + 1);
        // An over-long line queues an empty QByteArray that processNext answers with an error;
        // blank lines get no answer at all, so an empty entry in pending can only be this marker.
        if (line.size() > kMaxLine) {
            c.pending << QByteArray(); // the over-long line's error
        } else if (!line.isEmpty()) {
            // pendingBytes counts queued request bytes for the backlog check; markers add nothing.
            c.pendingBytes += line.size();
            c.pending << line;
        }
    }
    if (c.buffer.size() > kMaxLine) {
        // Answered as a request of its own so the answers stay in step with the lines; the
        // rest of the line is no request.
        c.buffer.clear();
        c.discarding = true;
        c.pending << QByteArray();
    }
    // Checked once the new lines are queued, so a client that sends far more than it reads answers
    // is cut off before any more work is done for it.
    if (dropIfBacklogged(socket))
        return;
    processNext(socket);
}

// Sums the client's unsent answers, queued request bytes and partial line; past kMaxClientBacklog
// the client is erased and aborted. Returns true whenever the client is gone, including when it
// was already unknown.
bool AutomationServer::dropIfBacklogged(QLocalSocket* socket) {
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return true;
    if (socket->bytesToWrite() + it->pendingBytes + it->buffer.size() <= kMaxClientBacklog)
        return false;
    m_clients.erase(it);
    // Cuts the socket's connections to this server, so bytesWritten, readyRead and destroyed no
    // longer reach it; deletion is then scheduled directly.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    return true;
}

// Starts the next queued request for a client; busy stays set until that request's Reply is
// called, so requests never overlap.
void AutomationServer::processNext(QLocalSocket* socket) {
    auto it = m_clients.find(socket);
    if (it == m_clients.end() || it->busy || it->pending.isEmpty())
        return;
    // Answers the client has not read yet wait in our memory: go on when it reads them.
    if (socket->bytesToWrite() > kReadAhead)
        return;
    it->busy = true;
    const QByteArray line = it->pending.takeFirst();
    it->pendingBytes -= line.size();
    // The Reply may run after this call returns and after the socket or the server is gone, so
    // both are held by QPointer.
    QPointer<QLocalSocket> ref(socket);
    QPointer<AutomationServer> self(this);
    // Shared by every copy of the Reply, so only its first call writes an answer and later calls
    // do nothing.
    auto reply = std::make_shared<bool>(false);
    const Reply answer = [self, ref, reply](const QJsonObject& obj) {
        if (*reply)
            return;
        *reply = true;
        if (!self || !ref)
            return;
        ref->write(QJsonDocument(obj).toJson(QJsonDocument::Compact) + '\n');
        ref->flush();
        auto c = self->m_clients.find(ref.data());
        // Writing may push the backlog past the limit, in which case the client is dropped and
        // nothing more runs for it.
        if (c == self->m_clients.end() || self->dropIfBacklogged(ref.data()))
            return;
        c->busy = false;
        QLocalSocket* s = ref.data();
        // Queued rather than called directly, so the next request starts from the event loop and
        // not inside the command that just answered.
        QMetaObject::invokeMethod(
            self, [self, s] { self->processNext(s); }, Qt::QueuedConnection);
    };
    // The marker queued by onReadyRead: answered with an error without parsing, keeping the answer
    // in the line's place.
    if (line.isEmpty()) {
        answer(fail(QStringLiteral("malformed request: line longer than %1 bytes").arg(kMaxLine)));
        return;
    }
    handle(line, answer);
}

// Parses one line and routes it by its "cmd" text; each path ends in reply or passes reply to a
// command that answers.
void AutomationServer::handle(const QByteArray& line, const Reply& reply) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &err);
    if (err.error != QJsonParseError::NoError)
        return reply(fail("malformed request: " + err.errorString()));
    if (!doc.isObject())
        return reply(fail(QStringLiteral("malformed request: not a JSON object")));
    const QJsonObject req = doc.object();
    if (!req.value("cmd").isString())
        return reply(fail(QStringLiteral("malformed request: no \"cmd\" text")));
    const QString cmd = req.value("cmd").toString();

    // Built-in commands are matched first, so a handler registered under one of these names is
    // never reached.
    if (cmd == "tree")
        return tree(reply);
    if (cmd == "tap")
        return tap(req, reply);
    if (cmd == "type")
        return typeText(req, reply);
    if (cmd == "key")
        return pressKey(req, reply);
    if (cmd == "swipe")
        return swipe(req, reply);
    if (cmd == "screenshot")
        return screenshot(req, reply);
    if (cmd == "push")
        return push(req, reply);
    if (cmd == "app_state")
        return appState(req, reply);
    if (cmd == "open_url")
        return openUrl(req, reply);
    if (cmd == "setting")
        return setting(req, reply);
    if (cmd == "memory_warning") {
        AppEvents::instance().deliverMemoryWarning();
        return reply(ok());
    }
    if (cmd == "idle") {
        return reply(ok({{"idle", ActivityMonitor::idle()},
                         {"requests", ActivityMonitor::requests()},
                         {"animations", ActivityMonitor::animations()},
                         {"delays", ActivityMonitor::delays()}}));
    }
    // Registered handlers answer at once: an empty string is success, anything else becomes
    // "<cmd>: <error>".
    if (const auto handler = m_handlers.constFind(cmd); handler != m_handlers.constEnd()) {
        const QString error = (*handler)(req);
        return reply(error.isEmpty() ? ok() : fail(cmd + QStringLiteral(": ") + error));
    }
    reply(fail("unknown command: " + cmd));
}

// Replaces any handler already set for cmd.
void AutomationServer::setHandler(const QString& cmd, Handler handler) {
    m_handlers.insert(cmd, std::move(handler));
}

// Answers with the visible view controller's class name (null when there is none) and the tree of
// the current window, shown or not.
void AutomationServer::tree(const Reply& reply) {
    Window* window = Window::current();
    if (!window)
        return reply(fail(QStringLiteral("no window")));
    ViewController* screen = window->visibleViewController();
    return reply(
        ok({{"screen", screen ? QJsonValue(QString::fromLatin1(screen->metaObject()->className()))
                              : QJsonValue()},
            {"tree", AutomationTree::node(window, window)}}));
}

void AutomationServer::tap(const QJsonObject& req, const Reply& reply) {
    Window* window = shownWindow();
    if (!window)
        return reply(fail(QStringLiteral("no window on screen")));
    QPoint point;
    // Targets by precedence: coordinates when either x or y is present, then text, then name, then
    // tag.
    if (req.contains("x") || req.contains("y")) {
        if (!req.value("x").isDouble() || !req.value("y").isDouble())
            return reply(fail(QStringLiteral("tap: \"x\" and \"y\" must both be numbers")));
        // Coordinates are window points, rounded, e.g. x 10.6 gives 11, and must fall inside the
        // window's rect.
        point = QPoint(qRound(req.value("x").toDouble()), qRound(req.value("y").toDouble()));
        if (!window->rect().contains(point))
            return reply(fail(QStringLiteral("tap: point outside the window")));
    } else if (req.value("text").isString()) {
        return tapText(window, req.value("text").toString(), reply);
    } else {
        std::function<bool(QWidget*)> match;
        QString what;
        if (req.value("name").isString()) {
            const QString name = req.value("name").toString();
            what = QStringLiteral("name \"%1\"").arg(name);
            match = [name](QWidget* w) { return w->objectName() == name; };
        } else if (req.value("tag").isDouble()) {
            const int tag = req.value("tag").toInt();
            what = QStringLiteral("tag %1").arg(tag);
            match = [tag](QWidget* w) { return Tags::hasTag(w) && Tags::tag(w) == tag; };
        } else {
            return reply(
                fail(QStringLiteral("tap: give \"text\", \"name\", \"tag\" or \"x\" and \"y\"")));
        }
        QWidget* target = AutomationTree::find(window, match);
        if (!target)
            return reply(fail("tap: no visible widget with " + what));
        point = AutomationTree::tapPoint(target, window);
    }
    SyntheticInput::tap(window, point);
    reply(ok());
}

// The same text often shows twice (a screen's title and its button): the tap goes to the first
// widget with the text whose tap reaches something that acts on it, that widget or one of its
// own; with none, the answer names them all and nothing is tapped.
void AutomationServer::tapText(Window* window, const QString& text, const Reply& reply) {
    const QList<QWidget*> candidates = AutomationTree::findAll(
        window, [&text](QWidget* w) { return AutomationTree::text(w) == text; });
    if (candidates.isEmpty())
        return reply(fail(QStringLiteral("tap: no visible widget with text \"%1\"").arg(text)));
    QStringList seen;
    for (QWidget* candidate : candidates) {
        const QPoint point = AutomationTree::tapPoint(candidate, window);
        QWidget* taker = AutomationTree::tapTaker(window, point);
        // The tap reaches the candidate when the widget that would take it is the candidate,
        // contains it, or lies inside it.
        if (taker && (taker == candidate || taker->isAncestorOf(candidate) ||
                      candidate->isAncestorOf(taker))) {
            SyntheticInput::tap(window, point);
            return reply(ok());
        }
        // Otherwise the candidate's frame in window points and whatever covers it go into the
        // failure message.
        const QRect frame(candidate->mapTo(window, QPoint(0, 0)), candidate->size());
        QString where = QStringLiteral("%1 \"%2\" at [%3,%4,%5,%6]")
                            .arg(QString::fromLatin1(candidate->metaObject()->className()),
                                 candidate->objectName())
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height());
        where += taker ? QStringLiteral(", covered by %1 \"%2\"")
                             .arg(QString::fromLatin1(taker->metaObject()->className()),
                                  taker->objectName())
                       : QStringLiteral(", takes no taps");
        seen << where;
    }
    reply(fail(QStringLiteral("tap: nothing with text \"%1\" takes taps: %2")
                   .arg(text, seen.join(QStringLiteral("; ")))));
}

void AutomationServer::typeText(const QJsonObject& req, const Reply& reply) {
    if (!req.value("text").isString())
        return reply(fail(QStringLiteral("type: \"text\" must be text")));
    Window* window = shownWindow();
    if (!window)
        return reply(fail(QStringLiteral("no window on screen")));
    // Text goes to whatever holds focus, so focus must be on a visible, enabled widget that
    // accepts input methods; otherwise nothing is typed.
    QWidget* focus = window->focusWidget();
    if (!focus || !focus->isVisible() || !focus->isEnabled() ||
        !focus->testAttribute(Qt::WA_InputMethodEnabled))
        return reply(fail(QStringLiteral("type: no focused input")));
    SyntheticInput::type(window, req.value("text").toString());
    reply(ok());
}

void AutomationServer::pressKey(const QJsonObject& req, const Reply& reply) {
    const QString name = req.value("key").toString();
    // The key name is checked before the window, so an unknown name fails even with no window
    // shown.
    const int key = SyntheticInput::keyFromName(name);
    if (!key)
        return reply(fail("key: unknown key \"" + name + "\""));
    Window* window = shownWindow();
    if (!window)
        return reply(fail(QStringLiteral("no window on screen")));
    SyntheticInput::key(window, key, keyText(name, key));
    reply(ok());
}

void AutomationServer::swipe(const QJsonObject& req, const Reply& reply) {
    const auto from = pointFrom(req.value("from"));
    const auto to = pointFrom(req.value("to"));
    if (!from || !to)
        return reply(fail(QStringLiteral("swipe: \"from\" and \"to\" must be [x, y]")));
    if (req.contains("ms") && !req.value("ms").isDouble())
        return reply(fail(QStringLiteral("swipe: \"ms\" must be a number")));
    // A missing ms gives 300, a negative one 0 and 20000 is cut to 10000.
    const int ms = std::clamp(req.value("ms").toInt(kDefaultSwipeMs), 0, kMaxSwipeMs);
    Window* window = shownWindow();
    if (!window)
        return reply(fail(QStringLiteral("no window on screen")));

    struct Drag {
        QPointer<Window> window;
        QPoint from, to;
        int steps = 1;
        int step = 0;
        Reply reply;
    };
    auto drag = std::make_shared<Drag>();
    drag->window = window;
    drag->from = *from;
    drag->to = *to;
    // e.g. 300 ms gives 18 steps 16 ms apart, since 300/16 is 18 and 300/18 rounds down to 16;
    // anything under 16 ms gives a single step after ms.
    drag->steps = std::max(1, ms / kSwipeStepMs);
    drag->reply = reply;
    const int interval = ms / drag->steps;
    // Pressed at from now; each timeout moves a step along the line, and the last step, at t = 1,
    // lands on to just before the release there.
    SyntheticInput::press(window, *from);

    auto timer = new QTimer(this);
    timer->setInterval(interval);
    // The lambda holds the Drag for the timer's life; reply is called only when the drag ends, so
    // the client's next request waits until then.
    connect(timer, &QTimer::timeout, this, [drag, timer] {
        // If the window is destroyed mid-drag the swipe fails and the timer is removed.
        if (!drag->window) {
            timer->deleteLater();
            return drag->reply(fail(QStringLiteral("swipe: the window went away")));
        }
        ++drag->step;
        const double t = double(drag->step) / drag->steps;
        // Linear interpolation; QPoint times double rounds each coordinate, e.g. from (0,0) to
        // (100,0) in 18 steps gives x 6 at step 1.
        const QPoint p = drag->from + (drag->to - drag->from) * t;
        SyntheticInput::move(drag->window, p);
        if (drag->step < drag->steps)
            return;
        timer->deleteLater();
        timer->stop();
        SyntheticInput::release(drag->window, drag->to);
        drag->reply(ok());
    });
    timer->start();
}

// Saves the current window, shown or not, as a PNG at the path the client gives.
void AutomationServer::screenshot(const QJsonObject& req, const Reply& reply) {
    const QString path = req.value("path").toString();
    if (path.isEmpty())
        return reply(fail(QStringLiteral("screenshot: \"path\" must be a file name")));
    Window* window = Window::current();
    if (!window)
        return reply(fail(QStringLiteral("no window")));
    if (!window->grab().save(path, "PNG"))
        return reply(fail("screenshot: cannot write a PNG to " + path));
    reply(ok());
}

void AutomationServer::push(const QJsonObject& req, const Reply& reply) {
    if (!req.value("payload").isObject())
        return reply(fail(QStringLiteral("push: \"payload\" must be an object")));
    // The payload is passed on as a QVariantMap; its contents are not checked here.
    AppEvents::instance().deliverRemoteNotification(req.value("payload").toObject().toVariantMap());
    reply(ok());
}

void AutomationServer::appState(const QJsonObject& req, const Reply& reply) {
    // Only these three names are accepted, matched exactly.
    static const QHash<QString, AppEvents::State> states = {
        {"active", AppEvents::State::Active},
        {"inactive", AppEvents::State::Inactive},
        {"background", AppEvents::State::Background}};
    const QString name = req.value("state").toString();
    const auto it = states.find(name);
    if (it == states.end())
        return reply(
            fail(QStringLiteral("app_state: \"state\" must be active, inactive or background")));
    AppEvents::instance().setState(it.value());
    reply(ok());
}

void AutomationServer::openUrl(const QJsonObject& req, const Reply& reply) {
    // StrictMode rejects malformed text instead of correcting it; a missing url gives an empty
    // QUrl, caught below.
    const QUrl url(req.value("url").toString(), QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid())
        return reply(fail(QStringLiteral("open_url: \"url\" must be an address")));
    AppEvents::instance().deliverOpenUrl(url);
    reply(ok());
}

void AutomationServer::setting(const QJsonObject& req, const Reply& reply) {
    const QString key = req.value("key").toString();
    if (key.isEmpty())
        return reply(fail(QStringLiteral("setting: \"key\" must be a name")));
    // Answers with the stored value converted to JSON under "value"; nothing checks that the key
    // was ever set.
    reply(ok({{"value", QJsonValue::fromVariant(UserDefaults::standard().object(key))}}));
}
