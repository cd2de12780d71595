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

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace {

struct Script {
    int httpStatus = 200;
    QByteArray body;
    QByteArray contentType;
    int delayMs = 0;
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

// Shuts the server's open connections whose ports match (a port of -1 matches any). cpp-httplib
// does not hand its sockets to a handler, so they are found among the process's descriptors.
void shutdownConnections(int localPort, int remotePort, int how = SHUT_RDWR) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return;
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
            ::shutdown(fd, how);
    }
    closedir(dir);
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

// The library's own reading refuses a URL-encoded form past 8 KiB, whatever the body limit;
// the body is read here instead and its fields decoded as the library would ('+' is a space).
std::string decodeFormPart(const std::string& text) {
    QByteArray bytes = QByteArray::fromStdString(text);
    bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes).toStdString();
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
    const bool read = reader([&req](const char* data, size_t length) {
        req.body.append(data, length);
        return true;
    });
    if (read &&
        req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
        size_t start = 0;
        while (start <= req.body.size()) {
            size_t end = req.body.find('&', start);
            if (end == std::string::npos)
                end = req.body.size();
            const std::string pair = req.body.substr(start, end - start);
            if (!pair.empty()) {
                const size_t eq = pair.find('=');
                req.params.emplace(decodeFormPart(pair.substr(0, eq)),
                                   eq == std::string::npos ? std::string()
                                                           : decodeFormPart(pair.substr(eq + 1)));
            }
            start = end + 1;
        }
    }
    return read;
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
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        ConnectionQueue::requestStarted();
        d->handle(req, res);
    };
    d->server.Get(".*", handler);
    d->server.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) {
        httplib::Request whole = req;
        if (!readWholeRequest(reader, whole)) {
            res.status = 400;
            return;
        }
        ConnectionQueue::requestStarted();
        d->handle(whole, res);
    });
    // Bodies are checked before they are read: a claimed gigabyte costs nothing.
    d->server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const bool chunked = req.has_header("Transfer-Encoding");
        const bool hasLength = req.has_header("Content-Length");
        unsigned long long length = 0;
        if (hasLength) {
            const std::string text = req.get_header_value("Content-Length");
            char* end = nullptr;
            errno = 0;
            length = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || errno == ERANGE)
                length = ~0ULL;
        }
        const bool bodyExpected = req.method == "POST" || req.method == "PUT";
        if (!chunked && (hasLength || !bodyExpected) &&
            length <= static_cast<unsigned long long>(kMaxBodyBytes))
            return httplib::Server::HandlerResponse::Unhandled;
        ConnectionQueue::requestStarted();
        res.status = hasLength && !chunked ? 413 : 411;
        res.set_content(res.status == 413 ? "request body too large" : "length required",
                        "text/plain");
        // What is left of the body is never read: the connection ends after this answer.
        shutdownConnections(req.local_port, req.remote_port, SHUT_RD);
        return httplib::Server::HandlerResponse::Handled;
    });
    // Called once an answer is written: a kept connection awaits its next request.
    d->server.set_logger([](const httplib::Request&, const httplib::Response&) {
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
    s.times = o.value("times").toInt(1);
    if (s.delayMs < 0 || s.times < 1) {
        *why = "\"delay_ms\" must not be negative and \"times\" must be at least 1";
        return false;
    }
    std::lock_guard lock(mutex);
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
