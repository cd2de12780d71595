/*
 * Tests for FormClient and SyncFetch against a local MiniServer. Each test posts to a server path
 * and waits for the single completion, then checks the reply's ok flag, status, error text, raw
 * bytes or parsed JSON against what the server saw or was told to send. The typed() helper builds
 * a /typed address whose query sets the reply's content type, body and status, so one server
 * covers every reply shape. Every test starts with a fresh TestEnv and server. Each test must
 * leave no completion run inside post() and no request still counted by ActivityMonitor.
 */
#include "MiniServer.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/FormClient.h"
#include "platform/services/SyncFetch.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QtTest>
#include <memory>
#include <optional>

class TestFormClient : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Recreated in init() for each test, so the list of recorded requests never carries over
    // between rows.
    std::unique_ptr<MiniServer> server;
    // Set when a completion arrives before post() returns; cleanup() fails the test on it, because
    // callers may rely on the callback running later.
    bool answeredInsideCall = false;

    // Posts and waits for the completion.
    FormReply postAndWait(const QString& url, const QVariantMap& fields, FormClient::ReplyKind kind,
                          int timeoutMs = 5000) {
        // The client lives only for this call. The wait below keeps it alive until the reply
        // lands.
        FormClient client;
        // Stays empty until the completion fills it. Checking it right after post() shows whether
        // the callback ran synchronously.
        std::optional<FormReply> reply;
        client.post(
            QUrl(url), fields, kind, this, [&](const FormReply& r) { reply = r; }, timeoutMs);
        if (reply)
            answeredInsideCall = true;
        // The outer wait of 10 s does not depend on timeoutMs, so a client-side timeout such as
        // 300 ms still ends well inside it. If nothing arrives, a default FormReply is returned.
        if (!QTest::qWaitFor([&] { return reply.has_value(); }, 10000))
            return {};
        return *reply;
    }

    // Builds "/typed?ct=...&body=...&status=..." for the server. Each value is percent-encoded
    // first, so a ';', '&' or '=' inside a content type or body cannot split the query.
    static QString typed(const QString& ct, const QString& body, int status = 200) {
        QUrlQuery q;
        q.addQueryItem("ct", QString::fromLatin1(QUrl::toPercentEncoding(ct)));
        q.addQueryItem("body", QString::fromLatin1(QUrl::toPercentEncoding(body)));
        q.addQueryItem("status", QString::number(status));
        return "/typed?" + q.toString(QUrl::FullyEncoded);
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        server = std::make_unique<MiniServer>();
        answeredInsideCall = false;
    }
    // Each test is checked for a synchronous completion first. The server and environment are then
    // torn down, and the test waits until every request counted by ActivityMonitor has finished.
    void cleanup() {
        QVERIFY2(!answeredInsideCall, "completions come after the call returns");
        server.reset();
        env.reset();
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
    }

    // Values with '+', URL-reserved characters, non-ASCII text, a non-string and an empty string
    // must each reach the server as the same text. For example, a '+' that arrived as a space
    // would show broken form encoding.
    void formValuesArriveAsSent_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("arrives");
        QTest::newRow("plus") << QVariant("a+b c") << "a+b c";
        QTest::newRow("reserved") << QVariant("&=?/#%") << "&=?/#%";
        QTest::newRow("chinese") << QVariant("岚峰汽车报") << "岚峰汽车报";
        QTest::newRow("number") << QVariant(123) << "123";
        QTest::newRow("empty") << QVariant("") << "";
    }
    void formValuesArriveAsSent() {
        QFETCH(QVariant, value);
        QFETCH(QString, arrives);
        const FormReply r = postAndWait(
            server->url("/echo"), {{"deviceToken", value}, {"phonetype", "1"}}, FormClient::Raw);
        QVERIFY2(r.ok, qPrintable(r.error));
        const auto reqs = server->requests();
        QCOMPARE(reqs.size(), size_t(1));
        const auto& params = reqs.front().params;
        QCOMPARE(QString::fromStdString(params.find("deviceToken")->second), arrives);
        QCOMPARE(QString::fromStdString(params.find("phonetype")->second), QString("1"));
        // The /echo path answers with the request body, so in Raw mode the reply bytes must equal
        // what the server received.
        QCOMPARE(r.data, QByteArray(reqs.front().body.c_str()));
    }

    // Json mode accepts a JSON body under several JSON-like or HTML content types, including one
    // with a charset parameter. It refuses text/plain, a non-JSON body, an empty body and any
    // error status, even when that status carries valid JSON.
    void jsonReplies_data() {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        const QString json = R"({"status":0,"data":{"imgUrl":"/images/a.png"}})";
        QTest::newRow("application/json") << "application/json" << json << 200 << true;
        QTest::newRow("text/json") << "text/json" << json << 200 << true;
        QTest::newRow("text/javascript") << "text/javascript" << json << 200 << true;
        QTest::newRow("text/html charset") << "text/html; charset=UTF-8" << json << 200 << true;
        QTest::newRow("text/plain refused") << "text/plain" << json << 200 << false;
        QTest::newRow("not json") << "application/json"
                                  << "<html>error</html>" << 200 << false;
        QTest::newRow("empty body") << "application/json"
                                    << "" << 200 << false;
        QTest::newRow("error status") << "application/json" << json << 500 << false;
    }
    void jsonReplies() {
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(bool, ok);
        const FormReply r =
            postAndWait(server->url(typed(contentType, body, status)), {}, FormClient::Json);
        QCOMPARE(r.ok, ok);
        // The HTTP status is reported whether the reply is accepted or refused.
        QCOMPARE(r.httpStatus, status);
        if (ok) {
            QCOMPARE(r.json.toMap().value("data").toMap().value("imgUrl").toString(),
                     QString("/images/a.png"));
        } else {
            QVERIFY(!r.error.isEmpty());
            // A refused reply carries an error message and no parsed value.
            QVERIFY(!r.json.isValid());
        }
    }

    // In Raw mode the content type is not checked and nothing is parsed. The bytes come back
    // untouched.
    void rawRepliesKeepBytes() {
        const FormReply r =
            postAndWait(server->url(typed("text/plain", "not json at all")), {}, FormClient::Raw);
        QVERIFY(r.ok);
        QCOMPARE(r.data, QByteArray("not json at all"));
        QVERIFY(!r.json.isValid());
    }

    // "SLOW" is a marker row. The server's address is only known after init(), so the test body
    // swaps it for the server's /slow path.
    void failuresReported_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("timeout") << "SLOW";
        // Nothing listens on port 1 of the loopback address, so the connection is refused.
        QTest::newRow("refused") << "http://127.0.0.1:1/x";
        QTest::newRow("file scheme") << "file:///etc/passwd";
        QTest::newRow("no address") << "";
    }
    void failuresReported() {
        QFETCH(QString, url);
        if (url == "SLOW")
            url = server->url("/slow");
        QElapsedTimer clock;
        clock.start();
        // A 300 ms client timeout. The elapsed-time check below proves that the timeout, and not
        // the 10 s outer wait, ended the slow case.
        const FormReply r = postAndWait(url, {}, FormClient::Raw, 300);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(r.data.isEmpty());
        QVERIFY(clock.elapsed() < 5000);
    }

    void noCompletionOnceContextIsGone() {
        FormClient client;
        auto context = std::make_unique<QObject>();
        bool called = false;
        client.post(QUrl(server->url("/echo")), {{"a", "1"}}, FormClient::Raw, context.get(),
                    [&](const FormReply&) { called = true; });
        // The request is counted as soon as post() returns, before any network activity.
        QCOMPARE(ActivityMonitor::requests(), 1);
        context.reset();
        // Waits until the server has really received the request and the count has dropped back to
        // zero. The reply did finish, yet the callback for the destroyed context must not run.
        QTRY_VERIFY(!server->requests().empty());
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        QVERIFY(!called);
    }

    // SyncFetch::post blocks and returns the reply. Any content type, here image/png, comes back
    // as raw bytes.
    void syncFetch() {
        const FormReply r = SyncFetch::post(QUrl(server->url(typed("image/png", "PNGDATA"))), 1000);
        QVERIFY(r.ok);
        QCOMPARE(r.data, QByteArray("PNGDATA"));

        QElapsedTimer clock;
        clock.start();
        // With a 300 ms limit the slow path must fail well before 3 s.
        const FormReply slow = SyncFetch::post(QUrl(server->url("/slow")), 300);
        QVERIFY(!slow.ok);
        QVERIFY(clock.elapsed() < 3000);
        // An ftp address is refused rather than fetched.
        QVERIFY(!SyncFetch::post(QUrl("ftp://127.0.0.1/a.png"), 1000).ok);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFormClient)
#include "tst_form_client.moc"
