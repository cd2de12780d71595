/*
 * Checks the Weibo client's static entry points through a delegate that records every response:
 * app registration, which callback URLs handleOpenURL claims and how it parses them, the authorize
 * request handed to the system browser, debug logging, and profile fetching against a local test
 * server. Each test runs with a fresh TestEnv made in init and destroyed in cleanup. openUrls and
 * profileRequest are data-driven, so their bodies run once per row of the matching _data function.
 * Profile requests finish asynchronously, so those tests poll with QTRY_ macros until the callback
 * has run.
 */
#include "MiniServer.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Config.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/WeiboClient.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QtTest>
#include <memory>
#include <optional>

namespace {
// Keeps every response in arrival order, so a test can check both how many answers handleOpenURL
// gave and what each held.
struct Recorder : WeiboClientDelegate {
    QList<WeiboAuthorizeResponse> responses;
    void didReceiveWeiboResponse(const WeiboAuthorizeResponse& r) override { responses << r; }
};
} // namespace

class TestWeibo : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // With no key registered yet, a well-formed response URL is not claimed and the delegate hears
    // nothing; an empty key is refused, and the configured key registers and becomes appKey().
    void nothingHandledBeforeRegistration() {
        Recorder d;
        QVERIFY(
            !WeiboClient::handleOpenURL(QUrl("wb1000000001://response?uid=1&access_token=t"), &d));
        QVERIFY(d.responses.isEmpty());
        QVERIFY(!WeiboClient::registerApp(""));
        // The configured key must equal the literal key the later tests register and put in their
        // URLs.
        QVERIFY(WeiboClient::registerApp(Config::instance().string("sinaweibo/appKey")));
        QCOMPARE(WeiboClient::appKey(), QString("1000000001"));
    }

    void openUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("token");
        QTest::newRow("scheme, query")
            << "wb1000000001://response?uid=123&access_token=2.00abc&expires_in=3600" << true << 0
            << "123"
            << "2.00abc";
        // %2B in the token decodes to '+', so the token is reported after percent-decoding.
        QTest::newRow("scheme upper case, fragment")
            << "WB1000000001://response#uid=77&access_token=2.00x%2By" << true << 0 << "77"
            << "2.00x+y";
        QTest::newRow("redirect address")
            << "http://127.0.0.1/oauth/callback?uid=5&access_token=tok" << true << 0 << "5"
            << "tok";
        // A refusal is still claimed and answered, with status -1 and empty uid and token.
        QTest::newRow("redirect, denied")
            << "http://127.0.0.1/oauth/callback?error=access_denied" << true << -1 << ""
            << "";
        // A response without access_token is claimed with status -3, yet the uid it carried is
        // still reported.
        QTest::newRow("no token") << "wb1000000001://response?uid=1" << true << -3 << "1"
                                  << "";
        // From this row on nothing is claimed: another key, another path or host, or another
        // scheme gives false and no response.
        QTest::newRow("other app key")
            << "wb999://response?uid=1&access_token=t" << false << 0 << ""
            << "";
        QTest::newRow("not a response")
            << "wb1000000001://share?uid=1&access_token=t" << false << 0 << ""
            << "";
        QTest::newRow("other path")
            << "http://127.0.0.1/other?uid=1&access_token=t" << false << 0 << ""
            << "";
        QTest::newRow("other host")
            << "http://evil.example/oauth/callback?uid=1&access_token=t" << false << 0 << ""
            << "";
        QTest::newRow("qq") << "tencent100000001://qzapp?uid=1" << false << 0 << ""
                            << "";
    }
    void openUrls() {
        QFETCH(QString, url);
        QFETCH(bool, handled);
        QFETCH(int, status);
        QFETCH(QString, uid);
        QFETCH(QString, token);
        // Registered again for every row, so each row finds the same key in place.
        QVERIFY(WeiboClient::registerApp("1000000001"));
        Recorder d;
        QCOMPARE(WeiboClient::handleOpenURL(QUrl(url), &d), handled);
        // A claimed URL yields exactly one response, an unclaimed one none.
        QCOMPARE(d.responses.size(), handled ? 1 : 0);
        if (!handled)
            return;
        const WeiboAuthorizeResponse& r = d.responses.first();
        QCOMPARE(r.statusCode, status);
        QCOMPARE(r.userID, uid);
        QCOMPARE(r.accessToken, token);
        // userInfo keeps the remaining parameters, uid among them, but never the token.
        QVERIFY(!r.userInfo.contains("access_token"));
        QCOMPARE(r.userInfo.value("uid").toString(), uid);
    }

    // The state given to sendAuthorizeRequest travels in the URL handed to the system browser and
    // comes back decoded on the response.
    void authorisationCarriesItsStateThereAndBack() {
        QVERIFY(WeiboClient::registerApp("1000000001"));
        QList<QUrl> opened;
        // The handler records the URL instead of opening a browser; it is cleared straight after,
        // since it refers to this test's local list.
        SystemBrowser::setHandler([&](const QUrl& url) { opened << url; });
        const QUrl sent = WeiboClient::sendAuthorizeRequest("st+/1");
        SystemBrowser::setHandler({});
        QCOMPARE(opened, QList<QUrl>{sent});
        const QUrlQuery q(sent);
        // Read fully decoded so that '+' and '/' compare as they were sent.
        QCOMPARE(q.queryItemValue("state", QUrl::FullyDecoded), QString("st+/1"));
        QCOMPARE(q.queryItemValue("client_id"), QString("1000000001"));
        QCOMPARE(q.queryItemValue("redirect_uri", QUrl::FullyDecoded),
                 Config::instance().string("sinaweibo/redirectUri"));

        Recorder d;
        // %2B%2F encodes '+/', so the client must decode the state back to st+/1.
        QVERIFY(WeiboClient::handleOpenURL(
            QUrl("wb1000000001://response?uid=1&access_token=t&state=st%2B%2F1"), &d));
        QCOMPARE(d.responses.first().state, QString("st+/1"));
        // State is lifted into its own field rather than left among userInfo's entries.
        QVERIFY(!d.responses.first().userInfo.contains("state"));
    }

    // With debug mode on, handling a response must log something, yet no logged line may contain
    // the token.
    void debugLogsNeverHoldTheToken() {
        auto log = std::make_unique<LogCapture>();
        WeiboClient::enableDebugMode(true);
        QVERIFY(WeiboClient::registerApp("1000000001"));
        Recorder d;
        QVERIFY(WeiboClient::handleOpenURL(
            QUrl("wb1000000001://response?uid=42&access_token=SECRET-TOKEN-9"), &d));
        // Turned off before any check, so a failing QVERIFY, which returns early, cannot leave
        // debug mode on for later tests.
        WeiboClient::enableDebugMode(false);
        const QStringList messages = log->lines();
        log.reset();
        // An empty log would pass the loop below trivially, so at least one line is required.
        QVERIFY(!messages.isEmpty());
        for (const QString& m : messages)
            QVERIFY2(!m.contains("SECRET-TOKEN-9"), qPrintable(m));
    }

    // Each row is a content type and body for the server to return. The content type does not
    // decide the outcome: a JSON object sent as text/html still parses, while an error object,
    // non-JSON text or a JSON array all end in an error message.
    void profileRequest_data() {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("profile")
            << "application/json"
            << R"({"id":1234567,"name":"岚峰","gender":"f",)"
               R"("location":"北京 海淀区","profile_image_url":"http://h/a.jpg"})"
            << true;
        // A number in name must come out as the text 8, and a null gender as a null string.
        QTest::newRow("numbers become text")
            << "text/html"
            << R"({"name":8,"gender":null,"location":"上海"})" << true;
        QTest::newRow("weibo error") << "application/json"
                                     << R"({"error":"expired_token","error_code":21327})" << false;
        QTest::newRow("not json") << "text/html"
                                  << "<html>502</html>" << false;
        QTest::newRow("array") << "application/json"
                               << "[1,2]" << false;
    }
    void profileRequest() {
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        // The profile URL is pointed at the local server's /typed path with the row's content type
        // and body as query items; the body is percent-encoded first so its JSON punctuation and
        // Chinese text stay one query value.
        MiniServer server;
        QUrlQuery q;
        q.addQueryItem("ct", contentType);
        q.addQueryItem("body", QString::fromLatin1(QUrl::toPercentEncoding(body)));
        Config::instance().set("sinaweibo/profileUrl",
                               server.url("/typed?" + q.toString(QUrl::FullyEncoded)));
        // Stays empty until the callback runs; this test object is the callback's context.
        std::optional<std::pair<WeiboUser, QString>> result;
        WeiboClient::requestForUserProfile(
            "1234567", "2.00a+b", this,
            [&](const WeiboUser& u, const QString& e) { result = std::make_pair(u, e); });
        // The request is asynchronous, so the event loop turns until the callback has filled
        // result.
        QTRY_VERIFY(result.has_value());
        // The client sends uid and access_token as parameters, and the '+' in 2.00a+b must reach
        // the server as '+', not as a space.
        const auto params = server.requests().front().params;
        QCOMPARE(QString::fromStdString(params.find("uid")->second), QString("1234567"));
        QCOMPARE(QString::fromStdString(params.find("access_token")->second), QString("2.00a+b"));
        const auto& [user, error] = *result;
        // An empty error string means success.
        QCOMPARE(error.isEmpty(), ok);
        if (!ok)
            return;
        // raw holds the whole decoded object, so fields without a typed member, such as id, are
        // kept too.
        const QVariantMap expected = QJsonDocument::fromJson(body.toUtf8()).toVariant().toMap();
        QCOMPARE(user.raw, expected);
        // Only two rows succeed, so the else branch is the numbers become text row.
        if (QTest::currentDataTag() == QLatin1String("profile")) {
            QCOMPARE(user.name, QString("岚峰"));
            QCOMPARE(user.gender, QString("f"));
            QCOMPARE(user.location, QString("北京 海淀区"));
            QCOMPARE(user.profileImageUrl, QString("http://h/a.jpg"));
        } else {
            QCOMPARE(user.name, QString("8"));
            // A JSON null and an absent key both give null strings, not empty ones.
            QVERIFY(user.gender.isNull());
            QVERIFY(user.profileImageUrl.isNull());
        }
    }

    // Destroying the context before the reply arrives must stop the callback, though the request
    // itself still reaches the server.
    void lateProfileIsDropped() {
        MiniServer server;
        Config::instance().set("sinaweibo/profileUrl", server.url("/echo"));
        auto context = std::make_unique<QObject>();
        bool called = false;
        WeiboClient::requestForUserProfile(
            "1", "t", context.get(), [&](const WeiboUser&, const QString&) { called = true; });
        context.reset();
        QTRY_VERIFY(!server.requests().empty());
        // Waiting until no request is active makes sure the reply has been handled before called
        // is checked; checking as soon as the server saw the request could pass too early.
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        QVERIFY(!called);
    }
};

// No widgets are made here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestWeibo)
#include "tst_weibo.moc"
