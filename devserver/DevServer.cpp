#include "devserver/DevServer.h"

#include "devserver/Action.h"
#include "devserver/ConnectionQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace {

struct Script {
    int httpStatus = 200;
    QByteArray body;
    QByteArray contentType;
    int delayMs = 0;
    bool hold = false;
    // The releases counted when the script was given: a release since lets the answer go, even
    // one that came before the request.
    unsigned long long holdFrom = 0;
    bool close = false;
    int times = 1;
};

const char* const jsonType = "application/json;charset=UTF-8";

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The server's sockets of its open connections whose ports match (a port of -1 matches any).
// cpp-httplib does not hand its sockets to a handler, so they are found among the process's
// descriptors.
std::vector<int> connectionSockets(int localPort, int remotePort) {
    std::vector<int> found;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return found;
    while (dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(dir))
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
            continue;
        if (portOf(local) == localPort && (remotePort < 0 || portOf(peer) == remotePort))
            found.push_back(fd);
    }
    closedir(dir);
    return found;
}

void shutdownConnections(int localPort, int remotePort) {
    for (const int fd : connectionSockets(localPort, remotePort))
        ::shutdown(fd, SHUT_RDWR);
}

// Ends a connection after its answer without losing the answer. A socket closed with bytes
// unread resets its connection, and a client still sending its body (or about to) would lose
// the answer with it: the answer is followed by the end of our stream, then whatever the client
// still sends is read and dropped until it closes its end, within a bound of time and bytes.
// The server's next read then sees the end, and it closes the socket.
void endAfterAnswer(int localPort, int remotePort) {
    constexpr long long maxDropped = 4 * DevServer::kMaxBodyBytes;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(DevServer::kRequestDeadlineMs);
    for (const int fd : connectionSockets(localPort, remotePort)) {
        ::shutdown(fd, SHUT_WR);
        std::vector<char> buffer(64 * 1024);
        for (long long dropped = 0; dropped < maxDropped;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0)
                break;
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break;
            dropped += std::max<ssize_t>(n, 0);
        }
        ::shutdown(fd, SHUT_RD);
    }
}

// Why a request is answered before its body is read, with its connection ending after the
// answer; 0 when its body is read as it comes. A body of unknown length (chunked, or a POST or
// PUT without Content-Length) is refused 411, lengths that disagree or are not numbers 400, a
// length past the limit 413.
int refusalOf(const httplib::Request& req) {
    if (req.has_header("Transfer-Encoding"))
        return 411;
    const size_t count = req.get_header_value_count("Content-Length");
    if (count == 0)
        return req.method == "POST" || req.method == "PUT" ? 411 : 0;
    std::optional<unsigned long long> length;
    for (size_t i = 0; i < count; ++i) {
        const std::string text = req.get_header_value("Content-Length", i);
        if (text.empty() ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 400;
        errno = 0;
        unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
        if (errno == ERANGE)
            value = ~0ULL;
        if (length && *length != value)
            return 400;
        length = value;
    }
    return *length > static_cast<unsigned long long>(DevServer::kMaxBodyBytes) ? 413 : 0;
}

// Answers a request whose body is not to be read (see refusalOf); false when it is to be read.
bool refuseUnread(const httplib::Request& req, httplib::Response& res) {
    const int status = refusalOf(req);
    if (status == 0)
        return false;
    ConnectionQueue::requestStarted();
    res.status = status;
    res.set_header("Connection", "close");
    res.set_content(status == 413   ? "request body too large"
                    : status == 411 ? "length required"
                                    : "conflicting or unreadable Content-Length",
                    "text/plain");
    return true;
}

QByteArray contentTypeOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png")
        return "image/png";
    if (suffix == "jpg" || suffix == "jpeg")
        return "image/jpeg";
    if (suffix == "gif")
        return "image/gif";
    if (suffix == "html" || suffix == "htm")
        return "text/html;charset=UTF-8";
    if (suffix == "json")
        return jsonType;
    if (suffix == "css")
        return "text/css";
    if (suffix == "js")
        return "application/javascript";
    return "application/octet-stream";
}

// The fields of a URL-encoded form ("a=1&b=%E4%BD%A0", '+' a space) added to out, decoded
// strictly: false when a field has no name or a '%' is not followed by two hex digits, since
// guessing would hand the action other text than the client meant. Empty pairs ("a=1&&b=2")
// are skipped. The library's own reading is lenient and refuses a body past 8 KiB, whatever the
// body limit: bodies and queries are read here instead.
bool decodeForm(const std::string& text, httplib::Params& out) {
    const auto decoded = [](std::string part, std::string* into) {
        for (size_t at = part.find('%'); at != std::string::npos; at = part.find('%', at + 1))
            if (at + 2 >= part.size() || !std::isxdigit(static_cast<unsigned char>(part[at + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(part[at + 2])))
                return false;
        std::replace(part.begin(), part.end(), '+', ' ');
        *into = QByteArray::fromPercentEncoding(QByteArray::fromStdString(part)).toStdString();
        return true;
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue;
        const size_t eq = pair.find('=');
        std::string name, value;
        if (!decoded(pair.substr(0, eq), &name) || name.empty() ||
            (eq != std::string::npos && !decoded(pair.substr(eq + 1), &value)))
            return false;
        out.emplace(std::move(name), std::move(value));
    }
    return true;
}

// The fields of the request's query, decoded as decodeForm does, in place of the library's.
bool readQuery(httplib::Request& req) {
    req.params.clear();
    const size_t query = req.target.find('?');
    return query == std::string::npos || decodeForm(req.target.substr(query + 1), req.params);
}

void refuseForm(httplib::Response& res) {
    res.status = 400;
    res.set_content("malformed form field", "text/plain");
}

bool readWholeRequest(const httplib::ContentReader& reader, httplib::Request& req) {
    if (req.is_multipart_form_data()) {
        std::vector<httplib::MultipartFormData> parts;
        const bool read = reader(
            [&parts](const httplib::MultipartFormData& part) {
                parts.push_back(part);
                return true;
            },
            [&parts](const char* data, size_t length) {
                parts.back().content.append(data, length);
                return true;
            });
        for (httplib::MultipartFormData& part : parts)
            req.files.emplace(part.name, std::move(part));
        return read;
    }
    return reader([&req](const char* data, size_t length) {
        req.body.append(data, length);
        return true;
    });
}

bool isUrlEncodedForm(const httplib::Request& req) {
    return req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
}

} // namespace

struct DevServer::Impl {
    std::string dataDir;
    QString filesDir;
    httplib::Server server;
    std::thread thread;
    int port = -1;
    int listener = -1; // the listening socket
    std::string error;

    Database db;
    ActionRegistry registry;

    std::mutex actionMutex;   // one action at a time: their reads and writes stay together
    mutable std::mutex mutex; // guards log, scripts, stopping
    QJsonArray log;
    std::map<QString, std::deque<Script>> scripts;
    bool stopping = false;
    // Counts release() calls: a held answer waits for the next one.
    unsigned long long releases = 0;
    std::condition_variable stopped;

    bool prepare();
    void handle(const httplib::Request& req, httplib::Response& res);
    void control(const httplib::Request& req, httplib::Response& res);
    bool takeScript(const QString& path, Script* out);
    void answer(const httplib::Request& req, httplib::Response& res, const Script& script);
    bool serveFile(const QString& path, httplib::Response& res) const;
    bool addScript(const QByteArray& json, QString* why);
    QByteArray logJson() const;
    void resetAll();
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port) + "/dravenholt"; }
};

DevServer::DevServer(std::string dataDir) : d(std::make_unique<Impl>()) {
    d->dataDir = std::move(dataDir);
}

DevServer::~DevServer() {
    stop();
}

bool DevServer::Impl::prepare() {
    const QString root = QString::fromStdString(dataDir);
    filesDir = QDir(root).absoluteFilePath("files");
    if (!QDir().mkpath(filesDir)) {
        error = "cannot create the data folder " + filesDir.toStdString();
        return false;
    }
    QString why;
    if (!db.open(QDir(root).absoluteFilePath("news.sqlite"), &why)) {
        error = "cannot open the database: " + why.toStdString();
        return false;
    }
    ServerContext context{db, filesDir, {}};
    for (const ActionModule& module : actionModules()) {
        db.execScript("BEGIN");
        const bool ok = module.setup(context);
        db.execScript(ok ? "COMMIT" : "ROLLBACK");
        if (!ok) {
            error = std::string("cannot make the sample data of ") + module.name + ": " +
                    db.lastError().toStdString();
            return false;
        }
        module.registerActions(registry);
    }
    db.snapshot();
    return true;
}

int DevServer::start(int port) {
    if (!d->prepare())
        return -1;
    // A handler runs once the request is read whole, body included.
    d->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        ConnectionQueue::requestStarted();
        httplib::Request whole = req;
        if (!readQuery(whole))
            return refuseForm(res);
        d->handle(whole, res);
    });
    d->server.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) {
        httplib::Request whole = req;
        if (!readWholeRequest(reader, whole)) {
            res.status = 400;
            return;
        }
        ConnectionQueue::requestStarted();
        if (!readQuery(whole) || (isUrlEncodedForm(whole) && !decodeForm(whole.body, whole.params)))
            return refuseForm(res);
        d->handle(whole, res);
    });
    // Bodies are checked before they are read: a claimed gigabyte costs nothing. A client that
    // awaits "100 Continue" before its body gets the refusal instead.
    d->server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        return refuseUnread(req, res) ? httplib::Server::HandlerResponse::Handled
                                      : httplib::Server::HandlerResponse::Unhandled;
    });
    d->server.set_expect_100_continue_handler(
        [](const httplib::Request& req, httplib::Response& res) {
            return refuseUnread(req, res) ? res.status : 100;
        });
    // Called once an answer is written: a kept connection awaits its next request.
    d->server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        if (res.get_header_value("Connection") == "close")
            endAfterAnswer(req.local_port, req.remote_port);
        ConnectionQueue::requestAnswered();
    });
    d->server.set_payload_max_length(static_cast<size_t>(kMaxBodyBytes));
    d->server.set_read_timeout(std::chrono::milliseconds(kReadTimeoutMs));
    d->server.set_write_timeout(std::chrono::milliseconds(kWriteTimeoutMs));
    d->server.set_keep_alive_timeout(kRequestDeadlineMs / 1000);
    d->server.set_tcp_nodelay(true);
    // The library listens with a backlog of 5: a burst of connections beyond it would have its
    // handshakes dropped and retried a second later, the application's among them. The listening
    // socket is taken here and given a full backlog once bound.
    d->server.set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        d->listener = sock;
    });
    d->server.new_task_queue = [this] {
        return new ConnectionQueue(
            d->port, {.workers = kWorkers,
                      .maxConnections = kMaxConnections,
                      .requestDeadline = std::chrono::milliseconds(kRequestDeadlineMs),
                      .maxHeaderBytes = kMaxHeaderBytes,
                      .maxBodyBytes = std::size_t(kMaxBodyBytes),
                      .bulkBytes = kBulkBodyBytes});
    };
    d->port = port == 0 ? d->server.bind_to_any_port("127.0.0.1")
                        : (d->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (d->port < 0) {
        d->error = "cannot listen on port " + std::to_string(port);
        return -1;
    }
    if (d->listener >= 0)
        ::listen(d->listener, SOMAXCONN);
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::yield();
    return d->port;
}

void DevServer::release() {
    {
        std::lock_guard lock(d->mutex);
        ++d->releases;
    }
    d->stopped.notify_all();
}

void DevServer::stop() {
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->stopped.notify_all();
    d->server.stop();
    // Idle keep-alive connections would hold the stop for their whole time-out.
    if (d->port > 0)
        shutdownConnections(d->port, -1);
    if (d->thread.joinable())
        d->thread.join();
}

int DevServer::port() const {
    return d->port;
}

std::string DevServer::base() const {
    return d->base();
}

std::string DevServer::error() const {
    return d->error;
}

std::string DevServer::requestsJson() const {
    return d->logJson().toStdString();
}

void DevServer::reset() {
    d->resetAll();
}

QByteArray DevServer::Impl::logJson() const {
    std::lock_guard lock(mutex);
    return QJsonDocument(log).toJson(QJsonDocument::Compact);
}

void DevServer::Impl::resetAll() {
    std::lock_guard actions(actionMutex);
    std::lock_guard lock(mutex);
    log = QJsonArray();
    scripts.clear();
    db.restore();
}

bool DevServer::script(const std::string& json, std::string* error) {
    QString why;
    const bool ok = d->addScript(QByteArray::fromStdString(json), &why);
    if (!ok && error)
        *error = why.toStdString();
    return ok;
}

void DevServer::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    const QString path = QString::fromStdString(req.path);
    if (path.startsWith("/_dev/"))
        return control(req, res);

    ActionRequest action;
    QJsonObject fields;
    QJsonArray files;
    for (const auto& [name, value] : req.params) {
        action.fields.insert(QString::fromStdString(name), QString::fromStdString(value));
        fields.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    for (const auto& [name, part] : req.files) {
        const QString key = QString::fromStdString(name);
        if (part.filename.empty()) {
            action.fields.insert(key, QString::fromStdString(part.content));
            fields.insert(key, QString::fromStdString(part.content));
            continue;
        }
        action.files.push_back({key, QString::fromStdString(part.filename),
                                QString::fromStdString(part.content_type),
                                QByteArray::fromStdString(part.content)});
        files.append(QJsonObject{{"name", key},
                                 {"filename", QString::fromStdString(part.filename)},
                                 {"size", qint64(part.content.size())}});
    }
    {
        std::lock_guard lock(mutex);
        // Arrival on the monotonic clock, so a benchmark can lay requests on its own timeline.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        log.append(
            QJsonObject{{"method", QString::fromStdString(req.method)},
                        {"path", path},
                        {"monotonic_ms", std::chrono::duration<double, std::milli>(now).count()},
                        {"fields", fields},
                        {"files", files}});
    }

    Script script;
    if (takeScript(path, &script))
        return answer(req, res, script);
    if (const Action* found = registry.find(path)) {
        ServerContext context{db, filesDir, QString::fromStdString(base())};
        std::unique_lock lock(actionMutex);
        const ActionReply reply = (*found)(action, context);
        lock.unlock();
        res.status = reply.status;
        res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
        return;
    }
    if (serveFile(path, res))
        return;
    res.status = 404;
    res.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html;charset=UTF-8");
}

bool DevServer::Impl::takeScript(const QString& path, Script* out) {
    std::lock_guard lock(mutex);
    const auto it = scripts.find(path);
    if (it == scripts.end() || it->second.empty())
        return false;
    Script& front = it->second.front();
    *out = front;
    if (--front.times <= 0)
        it->second.pop_front();
    if (it->second.empty())
        scripts.erase(it);
    return true;
}

void DevServer::Impl::answer(const httplib::Request& req, httplib::Response& res,
                             const Script& script) {
    if (script.delayMs > 0) {
        // Waits for the delay, or less when the server stops meanwhile.
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, std::chrono::milliseconds(script.delayMs),
                         [this] { return stopping; });
    }
    if (script.hold) {
        // Waits for a release since the script was given, or for the server's stop; the guard
        // only ends a forgotten hold.
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, std::chrono::minutes(2),
                         [&] { return stopping || releases != script.holdFrom; });
    }
    if (script.close) {
        // The client sees its connection end without a reply.
        shutdownConnections(req.local_port, req.remote_port);
        return;
    }
    res.status = script.httpStatus;
    res.set_content(script.body.toStdString(), script.contentType.toStdString());
}

bool DevServer::Impl::serveFile(const QString& path, httplib::Response& res) const {
    const QString prefix = QLatin1String(ActionRegistry::serverPath) + "/";
    if (!path.startsWith(prefix))
        return false;
    QStringList parts;
    for (const QString& part : path.mid(prefix.size()).split('/', Qt::SkipEmptyParts)) {
        if (part == "." || part == ".." || part.contains('\\'))
            return false;
        parts << part;
    }
    if (parts.isEmpty())
        return false;
    const QString file = filesDir + "/" + parts.join('/');
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    res.set_content(f.readAll().toStdString(), contentTypeOf(file).toStdString());
    return true;
}

bool DevServer::Impl::addScript(const QByteArray& json, QString* why) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        *why = "the script is not a JSON object: " + parseError.errorString();
        return false;
    }
    const QJsonObject o = doc.object();
    const QString path = o.value("path").toString();
    if (path.isEmpty()) {
        *why = "the script has no \"path\"";
        return false;
    }
    Script s;
    s.httpStatus = o.value("http_status").toInt(200);
    if (s.httpStatus < 100 || s.httpStatus > 599) {
        *why = "\"http_status\" must lie between 100 and 599";
        return false;
    }
    if (o.contains("body_base64")) {
        const auto decoded = QByteArray::fromBase64Encoding(
            o.value("body_base64").toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            *why = "\"body_base64\" is not base64";
            return false;
        }
        s.body = *decoded;
    } else {
        s.body = o.value("body").toString().toUtf8();
    }
    s.contentType = o.value("content_type").toString(QString::fromLatin1(jsonType)).toUtf8();
    s.delayMs = o.value("delay_ms").toInt(0);
    s.close = o.value("close").toBool(false);
    s.hold = o.value("hold").toBool(false);
    s.times = o.value("times").toInt(1);
    if (s.delayMs < 0 || s.times < 1) {
        *why = "\"delay_ms\" must not be negative and \"times\" must be at least 1";
        return false;
    }
    std::lock_guard lock(mutex);
    s.holdFrom = releases;
    scripts[ActionRegistry::fullPath(path)].push_back(s);
    return true;
}

void DevServer::Impl::control(const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/_dev/requests" && req.method == "GET") {
        res.set_content(logJson().toStdString(), jsonType);
        return;
    }
    if (req.path == "/_dev/reset" && req.method == "POST") {
        resetAll();
        res.set_content(R"({"ok":true})", jsonType);
        return;
    }
    if (req.path == "/_dev/script" && req.method == "POST") {
        QString why;
        if (addScript(QByteArray::fromStdString(req.body), &why)) {
            res.set_content(R"({"ok":true})", jsonType);
        } else {
            res.status = 400;
            res.set_content(QJsonDocument(QJsonObject{{"ok", false}, {"error", why}})
                                .toJson(QJsonDocument::Compact)
                                .toStdString(),
                            jsonType);
        }
        return;
    }
    res.status = 404;
    res.set_content(R"({"ok":false,"error":"unknown control route"})", jsonType);
}
