// The local news server's control routes, scripted faults and executable.
#include "support/Http.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString tokenAction = "device/deviceToken_app.do";
}

class TstDevserverControl : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TestServer> server;
    Http http;

    QString api(const QString& action) const { return server->api(action); }
    QString control(const QString& route) const { return server->control(route); }
    QJsonObject json(const HttpReply& reply) const {
        return QJsonDocument::fromJson(reply.body).object();
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        server = std::make_unique<TestServer>();
    }
    void cleanup() {
        server.reset();
        env.reset();
    }

    void logsEveryRequestInOrder() {
        const HttpReply first =
            http.form(api(tokenAction), {{"deviceToken", "a+b 你好&="}, {"phonetype", "1"}});
        QCOMPARE(first.status, 200);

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
        http.get(server->base() + "//images/ic_launcher_web.png");

        const QJsonArray log = server->requests();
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
        QCOMPARE(server->requests(tokenAction).size(), 1);

        // The control route gives the same log and is not logged itself.
        const HttpReply viaHttp = http.get(control("/_dev/requests"));
        QCOMPARE(QJsonDocument::fromJson(viaHttp.body).array(), log);
        QCOMPARE(server->requests().size(), 3);
    }

    void resetForgetsRequestsAndScripts() {
        http.form(api(tokenAction), {{"deviceToken", "01ab"}});
        server->script({{"path", tokenAction}, {"body", "scripted"}});
        const HttpReply reset = http.post(control("/_dev/reset"), {});
        QCOMPARE(reset.status, 200);
        QVERIFY(server->requests().isEmpty());
        const HttpReply real = http.form(api(tokenAction), {{"deviceToken", "01ab"}});
        QCOMPARE(json(real)["status"].toString(), "0");
    }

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
        const QByteArray latin1 = "{\"status\":\"0\",\"msg\":\"\xe9\xff\xfe\"}";
        QTest::newRow("not UTF-8") << QJsonObject{{"body_base64", QString(latin1.toBase64())}}
                                   << 200 << QByteArray("application/json;charset=UTF-8") << latin1;
        QTest::newRow("numeric status") << QJsonObject{{"body", "{\"status\":0,\"data\":[]}"}}
                                        << 200 << QByteArray("application/json;charset=UTF-8")
                                        << QByteArray("{\"status\":0,\"data\":[]}");
    }
    void scriptedReplies() {
        QFETCH(QJsonObject, script);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        script.insert("path", tokenAction);
        server->script(script);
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
        server->script({{"path", tokenAction}, {"body", "second"}});
        server->script({{"path", "lunBoImages/geturl_app.do"}, {"body", "other"}});
        QStringList bodies;
        for (int i = 0; i < 4; ++i)
            bodies << http.form(api(tokenAction), {{"deviceToken", "01"}}).body;
        QCOMPARE(bodies.mid(0, 3), (QStringList{"first", "first", "second"}));
        QCOMPARE(QJsonDocument::fromJson(bodies[3].toUtf8())["status"].toString(), "0");
    }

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
        QVERIFY(!json(reply)["error"].toString().isEmpty());
    }

    void delayedReply() {
        server->script({{"path", tokenAction}, {"body", "late"}, {"delay_ms", 400}});
        QElapsedTimer timer;
        timer.start();
        const HttpReply reply = http.form(api(tokenAction), {{"deviceToken", "01"}});
        QVERIFY(timer.elapsed() >= 400);
        QCOMPARE(reply.body, QByteArray("late"));

        // A client whose time-out is shorter gives up.
        server->script({{"path", tokenAction}, {"delay_ms", 3000}});
        const HttpReply timedOut = http.form(api(tokenAction), {{"deviceToken", "01"}}, 200);
        QCOMPARE(timedOut.error, QNetworkReply::OperationCanceledError);
    }

    void closedConnection() {
        // Qt's HTTP client sends a request once more when its connection ends before any reply,
        // so a Qt client sees the failure only when both attempts are dropped.
        server->script({{"path", tokenAction}, {"close", true}, {"times", 2}});
        const HttpReply dropped = http.form(api(tokenAction), {{"deviceToken", "01"}});
        QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(dropped.status, 0);
        QVERIFY(dropped.body.isEmpty());
        QCOMPARE(server->requests(tokenAction).size(), 2);
        QCOMPARE(json(http.form(api(tokenAction), {{"deviceToken", "01"}}))["status"].toString(),
                 "0");
    }

    void staticFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("share image") << "//images/ic_launcher_web.png" << 200;
        QTest::newRow("launch image") << "/upload/launch/launch1.png" << 200;
        QTest::newRow("missing") << "/upload/none.png" << 404;
        QTest::newRow("database") << "/../news.sqlite" << 404;
        QTest::newRow("escaped parent") << "/%2e%2e/news.sqlite" << 404;
    }
    void staticFiles() {
        QFETCH(QString, path);
        QFETCH(int, status);
        const HttpReply reply = http.get(server->base() + path);
        QCOMPARE(reply.status, status);
        if (status == 200) {
            QCOMPARE(reply.contentType, QByteArray("image/png"));
            QVERIFY(!QImage::fromData(reply.body).isNull());
        }
    }

    void executablePrintsItsBaseFirst() {
        QTemporaryDir data;
        QProcess process;
        process.start(DEVSERVER_EXE, {"--port", "0", "--data", data.path()});
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 20000);
        const QString base = QString::fromUtf8(process.readLine()).trimmed();
        const QRegularExpression form("^http://127\\.0\\.0\\.1:(\\d+)/dravenholt$");
        QVERIFY2(form.match(base).hasMatch(), qPrintable(base));
        QVERIFY(form.match(base).captured(1).toInt() > 0);

        const HttpReply reply =
            http.form(base + "//administration/console/lunBoImages/geturl_app.do", {});
        QCOMPARE(json(reply)["status"].toString(), "0");
        QVERIFY(http.get(base + json(reply)["data"].toObject()["imgUrl"].toString()).status == 200);

        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_MAIN(TstDevserverControl)
#include "tst_devserver_control.moc"
