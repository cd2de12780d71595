/*
 * Drives the application's Weibo sign-in return from end to end. Each test starts the app at its
 * home screen against the fixture's scripted local server and asks the delegate to begin an
 * authorisation. It then captures the address handed to the system browser and feeds a callback
 * URL back in through the automation channel. Checks cover what lands in user defaults, the secure
 * store and the sign-in request, whether the window's root is replaced, and which toasts appear.
 * init and cleanup give every test a fresh fixture, keyring and log capture, and cleanup fails the
 * test if the captured log holds the token.
 */
#include "app/AppDelegate.h"
#include "app/AppScreens.h"
#include "core/store/SettingsKeys.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/automation/AutomationServer.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/services/Config.h"
#include "platform/services/Paths.h"
#include "platform/services/SecureStore.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"
#include "support/Files.h"
#include "support/Keyring.h"
#include "support/LogCapture.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/Toasts.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

namespace {
// Sign-in endpoint; the tests count and inspect the requests recorded under this path.
const QString kSignIn = QStringLiteral("/dravenholt/administration/externalmem/log_app.do");
// Profile endpoint; init points the app's configured profile URL at this path on the fixture
// server, so the profile fetch is answered by the script.
const QString kProfile = QStringLiteral("/weibo/users/show.json");
const QString kUid = QStringLiteral("2710000001");
const QString kToken = QStringLiteral("2.00sinaWeiboTokenForLanfeng01");

// Builds a callback URL of the form "wb" + configured app key + "://response?" with uid,
// access_token and expires_in. The state item is added only when state is non-null, so passing
// QString() leaves it out entirely, which the "no state" row relies on; an empty but non-null
// string would still add "state=".
QString response(const QString& state, const QString& uid = kUid, const QString& token = kToken) {
    QUrlQuery q;
    q.addQueryItem("uid", uid);
    q.addQueryItem("access_token", QString::fromLatin1(QUrl::toPercentEncoding(token)));
    q.addQueryItem("expires_in", "157679999");
    if (!state.isNull())
        q.addQueryItem("state", state);
    return "wb" + Config::instance().string("sinaweibo/appKey") + "://response?" +
           q.toString(QUrl::FullyEncoded);
}
} // namespace

// Each test owns a fresh fixture, delegate and automation server; the browser handler and the
// opened list persist across tests and are cleared by authorize.
class TestWeiboReturn : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Created in init with the token registered as secret, so leaked() in cleanup reports any
    // logging of it.
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<AppDelegate> delegate;
    // Receives JSON commands as a script would; openUrl sends "open_url" through it.
    std::unique_ptr<AutomationServer> automation;
    QList<QUrl> opened;                            // what went to the browser
    std::unique_ptr<Toasts::ToastRecorder> toasts; // from each test's start

    Window* window() const { return delegate->window(); }

    // The application at home, as after a later run's start.
    void startAtHome() {
        // Marks the first-run guide as already shown, so launch lands on the home screen.
        UserDefaults::standard().set("FirstGuideShow", true);
        // Gives the home screen's image request a fixed answer, so its load finishes against the
        // fixture server.
        f->server->script({{"path", "lunBoImages/geturl_app.do"}, {"body", R"({"status":"1"})"}});
        delegate = std::make_unique<AppDelegate>();
        QVERIFY(delegate->didFinishLaunchingWithOptions());
        // Waits until the visible controller is the home sort screen before the test goes on.
        QTRY_VERIFY(qobject_cast<QXBaseSortViewController*>(window()->visibleViewController()));
        // The home screen's own first loads are done before a step is watched.
        QVERIFY(f->settle());
    }

    // An authorisation started by the application; its state, read from the address it opened.
    QString authorize() {
        // Cleared so only the address opened by this call is counted.
        opened.clear();
        const QString state = delegate->authorizeWithWeibo();
        // Anything other than exactly one browser address, or a state or client_id that does not
        // match, yields an empty string; callers treat that as a failed authorisation.
        if (opened.size() != 1)
            return {};
        const QUrlQuery q(opened.first());
        if (q.queryItemValue("state") != state ||
            q.queryItemValue("client_id") != Config::instance().string("sinaweibo/appKey"))
            return {};
        return state;
    }

    // Through the automation channel, as a script would.
    void openUrl(const QString& url) {
        bool ok = false;
        // ok is checked right after handle returns, so the answer callback must run before then or
        // the verify fails.
        automation->handle(QJsonDocument(QJsonObject{{"cmd", "open_url"}, {"url", url}})
                               .toJson(QJsonDocument::Compact),
                           [&](const QJsonObject& answer) { ok = answer.value("ok").toBool(); });
        QVERIFY(ok);
    }

private slots:
    // Screens are defined and the browser handler installed once for the whole run; the handler
    // only appends to opened.
    void initTestCase() {
        AppScreens::defineAll();
        SystemBrowser::setHandler([this](const QUrl& url) { opened << url; });
    }
    void cleanupTestCase() { SystemBrowser::setHandler({}); }

    // The fixture comes first because the profile URL needs its server port; the log capture
    // starts last and registers the token as a secret.
    void init() {
        f = std::make_unique<ScreenFixture>();
        Config::instance().set(
            "sinaweibo/profileUrl",
            QString("http://127.0.0.1:%1%2").arg(f->server->port()).arg(kProfile));
        automation = std::make_unique<AutomationServer>();
        cleanKeyring();
        toasts = std::make_unique<Toasts::ToastRecorder>();
        log = std::make_unique<LogCapture>();
        log->keepSecret(kToken);
    }
    // Whether the return was answered, refused or ignored, the token never reached the log.
    void cleanup() {
        // The recorder, automation server and delegate go before the log is read, so anything they
        // log while shutting down is checked too.
        toasts.reset();
        automation.reset();
        delegate.reset();
        cleanKeyring();
        const QString leaked = log->leaked();
        log.reset();
        f.reset();
        // Verified only after every member is reset, so a leak still leaves teardown complete for
        // the next test.
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
    }

    void answeredAuthorisationSignsIn() {
        startAtHome();
        auto* oldRoot = window()->rootViewController();
        const QString state = authorize();
        // The issued state is 32 characters long.
        QCOMPARE(state.size(), 32);
        openUrl(response(state));

        UserDefaults& d = UserDefaults::standard();
        // Polled because sign-in completes asynchronously; jobNumber is the reply's uid with a
        // "wb" prefix.
        QTRY_COMPARE(d.string("jobNumber"), QString("wb2710000001")); // the reply's uid
        QCOMPARE(d.string("TPuserID"), kUid);
        QCOMPARE(d.string("TPnickname"), QString("岚峰车迷"));
        QCOMPARE(d.string("TPgender"), QString("男"));
        QCOMPARE(d.string("TPprovince"), QString("北京"));
        QCOMPARE(d.string("TPcity"), QString("海淀区"));
        QCOMPARE(d.string("country"), QString("中国"));
        QCOMPARE(d.string("memberLevel"), QString("1"));
        QCOMPARE(d.string("nickname"), QString("岚峰车迷"));
        QVERIFY(!d.string("id").isEmpty());
        QVERIFY(isSignedIn());
        // The token is held in the secure store and kept out of user defaults.
        QCOMPARE(SecureStore().get("TPaccessToken"), kToken);
        QVERIFY(!d.contains("TPaccessToken"));

        // Exactly one sign-in request, carrying the uid plus province and gender taken from the
        // profile.
        const QJsonArray sent = f->server->requests(kSignIn);
        QCOMPARE(sent.size(), 1);
        const QVariantMap fields = sent[0]["fields"].toObject().toVariantMap();
        QCOMPARE(fields.value("uid").toString(), kUid);
        QCOMPARE(fields.value("province").toString(), QString("北京"));
        QCOMPARE(fields.value("gender").toString(), QString("男"));

        // A new home stack, and the welcome.
        QTRY_VERIFY(window()->rootViewController() != oldRoot);
        QTRY_VERIFY(qobject_cast<QXBaseSortViewController*>(window()->visibleViewController()));
        QTRY_VERIFY2(toasts->messages().contains("登陆成功！"),
                     qPrintable(toasts->messages().join(',')));

        // Neither the token nor the response's user info reach a log or a plain file.
        const QString logged = log->text();
        // The reply is logged under "returnData", but neither the token nor the expires_in value
        // appears.
        QVERIFY(logged.contains("returnData"));
        QVERIFY(!logged.contains(kToken));
        QVERIFY(!logged.contains("157679999"));
        QVERIFY(!anyFileHolds(Paths::documentsPath(), kToken));
        // Flushed so the settings file on disk is current before it is scanned.
        d.synchronize();
        QVERIFY(!anyFileHolds(QFileInfo(Paths::settingsFile()).path(), kToken));

        // The answer counts once: the same URL again sends nothing.
        QVERIFY(f->settle());
        // Watch starts only after settling, so replaying the same URL must produce no events at
        // all.
        const ScreenFixture::Watch watch = f->watch();
        openUrl(response(state));
        QCOMPARE(watch.happened(), QStringList());
        // The profile was fetched only once, by the first answer.
        QCOMPARE(f->server->requests(kProfile).size(), 1);
    }

    // started says whether authorize runs first; each row should end with nothing fetched or
    // stored.
    void urlsThatAnswerNothingOfOursAreIgnored_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("url"); // "%STATE%" stands for the state issued
        // A well-formed response while no authorisation was issued.
        QTest::newRow("nothing started") << false << response("deadbeef");
        QTest::newRow("no state") << true << response(QString());
        // A 32-character state that was never issued.
        QTest::newRow("forged state") << true << response("0123456789abcdef0123456789abcdef");
        QTest::newRow("cancelled") << true
                                   << "http://127.0.0.1/oauth/callback?error=access_denied"
                                      "&error_code=21330&state=%STATE%";
        QTest::newRow("no token") << true << "wb1000000001://response?uid=2710000001&state=%STATE%";
        QTest::newRow("other application") << true << "tencent100000001://qzapp?state=%STATE%";
    }
    void urlsThatAnswerNothingOfOursAreIgnored() {
        QFETCH(bool, started);
        QFETCH(QString, url);
        startAtHome();
        auto* root = window()->rootViewController();
        const QString state = started ? authorize() : QString();
        // When started, authorize must have produced a state.
        QVERIFY(!started || !state.isEmpty());
        openUrl(QString(url).replace("%STATE%", state));
        QVERIFY(f->settle());
        // Neither the profile nor sign-in was requested, no identity keys or token were stored,
        // and the root is unchanged.
        QVERIFY(f->server->requests(kProfile).isEmpty());
        QVERIFY(f->server->requests(kSignIn).isEmpty());
        UserDefaults& d = UserDefaults::standard();
        for (const char* key : {"jobNumber", "TPuserID", "TPnickname"})
            QVERIFY2(!d.contains(key), key);
        QVERIFY(SecureStore().get("TPaccessToken").isNull());
        QCOMPARE(window()->rootViewController(), root);
    }

    // Expected mapping, as the rows show: gender "f" gives 女, "m" gives 男 and "n" stays "n". A
    // location with one blank, such as "广东 深圳", splits into province 广东 and city 深圳. No blank
    // ("海外") or two blanks ("江苏 南京 鼓楼") gives 其他 for both.
    void profileIsStoredAndSent_data() {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("wantGender");
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::newRow("f, province and city") << "f"
                                              << "广东 深圳"
                                              << "女"
                                              << "广东"
                                              << "深圳";
        QTest::newRow("n, no blank") << "n"
                                     << "海外"
                                     << "n"
                                     << "其他"
                                     << "其他";
        QTest::newRow("m, two blanks") << "m"
                                       << "江苏 南京 鼓楼"
                                       << "男"
                                       << "其他"
                                       << "其他";
    }
    void profileIsStoredAndSent() {
        QFETCH(QString, gender);
        QFETCH(QString, location);
        QFETCH(QString, wantGender);
        QFETCH(QString, province);
        QFETCH(QString, city);
        const QJsonObject profile{{"name", "车友"},
                                  {"gender", gender},
                                  {"location", location},
                                  {"profile_image_url", "http://127.0.0.1/a.png"}};
        // Scripted before start so the profile fetch after the callback gets this body.
        f->server->script({{"path", kProfile},
                           {"body", QString(QJsonDocument(profile).toJson())},
                           {"content_type", "application/json"}});
        startAtHome();
        openUrl(response(authorize()));
        UserDefaults& d = UserDefaults::standard();
        QTRY_VERIFY(d.contains("jobNumber"));
        QCOMPARE(d.string("TPgender"), wantGender);
        QCOMPARE(d.string("TPprovince"), province);
        QCOMPARE(d.string("TPcity"), city);
        // The profile image URL is stored as given.
        QCOMPARE(d.string("TPfigureURL"), QString("http://127.0.0.1/a.png"));
        const QJsonArray sent = f->server->requests(kSignIn);
        QCOMPARE(sent.size(), 1);
        const QVariantMap fields = sent[0]["fields"].toObject().toVariantMap();
        QCOMPARE(fields.value("gender").toString(), wantGender);
        QCOMPARE(fields.value("province").toString(), province);
        QCOMPARE(fields.value("city").toString(), city);
        QCOMPARE(fields.value("nickname").toString(), QString("车友"));
    }

    // Rows script the sign-in reply. Only "state 1" expects no toast; every other row, including a
    // state of 0 whose data is a plain string, expects the failure toast.
    void refusedOrFailedSignIn_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast"); // "" for none
        QTest::newRow("state 1") << QJsonObject{{"body", R"({"state":"1","msg":"no"})"}} << "";
        QTest::newRow("no state") << QJsonObject{{"body", R"({"data":{"uid":"x"}})"}}
                                  << "登陆失败，请重试";
        QTest::newRow("error page")
            << QJsonObject{{"http_status", 502}, {"body", "<html>"}} << "登陆失败，请重试";
        QTest::newRow("dropped") << Replies::dropped() << "登陆失败，请重试";
        QTest::newRow("accepted without the member")
            << QJsonObject{{"body", R"({"state":0,"data":"x"})"}} << "登陆失败，请重试";
    }
    void refusedOrFailedSignIn() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        script.insert("path", kSignIn);
        f->server->script(script);
        // Preset to "0" so the test can show a failed sign-in leaves it untouched.
        UserDefaults::standard().set("memberLevel", "0");
        startAtHome();
        auto* root = window()->rootViewController();
        // Local recorder created after startAtHome, so toasts from the home screen's start are not
        // counted.
        const Toasts::ToastRecorder shown;
        openUrl(response(authorize()));
        // Waits until sign-in was sent, then settles so any toast has appeared.
        QTRY_VERIFY(f->server->requests(kSignIn).size() >= 1);
        QVERIFY(f->settle());
        QCOMPARE(shown.messages(), toast.isEmpty() ? QStringList() : QStringList{toast});
        UserDefaults& d = UserDefaults::standard();
        // The profile uid and token persist, while jobNumber, memberLevel and the root show the
        // sign-in itself did not take effect.
        QCOMPARE(d.string("TPuserID"), kUid); // stored before the sign-in went out
        QCOMPARE(SecureStore().get("TPaccessToken"), kToken);
        QVERIFY(!d.contains("jobNumber"));
        QCOMPARE(d.string("memberLevel"), QString("0"));
        QCOMPARE(window()->rootViewController(), root);
    }
};

QTEST_MAIN(TestWeiboReturn)
#include "tst_weibo_return.moc"
