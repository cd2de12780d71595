// The local news server's control routes, scripted faults and executable.
#include "devserver/DevServer.h"
#include "support/Http.h"
#include "support/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
const QString tokenAction = "device/deviceToken_app.do";

// A bare TCP client, for what a well-behaved HTTP client never sends.
struct RawClient {
    // -1 when connecting failed; every test checks fd >= 0 before relying on the client.
    int fd = -1;
    // Connects synchronously to the loopback address; on failure the descriptor is closed and fd
    // reset to -1, so the destructor closes nothing twice.
    explicit RawClient(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    // The client owns fd; replacing or destroying a unique_ptr that holds it closes the
    // connection, which the trickling threads rely on to reconnect.
    ~RawClient() {
        if (fd >= 0)
            ::close(fd);
    }
    // True only when the whole buffer went out in one call, so a partial write counts as failure.
    // MSG_NOSIGNAL makes a write to a connection the server has closed return an error instead of
    // raising SIGPIPE; that error is how the trickling thread notices a cut-off.
    bool send(const QByteArray& bytes) const {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) ==
               ssize_t(bytes.size());
    }
    // What arrives until the peer closes or timeoutMs pass without a byte. ending tells how
    // it ended: 0 the peer closed, an errno (a reset) or -1 (no byte for timeoutMs, or enough).
    QByteArray receive(int timeoutMs, qsizetype enough = 1 << 20, int* ending = nullptr) const {
        // Stops once out holds at least enough bytes; recv takes up to 4096 at a time, so out can
        // end up longer than enough.
        QByteArray out;
        char buf[4096];
        // Stays -1 unless recv reports a close or an error; a poll time-out or poll failure leaves
        // it at -1.
        int end = -1;
        while (out.size() < enough) {
            // The wait restarts for each read, so timeoutMs bounds the silence between bytes, not
            // the total time spent here.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // Zero is an orderly close by the peer; a negative result records errno, such as a
            // connection reset.
            if (n <= 0) {
                end = n == 0 ? 0 : errno;
                break;
            }
            out.append(buf, qsizetype(n));
        }
        if (ending)
            *ending = end;
        return out;
    }
    // The ephemeral port the kernel gave this client, used to find the server's matching socket;
    // the getsockname result is unchecked, so on failure the zeroed address gives 0.
    int localPort() const {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        return ntohs(addr.sin_port);
    }
};

// The server's end of the connection from the client's port (the server runs in-process).
int serverSideSocket(int serverPort, int clientPort) {
    // Lists this process's descriptors through Linux /proc; it finds the server's sockets only
    // because the server runs inside the test process.
    const QDir fds("/proc/self/fd");
    for (const QString& name : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // Each entry name is a descriptor number; descriptors that are not sockets fail
        // getsockname and are skipped.
        const int fd = name.toInt();
        sockaddr_in local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        // The listening socket has no peer, so getpeername fails and it is skipped; IPv6 sockets
        // fail the family check.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0 ||
            local.sin_family != AF_INET)
            continue;
        // Both ends are on loopback, so the server port plus the client port pick out one accepted
        // connection; the client's own socket has the two ports swapped and does not match.
        if (ntohs(local.sin_port) == serverPort && ntohs(peer.sin_port) == clientPort)
            return fd;
    }
    // No accepted socket matches, for example when the server has already closed it.
    return -1;
}
// How many connections the in-process server holds open.
int openConnections(int serverPort) {
    // Counts accepted sockets only: the listener has no peer, and client sockets in this process
    // have an ephemeral local port rather than serverPort.
    int n = 0;
    const QDir fds("/proc/self/fd");
    for (const QString& name : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const int fd = name.toInt();
        sockaddr_in local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0 &&
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0 &&
            local.sin_family == AF_INET && ntohs(local.sin_port) == serverPort)
            ++n;
    }
    return n;
}
} // namespace

// Each test function and each data row gets a fresh fixture from init(), so request logs and
// queued scripts never carry over from one test to the next.
class TstDevserverControl : public QObject {
    Q_OBJECT

    std::optional<ServerEnv> f;
    // Shared by the tests of this object and may reuse connections; tests that must see a starved
    // server make their own Http instead.
    Http http;

    // Valid only between init() and cleanup(), while f holds a value.
    QString api(const QString& action) const { return f->server.api(action); }
    QString control(const QString& route) const { return f->server.control(route); }
    // A body that is not a JSON object gives an empty object, so any lookup's toString() is empty
    // and never equals "0".
    QJsonObject json(const HttpReply& reply) const {
        return QJsonDocument::fromJson(reply.body).object();
    }

private slots:
    // Emplaces a new fixture before each test, so every test starts with an empty log and no
    // scripts.
    void init() { f.emplace(); }
    // Resets the fixture so the previous one is destroyed before the next init() emplaces another.
    void cleanup() { f.reset(); }

    void logsEveryRequestInOrder() {
        const HttpReply first =
            http.form(api(tokenAction), {{"deviceToken", "a+b 你好&="}, {"phonetype", "1"}});
        QCOMPARE(first.status, 200);

        // One text field and one 1234-byte file; the log records text parts under fields and file
        // parts only by name, filename and size.
        auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart text;
        text.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"jobNumber\"");
        text.setBody("jz1001");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"photo\"; filename=\"me.png\"");
        file.setBody(QByteArray(1234, 'x'));
        parts->append(text);
        parts->append(file);
        http.multipart(api("mem/upload_app.do"), parts);
        http.get(f->server.base() + "//images/ic_launcher_web.png");

        const QJsonArray log = f->server.requests();
        // Three entries: the multipart upload and the static GET are logged as well, not only the
        // form action.
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[0]["method"].toString(), "POST");
        QCOMPARE(log[0]["path"].toString(),
                 "/dravenholt//administration/console/device/deviceToken_app.do");
        QCOMPARE(log[0]["fields"].toObject(),
                 (QJsonObject{{"deviceToken", "a+b 你好&="}, {"phonetype", "1"}}));
        QCOMPARE(log[1]["fields"].toObject(), (QJsonObject{{"jobNumber", "jz1001"}}));
        QCOMPARE(
            log[1]["files"].toArray(),
            (QJsonArray{QJsonObject{{"name", "photo"}, {"filename", "me.png"}, {"size", 1234}}}));
        QCOMPARE(log[2]["method"].toString(), "GET");
        QCOMPARE(log[2]["path"].toString(), "/dravenholt//images/ic_launcher_web.png");
        // Filtering by action path leaves only the first request.
        QCOMPARE(f->server.requests(tokenAction).size(), 1);

        // The control route gives the same log and is not logged itself.
        const HttpReply viaHttp = http.get(control("/_dev/requests"));
        QCOMPARE(QJsonDocument::fromJson(viaHttp.body).array(), log);
        QCOMPARE(f->server.requests().size(), 3);
    }

    void resetForgetsRequestsAndScripts() {
        http.form(api(tokenAction), {{"deviceToken", "01ab"}});
        // Queued before the reset, so a reply of "scripted" afterwards would show the reset kept
        // it.
        f->server.script({{"path", tokenAction}, {"body", "scripted"}});
        const HttpReply reset = http.post(control("/_dev/reset"), {});
        QCOMPARE(reset.status, 200);
        QVERIFY(f->server.requests().isEmpty());
        const HttpReply real = http.form(api(tokenAction), {{"deviceToken", "01ab"}});
        // "0" comes from the real action; the scripted body is not JSON and would make json()
        // return an empty object.
        QCOMPARE(json(real)["status"].toString(), "0");
    }

    // Each row gives a script without its path, then the status, content type and body the client
    // must see.
    void scriptedReplies_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        const QByteArray page = "<html><body>Internal Server Error</body></html>";
        QTest::newRow("error page") << QJsonObject{{"http_status", 500},
                                                   {"body", QString(page)},
                                                   {"content_type", "text/html"}}
                                    << 500 << QByteArray("text/html") << page;
        QTest::newRow("not JSON") << QJsonObject{{"body", "status=0"},
                                                 {"content_type", "text/plain"}}
                                  << 200 << QByteArray("text/plain") << QByteArray("status=0");
        // Bytes that are not valid UTF-8 cannot travel in a JSON string, so the script carries
        // them base64-encoded; the reply keeps the default JSON content type anyway.
        const QByteArray latin1 = "{\"status\":\"0\",\"msg\":\"\xe9\xff\xfe\"}";
        QTest::newRow("not UTF-8") << QJsonObject{{"body_base64", QString(latin1.toBase64())}}
                                   << 200 << QByteArray("application/json;charset=UTF-8") << latin1;
        // Served verbatim even though its numeric status differs from the string "0" the real
        // action returns.
        QTest::newRow("numeric status") << QJsonObject{{"body", "{\"status\":0,\"data\":[]}"}}
                                        << 200 << QByteArray("application/json;charset=UTF-8")
                                        << QByteArray("{\"status\":0,\"data\":[]}");
    }
    void scriptedReplies() {
        QFETCH(QJsonObject, script);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // Every row targets the same action, so the path is added here rather than in each row.
        script.insert("path", tokenAction);
        f->server.script(script);
        const HttpReply scripted = http.form(api(tokenAction), {{"deviceToken", "01"}});
        QCOMPARE(scripted.status, status);
        QCOMPARE(scripted.contentType, contentType);
        QCOMPARE(scripted.body, body);
        // Answered once, then the action answers again.
        QCOMPARE(json(http.form(api(tokenAction), {{"deviceToken", "01"}}))["status"].toString(),
                 "0");
    }

    void scriptsAnswerInOrderForTheirTimes() {
        // Given over HTTP, by full path, for another action: it must not catch this one.
        const QString full = "/dravenholt//administration/console/" + tokenAction;
        QCOMPARE(
            http.post(control("/_dev/script"),
                      QJsonDocument(QJsonObject{{"path", full}, {"body", "first"}, {"times", 2}})
                          .toJson(),
                      "application/json")
                .status,
            200);
        // Scripts for one path queue in order: "first" answers twice, then "second" once.
        f->server.script({{"path", tokenAction}, {"body", "second"}});
        // A script for another action stays queued and never answers this one.
        f->server.script({{"path", "lunBoImages/geturl_app.do"}, {"body", "other"}});
        QStringList bodies;
        for (int i = 0; i < 4; ++i)
            bodies << http.form(api(tokenAction), {{"deviceToken", "01"}}).body;
        // Requests one and two take "first" (times 2), the third takes "second", and the fourth
        // finds the queue empty and reaches the real action.
        QCOMPARE(bodies.mid(0, 3), (QStringList{"first", "first", "second"}));
        QCOMPARE(QJsonDocument::fromJson(bodies[3].toUtf8())["status"].toString(), "0");
    }

    // Each row must be refused with 400: not JSON, no path, a status that is not a three-digit
    // HTTP code, times of 0, and base64 that cannot be decoded.
    void badScriptIsRefused_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("not JSON") << QByteArray("path=x");
        QTest::newRow("no path") << QByteArray(R"({"body":"x"})");
        QTest::newRow("bad status") << QByteArray(R"({"path":"a/b.do","http_status":42})");
        QTest::newRow("no times") << QByteArray(R"({"path":"a/b.do","times":0})");
        QTest::newRow("bad base64") << QByteArray(R"({"path":"a/b.do","body_base64":"%%%"})");
    }
    void badScriptIsRefused() {
        QFETCH(QByteArray, script);
        const HttpReply reply = http.post(control("/_dev/script"), script, "application/json");
        QCOMPARE(reply.status, 400);
        // The refusal carries a JSON object with a non-empty error message.
        QVERIFY(!json(reply)["error"].toString().isEmpty());
    }

    void delayedReply() {
        // The delay comes before the reply, so the elapsed time is at least 400 ms.
        f->server.script({{"path", tokenAction}, {"body", "late"}, {"delay_ms", 400}});
        QElapsedTimer timer;
        timer.start();
        const HttpReply reply = http.form(api(tokenAction), {{"deviceToken", "01"}});
        QVERIFY(timer.elapsed() >= 400);
        QCOMPARE(reply.body, QByteArray("late"));

        // A client whose time-out is shorter gives up.
        f->server.script({{"path", tokenAction}, {"delay_ms", 3000}});
        // The third argument is the client's time-out of 200 ms, far below the scripted 3000 ms,
        // so the client aborts and reports OperationCanceledError.
        const HttpReply timedOut = http.form(api(tokenAction), {{"deviceToken", "01"}}, 200);
        QCOMPARE(timedOut.error, QNetworkReply::OperationCanceledError);
    }

    void closedConnection() {
        // Qt's HTTP client sends a request once more when its connection ends before any reply,
        // so a Qt client sees the failure only when both attempts are dropped.
        f->server.script({{"path", tokenAction}, {"close", true}, {"times", 2}});
        const HttpReply dropped = http.form(api(tokenAction), {{"deviceToken", "01"}});
        QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(dropped.status, 0);
        QVERIFY(dropped.body.isEmpty());
        QCOMPARE(f->server.requests(tokenAction).size(), 2);
        // Both scripted closes are used up, so the real action answers again.
        QCOMPARE(json(http.form(api(tokenAction), {{"deviceToken", "01"}}))["status"].toString(),
                 "0");
    }

    void staticFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // The doubled slash as the application requests the share image.
        QTest::newRow("share image") << "//images/ic_launcher_web.png" << 200;
        QTest::newRow("launch image") << "/upload/launch/launch1.png" << 200;
        QTest::newRow("missing") << "/upload/none.png" << 404;
        // A path climbing out of the static root to the database must 404, and so must its
        // percent-encoded form below.
        QTest::newRow("database") << "/../news.sqlite" << 404;
        QTest::newRow("escaped parent") << "/%2e%2e/news.sqlite" << 404;
    }
    void staticFiles() {
        QFETCH(QString, path);
        QFETCH(int, status);
        const HttpReply reply = http.get(f->server.base() + path);
        QCOMPARE(reply.status, status);
        // Only successful rows are checked further: a PNG content type and a body that decodes as
        // an image.
        if (status == 200) {
            QCOMPARE(reply.contentType, QByteArray("image/png"));
            QVERIFY(!QImage::fromData(reply.body).isNull());
        }
    }

    // Requests a well-behaved client never sends: the status line each gets, whether the action
    // runs (as the request log shows) and with which field. A body past the limit, or of unknown
    // length, is refused before it is read, and the answer reaches the client however it sends
    // that body; its connection then ends without a reset.
    void malformedRequests_data() {
        // Appended after the action's path, for example "?deviceToken=%G1" to put a form in the
        // query.
        QTest::addColumn<QByteArray>("target"); // after the action's path
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("body");
        // Sends its headers and waits for "100 Continue"; else sends the whole body before it
        // reads anything (a long one blocks the client until the server has taken it).
        QTest::addColumn<bool>("awaitsContinue");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("field"); // the action's deviceToken; null: it does not run

        // Readable names for the awaitsContinue column.
        const bool atOnce = false, awaits = true;
        // One byte past kMaxBodyBytes, written as a decimal header value.
        const QByteArray pastLimit = QByteArray::number(DevServer::kMaxBodyBytes + 1);
        const QByteArray close = "Connection: close\r\n"; // the body is read: end it at once
        // Builds the length header for a body: "deviceToken=ab" gives "Content-Length: 14\r\n".
        const auto length = [](const QByteArray& body) {
            return "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        };
        // 1073741824 bytes are announced but only 16384 sent, so 413 must come from the header
        // alone.
        QTest::newRow("a gigabyte")
            << QByteArray() << QByteArray("Content-Length: 1073741824\r\n")
            << QByteArray(16384, 'a') << atOnce << QByteArray("413") << QString();
        // A value too large for any 64-bit integer must still give 413, not 400 or a wrapped
        // length.
        QTest::newRow("past any number")
            << QByteArray() << QByteArray("Content-Length: 99999999999999999999999\r\n")
            << QByteArray(16384, 'a') << atOnce << QByteArray("413") << QString();
        QTest::newRow("past the limit, sent whole")
            << QByteArray() << "Content-Length: " + pastLimit + "\r\n"
            << QByteArray(DevServer::kMaxBodyBytes + 1, 'a') << atOnce << QByteArray("413")
            << QString();
        QTest::newRow("past the limit, awaiting 100 Continue")
            << QByteArray() << "Content-Length: " + pastLimit + "\r\nExpect: 100-continue\r\n"
            << QByteArray() << awaits << QByteArray("413") << QString();
        // Chunked bodies get 411 whatever they hold; here the chunk size "e" is hex for 14, the
        // length of "deviceToken=ab".
        QTest::newRow("chunked, long")
            << QByteArray() << QByteArray("Transfer-Encoding: chunked\r\n")
            << QByteArray(16384, 'a') << atOnce << QByteArray("411") << QString();
        QTest::newRow("chunked") << QByteArray() << QByteArray("Transfer-Encoding: chunked\r\n")
                                 << QByteArray("e\r\ndeviceToken=ab\r\n0\r\n\r\n") << atOnce
                                 << QByteArray("411") << QString();
        QTest::newRow("chunked, awaiting 100 Continue")
            << QByteArray() << QByteArray("Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n")
            << QByteArray() << awaits << QByteArray("411") << QString();
        // Without Content-Length the server answers 411, whether a body follows or not.
        QTest::newRow("no length") << QByteArray() << QByteArray() << QByteArray("deviceToken=ab")
                                   << atOnce << QByteArray("411") << QString();
        QTest::newRow("no length, no body") << QByteArray() << QByteArray() << QByteArray()
                                            << atOnce << QByteArray("411") << QString();
        // Two differing lengths give 400 whichever comes first, so a larger later value is never
        // taken either.
        QTest::newRow("two lengths")
            << QByteArray() << QByteArray("Content-Length: 14\r\nContent-Length: 5\r\n")
            << QByteArray("deviceToken=ab") << atOnce << QByteArray("400") << QString();
        QTest::newRow("two lengths, the longer last")
            << QByteArray() << QByteArray("Content-Length: 14\r\nContent-Length: 100000\r\n")
            << QByteArray("deviceToken=ab") << atOnce << QByteArray("400") << QString();
        QTest::newRow("a length not a number")
            << QByteArray() << QByteArray("Content-Length: 14x\r\n") << QByteArray("deviceToken=ab")
            << atOnce << QByteArray("400") << QString();
        // Identical repeated lengths are accepted and the action runs with "ab".
        QTest::newRow("the same length twice")
            << QByteArray() << close + "Content-Length: 14\r\nContent-Length: 14\r\n"
            << QByteArray("deviceToken=ab") << atOnce << QByteArray("200") << QString("ab");
        // Each malformed form is tried once in the body and once in the query string, both
        // expecting 400.
        const QList<std::pair<const char*, QByteArray>> forms = {
            {"a bad escape", "deviceToken=%G1"},
            {"a percent sign escaped twice", "deviceToken=%%41"},
            {"a cut escape", "deviceToken=ab%4"},
            {"a field without a name", "deviceToken=ab&=deviceToken"},
        };
        for (const auto& [name, form] : forms) {
            QTest::addRow("%s in the body", name) << QByteArray() << close + length(form) << form
                                                  << atOnce << QByteArray("400") << QString();
            // Query rows send an empty body with Content-Length 0.
            QTest::addRow("%s in the query", name)
                << "?" + form << close + length({}) << QByteArray() << atOnce << QByteArray("400")
                << QString();
        }
        // %41 gives A, %2b a literal plus, a bare + a space, and the three escaped bytes form one
        // UTF-8 character, giving the expected value.
        QTest::newRow("good escapes")
            << QByteArray() << close + length("deviceToken=%41%2b+b%E4%BD%A0")
            << QByteArray("deviceToken=%41%2b+b%E4%BD%A0") << atOnce << QByteArray("200")
            << QString("A+ b你");
    }
    void malformedRequests() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, body);
        QFETCH(bool, awaitsContinue);
        QFETCH(QByteArray, status);
        QFETCH(QString, field);
        RawClient client(f->server.port());
        QVERIFY(client.fd >= 0);
        // Taken fully encoded from the action's URL, so the raw request line names the same path
        // the Qt client uses.
        const QByteArray path = QUrl(api(tokenAction)).path(QUrl::FullyEncoded).toLatin1();
        // The blank line ends the head; the row's headers sit between Host and Content-Type.
        const QByteArray head = "POST " + path + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                headers + "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
        // An awaiting client sends only the head, so the status line must arrive without any body
        // being sent.
        QVERIFY(client.send(awaitsContinue ? head : head + body));
        int ending = 0;
        // Allows up to 10 s of silence between bytes; ending records whether the server closed,
        // reset or went quiet.
        const QByteArray answer = client.receive(10000, 1 << 20, &ending);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status + " "), answer.left(100).constData());
        // The server ends the connection after its answer, gracefully.
        QVERIFY2(ending == 0, qPrintable(QStringLiteral("the answer ended with %1")
                                             .arg(ending < 0 ? "a time-out" : strerror(ending))));
        const QJsonArray log = f->server.requests(tokenAction);
        // A null field means the action must not run, so any logged request fails the row.
        QCOMPARE(log.size(), field.isNull() ? 0 : 1);
        if (!field.isNull())
            QCOMPARE(log[0]["fields"]["deviceToken"].toString(), field);
        // The server goes on answering.
        QCOMPARE(http.form(api(tokenAction), {{"deviceToken", "ab"}}).status, 200);
    }

    // Clients that trickle a header line every 2 s hold no worker for long: plain requests are
    // answered meanwhile.
    void slowClientsDoNotStarveTheWorkers() {
        const int port = f->server.port();
        std::atomic<bool> done{false};
        // Eight connections each send a request line and Host but never the blank line, then add
        // one header line per round.
        std::thread slow([port, &done] {
            std::vector<std::unique_ptr<RawClient>> clients;
            for (int i = 0; i < 8; ++i) {
                clients.push_back(std::make_unique<RawClient>(port));
                clients.back()->send("GET /dravenholt/ HTTP/1.1\r\nHost: 127.0.0.1\r\n");
            }
            // A round is 20 sleeps of 100 ms, about 2 s, so the thread notices done within about
            // 100 ms.
            for (int round = 0; round < 4 && !done; ++round) {
                for (int step = 0; step < 20 && !done; ++step)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                for (auto& c : clients)
                    c->send("X-Slow: " + QByteArray::number(round) + "\r\n");
            }
        });
        // Lets the slow clients connect before the plain requests start.
        QTest::qWait(300);
        bool allAnswered = true;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 6 && allAnswered; ++i) {
            // A fresh client each time, so that no kept connection hides a starved server.
            Http fresh;
            // Each plain request must succeed within 3 s; six of them 500 ms apart span at least
            // one trickled line.
            const HttpReply reply = fresh.form(api(tokenAction), {{"deviceToken", "ab"}}, 3000);
            allAnswered = reply.status == 200;
            QTest::qWait(500);
        }
        // The thread is joined before QVERIFY, so a failing check never leaves it running.
        done = true;
        slow.join();
        QVERIFY(allAnswered);
    }

    // Clients that trickle their headers or their body a byte at a time, or connect and say
    // nothing, hold no worker: plain requests are answered beside them, the trickling ones lose
    // their connection at the request's deadline, and the server never holds more connections
    // than its bound.
    void hostileClientsLeaveRoomForTheApplication_data() {
        QTest::addColumn<int>("trickling");
        QTest::addColumn<bool>("body"); // whole headers first, then the body trickles
        QTest::addColumn<int>("idle");
        // The "both" row combines 64 header tricklers with 500 idle connections.
        QTest::newRow("64 clients, a header byte every 0.5 s") << 64 << false << 0;
        QTest::newRow("64 clients, a body byte every 0.5 s") << 64 << true << 0;
        QTest::newRow("40 clients, a body byte every 0.5 s") << 40 << true << 0;
        QTest::newRow("500 idle connections") << 0 << false << 500;
        QTest::newRow("both") << 64 << false << 500;
    }
    void hostileClientsLeaveRoomForTheApplication() {
        QFETCH(int, trickling);
        QFETCH(bool, body);
        QFETCH(int, idle);
        const int port = f->server.port();
        // Connect and send nothing; they stay open until this function returns.
        std::vector<std::unique_ptr<RawClient>> silent;
        for (int i = 0; i < idle; ++i)
            silent.push_back(std::make_unique<RawClient>(port));
        std::atomic<bool> done{false};
        std::atomic<int> cutOff{0};
        std::thread slow([port, trickling, body, &done, &cutOff] {
            // What a client sends at once on connecting, and what it then trickles.
            const QByteArray head =
                body ? QByteArray("POST /dravenholt/ HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\n"
                                  "Content-Length: 4000\r\n\r\n")
                     : QByteArray();
            // The trickled bytes: the 4000-byte body, or a header line that never ends, since no
            // CRLF follows the 200 letters.
            const QByteArray request =
                body ? QByteArray(4000, 'a')
                     : "GET /dravenholt/ HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                           QByteArray("X-Slow: ").append(QByteArray(200, 'a'));
            // A reconnecting client sends the head again, so it resumes in the same state as a new
            // one.
            const auto newClient = [port, &head] {
                auto client = std::make_unique<RawClient>(port);
                if (!head.isEmpty())
                    client->send(head);
                return client;
            };
            std::vector<std::unique_ptr<RawClient>> clients;
            std::vector<qsizetype> sent(size_t(trickling), 0);
            for (int i = 0; i < trickling; ++i)
                clients.push_back(newClient());
            // One byte per client per pass, then 500 ms of sleep in 100 ms steps; at that rate a
            // 4000-byte body would take about 2000 s, so only the server's deadline ends a
            // trickler.
            while (!done) {
                for (size_t i = 0; i < clients.size(); ++i) {
                    // Wraps around the request, so a client never runs out of bytes to send.
                    const qsizetype at = sent[i] % request.size();
                    if (!clients[i]->send(request.mid(at, 1))) {
                        // Cut off: it comes back, as such a client does.
                        ++cutOff;
                        // The replaced unique_ptr closes the old socket before the new client
                        // takes its slot.
                        clients[i] = newClient();
                        sent[i] = 0;
                        continue;
                    }
                    ++sent[i];
                }
                for (int step = 0; step < 5 && !done; ++step)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        // The clients stop however the test ends.
        const auto stop = qScopeGuard([&] {
            done = true;
            slow.join();
        });
        int answered = 0;
        for (int i = 0; i < 4; ++i) {
            // A fresh client each time, so that no kept connection hides a starved server.
            Http fresh;
            // Counts successes rather than failing at once, so every iteration still checks the
            // connection bound.
            answered += fresh.form(api(tokenAction), {{"deviceToken", "ab"}}, 10000).status == 200;
            // The bound, and the one just accepted before the oldest gives way.
            QVERIFY(openConnections(port) <= int(DevServer::kMaxConnections) + 1);
        }
        // Waits up to 20 s for as many cut-offs in total as there are tricklers, not necessarily
        // one for each client.
        if (trickling > 0)
            QTRY_VERIFY_WITH_TIMEOUT(cutOff >= trickling, 20000);
        QCOMPARE(answered, 4);
        // Exactly the four plain requests reached the action.
        QCOMPARE(f->server.requests(tokenAction).size(), 4);
    }

    // Accepted connections send small answers at once, without waiting for an acknowledgement.
    void acceptedSocketsSendAtOnce() {
        RawClient client(f->server.port());
        QVERIFY(client.fd >= 0);
        // HTTP/1.1 without Connection: close keeps the connection open, so the server's socket
        // still exists when searched for.
        QVERIFY(client.send("GET /_dev/requests HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        // Reads only the 12 bytes of "HTTP/1.1 200"; the server has accepted and answered the
        // connection by then.
        QVERIFY(client.receive(2000, 12).startsWith("HTTP/1.1 200"));
        const int fd = serverSideSocket(f->server.port(), client.localPort());
        QVERIFY(fd >= 0);
        int on = 0;
        socklen_t len = sizeof on;
        // TCP_NODELAY set to 1 means Nagle's algorithm is off, so small writes leave without
        // waiting for an acknowledgement.
        QCOMPARE(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &len), 0);
        QCOMPARE(on, 1);
    }

    void executablePrintsItsBaseFirst() {
        QTemporaryDir data;
        QProcess process;
        // Port 0 lets the OS choose a free port, and the data directory is removed along with the
        // QTemporaryDir.
        process.start(DEVSERVER_EXE, {"--port", "0", "--data", data.path()});
        QVERIFY(process.waitForStarted());
        // The first complete line may take up to 20 s; it must be the base URL before any other
        // output.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 20000);
        const QString base = QString::fromUtf8(process.readLine()).trimmed();
        const QRegularExpression form("^http://127\\.0\\.0\\.1:(\\d+)/dravenholt$");
        QVERIFY2(form.match(base).hasMatch(), qPrintable(base));
        // The printed port is the one actually bound, never the 0 that was requested.
        QVERIFY(form.match(base).captured(1).toInt() > 0);

        // The doubled slash follows the base just as the application's requests do.
        const HttpReply reply =
            http.form(base + "//administration/console/lunBoImages/geturl_app.do", {});
        QCOMPARE(json(reply)["status"].toString(), "0");
        // imgUrl is relative to the base, and the executable must serve the image it names.
        QVERIFY(http.get(base + json(reply)["data"].toObject()["imgUrl"].toString()).status == 200);

        // On Unix terminate() sends SIGTERM; the test requires a normal exit with code 0, so the
        // executable must handle the signal rather than be killed by it.
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

// Runs every private slot in order with its data rows; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstDevserverControl)
#include "tst_devserver_control.moc"
