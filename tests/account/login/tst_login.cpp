/*
 * Drives the sign-in screen through real taps and key clicks on a window, against a scripted
 * server and a scripted social-login provider. It then checks the requests sent, stored settings,
 * secure-store entries, toasts, alerts and which screen ends up showing. Before each test slot,
 * init builds a fresh fixture window, installs the provider for three platforms, starts log
 * capture and calls cleanKeyring. After each one, cleanup registers the provider's token as a
 * secret, takes the leak report, tears everything down and fails if anything leaked. openSignIn,
 * or a test's own setup of login, must come before typeInto, field or named, since all three look
 * inside the sign-in screen.
 */
#include "account/LoginViewController.h"
#include "core/net/QXNetworkHandler.h"
#include "platform/services/Config.h"
#include "platform/services/Paths.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlertView.h"
#include "platform/views/Tags.h"
#include "support/AccountScreens.h"
#include "support/Keyring.h"
#include "support/LogCapture.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/ScriptedSocialProvider.h"

#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// Identities and tokens the scripted provider hands over. The platformSignIn rows expect job
// numbers built from them: "wb" followed by kSinaUid, and "qq" followed by the first eight
// characters of kQQUid. The tokens also serve as secrets that must appear in neither the settings
// file nor the log.
const QString kSinaUid = "2710000001";
const QString kSinaToken = "2.00sinaWeiboTokenForLanfeng01";
const QString kQQUid = "A1B2C3D4E5F60718293A4B5C6D7E8F90";
const QString kQQToken = "QQTOKEN0000000000000000000000001";

// A real tap: press and release on the window at the view's centre.
void tapOn(QWidget* view) {
    QVERIFY(view && view->isVisible());
    // QTest::mouseClick is given the window handle, so the position must be in top-level window
    // coordinates; Qt then delivers the press to whatever widget lies at that point, so a view
    // covered by another would not get it.
    const QPoint at = view->mapTo(view->window(), view->rect().center());
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {}, at);
}

// A bare view controller used as the screen beneath the sign-in or presenting it; tests hold it in
// a QPointer, which clears itself when the screen is deleted, so its removal can be checked.
class OpenerScreen : public QXBaseViewController {};
} // namespace

// QtTest runs every slot under the private slots label in declaration order, calling init before
// and cleanup after each one; the members hold the per-test state that init builds and cleanup
// tears down.
class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Created fresh for each test and destroyed before the fixture; tests register secrets with
    // keepSecret and read the captured text with text().
    std::unique_ptr<LogCapture> log;
    // Both pointers clear themselves when their screen is deleted, which memberSignsIn and
    // lateReplyDoesNothing use to see the sign-in stack torn down.
    QPointer<OpenerScreen> opener;
    QPointer<LoginViewController> login;
    // Not deleted here: cleanup calls uninstall and then nulls it. Tests set user, accessToken and
    // userState on it before tapping a platform button.
    ScriptedSocialProvider* social = nullptr;

    // Looks the tag up under the sign-in screen; the qobject_cast gives null until a QLineEdit
    // with that tag exists, which is the condition openSignIn waits on.
    QLineEdit* field(int tag) { return qobject_cast<QLineEdit*>(Tags::viewWithTag(login, tag)); }
    // Finds by object name at any depth under the sign-in screen, for example loginButton,
    // sinaButton or qqButton; a null result is then rejected by tapOn's check.
    QWidget* named(const char* name) { return login->findChild<QWidget*>(name); }

    // Taps into the field and types as a keyboard would; the ID-card characters are a secret.
    void typeInto(int tag, const QString& text) {
        // The ID-card text is registered before any key goes in, so every typed character is
        // already covered when cleanup asks the capture what leaked.
        if (tag == LoginViewController::kIdCardFieldTag)
            log->keepSecret(text);
        QLineEdit* edit = field(tag);
        QVERIFY(edit);
        tapOn(edit);
        // Focus only arrives once the click has been processed, hence the retrying wait; the keys
        // then go to whichever widget holds focus, as a real keyboard's would, not straight into
        // the field.
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    // The opener at the bottom of a stack, the sign-in screen pushed over it.
    void openSignIn() {
        // The opener is shown as the only screen of its stack, and the window is activated so it
        // accepts focus and key events.
        opener = new OpenerScreen;
        QVERIFY(f->showStack(opener));
        f->window->activateWindow();
        login = new LoginViewController;
        f->push(login);
        // The push may animate, so this waits until the screen is visible and its account field
        // exists before any typing.
        QTRY_VERIFY(login->isVisible() && field(LoginViewController::kAccountFieldTag));
    }

    // Exact match against the toasts currently showing; a toast that has already closed no longer
    // counts, which is why platformSignIn records toasts as they appear.
    bool toastShown(const QString& text) { return f->toasts().contains(text); }

    // True only when the window's visible screen is the home screen, is visible, and is the single
    // screen of a navigation stack whose bar is hidden, so a home screen pushed over the sign-in
    // does not count.
    bool homeShown() {
        ViewController* home = f->window->visibleViewController();
        return StandIns::nameOf(home) == Screens::Home && home->isVisible() &&
               home->navigationController() &&
               home->navigationController()->isNavigationBarHidden() &&
               home->navigationController()->viewControllers().size() == 1;
    }

    // A new SecureStore is made for each read; tests use isNull on the result to check that
    // nothing is stored under a name.
    QString secure(const QString& name) { return SecureStore().get(name); }

    // Neither the settings file nor the diagnostic log holds any of the texts.
    void verifyNothingLeaks(const QStringList& secrets) {
        // Pending settings are flushed first, so the file read below holds everything the code has
        // stored.
        UserDefaults::standard().synchronize();
        QFile file(Paths::settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray settings = file.readAll();
        // An empty file would let every search below pass trivially, so content is required.
        QVERIFY(!settings.isEmpty());
        const QString text = log->text();
        // The reply's log line must be present, so finding no secret in the log means the values
        // were masked rather than the line being absent.
        QVERIFY2(text.contains("returnData"), "the reply is logged");
        for (const QString& s : secrets) {
            // Settings are searched as UTF-8 bytes and the log as text; each failure message names
            // the secret that was found.
            QVERIFY2(!settings.contains(s.toUtf8()), qPrintable(s));
            QVERIFY2(!text.contains(s), qPrintable(s));
        }
    }

private slots:
    // Runs once for the whole run, before the first init.
    void initTestCase() { defineAccountScreens(); }

    void init() {
        f = std::make_unique<ScreenFixture>();
        // Each test gets its own window, activated so taps and key clicks reach it.
        QVERIFY(f->showWindow());
        f->window->activateWindow();
        // As the application registers them at start-up.
        social = ScriptedSocialProvider::install(
            Config::instance().string("share/appKey"),
            {SocialPlatform::SinaWeibo, SocialPlatform::WeChat, SocialPlatform::QQ});
        // The capture is created after the provider is installed, and a fresh one per test keeps
        // one test's log lines out of the next test's leak check.
        log = std::make_unique<LogCapture>();
        // Tests that expect secure("password") to be null after a failed sign-in, as
        // formAndReplyErrors does, rely on this step running before each test.
        cleanKeyring();
    }

    // Whatever the way in and however it ended, no secret typed or handed over reached the log.
    void cleanup() {
        // The platform tests set accessToken after init, so this is the only point where it can be
        // registered as a secret for every test.
        if (social)
            log->keepSecret(social->accessToken);
        // The leak report is taken while the capture still exists.
        const QString leaked = log->leaked();
        ScriptedSocialProvider::uninstall();
        social = nullptr;
        log.reset();
        f.reset();
        // Verified last because a failing QVERIFY returns from cleanup at once; checking any
        // earlier would skip releasing the provider, the capture and the fixture.
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
    }

    // Each row gives an account and ID suffix that the fixture server's own reply accepts,
    // together with the member level and name that reply leads to being stored.
    void memberSignsIn_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("idCard");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("name");
        QTest::newRow("staff") << "jz1001"
                               << "123X"
                               << "2"
                               << "陈立明";
        QTest::newRow("dealer") << "dealer01"
                                << "5678"
                                << "1"
                                << "李建国";
    }

    void memberSignsIn() {
        QFETCH(QString, account);
        QFETCH(QString, idCard);
        QFETCH(QString, level);
        QFETCH(QString, name);
        openSignIn();
        typeInto(LoginViewController::kAccountFieldTag, account);
        typeInto(LoginViewController::kIdCardFieldTag, idCard);
        tapOn(named("loginButton"));

        QTRY_VERIFY(homeShown());
        // Exactly one sign-in request must have gone out, carrying the account as jobNumber and
        // the typed ID text as password.
        const QJsonArray sent = f->server->requests("mem/log_app.do");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0]["fields"]["jobNumber"].toString(), account);
        QCOMPARE(sent[0]["fields"]["password"].toString(), idCard);

        // The reply's member keys are stored as settings, while the ID text goes only to the
        // secure store and never into settings.
        UserDefaults& d = UserDefaults::standard();
        QCOMPARE(d.string("jobNumber"), account);
        QCOMPARE(d.string("memberLevel"), level);
        QCOMPARE(d.string("name"), name);
        QVERIFY(!d.string("nickname").isEmpty());
        QVERIFY(!d.string("id").isEmpty());
        QVERIFY(!d.contains("password"));
        QCOMPARE(secure("password"), idCard);
        // The stack the sign-in screen was on goes once the new one shows.
        QTRY_VERIFY(!login && !opener && !f->nav);
        // A member sign-in shows no welcome toast; only the QQ case of platformSignIn expects one.
        QVERIFY(!toastShown("登陆成功！"));
        verifyNothingLeaks({idCard});
    }

    // Secrets a server puts in its reply are masked in the reply's log line, which stays.
    void secretsInTheReplyAreMaskedInTheLog() {
        // The reply carries the ID text, an ID number and two tokens, one of them nested inside an
        // array of objects, so masking has to reach into nested values.
        f->server->script(
            {{"path", "mem/log_app.do"},
             {"body", R"({"status":"0","msg":"登录成功","data":{"id":"17","memberLevel":"2",)"
                      R"("name":"测试员","password":"123X","idCard":"110105194912310021",)"
                      R"("accessToken":"srv-token-1","members":[{"token":"srv-token-2"}]}})"}});
        openSignIn();
        typeInto(LoginViewController::kAccountFieldTag, "jz1001");
        typeInto(LoginViewController::kIdCardFieldTag, "123X");
        tapOn(named("loginButton"));
        QTRY_VERIFY(homeShown());
        const QString text = log->text();
        // The line keeps non-secret keys such as memberLevel: only the secret values are masked,
        // not the whole reply.
        QVERIFY2(text.contains("login returnData:") && text.contains("memberLevel"),
                 qPrintable(text));
        verifyNothingLeaks({"123X", "110105194912310021", "srv-token-1", "srv-token-2"});
    }

    // Rows with sent false are stopped by the form before any request. The account is checked
    // first, so with both fields empty only the account message shows. All other rows reach the
    // server, and none of them may leave anything stored.
    void formAndReplyErrors_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("idCard");
        QTest::addColumn<QString>("script"); // a reply to give instead of the server's, or ""
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "" << false << "请输入工号/经销商账号";
        QTest::newRow("account empty") << ""
                                       << "123X"
                                       << "" << false << "请输入工号/经销商账号";
        QTest::newRow("ID empty") << "jz1001"
                                  << ""
                                  << "" << false << "请输入身份证号后四位";
        QTest::newRow("wrong ID") << "jz1001"
                                  << "9999"
                                  << "" << true << "工号或身份证号错误";
        QTest::newRow("unknown account") << "nobody"
                                         << "123X"
                                         << "" << true << "工号或身份证号错误";
        // A status of "1" is a refusal even when a data object is present.
        QTest::newRow("status 1 with data")
            << "jz1001"
            << "123X"
            << R"({"status":"1","data":{"memberLevel":"2"}})" << true << "工号或身份证号错误";
        // A reply that is not JSON, or that has no status, counts as a connection failure rather
        // than a refusal.
        QTest::newRow("not JSON") << "jz1001"
                                  << "123X"
                                  << "<html>502</html>" << true << "连接失败";
        QTest::newRow("no status") << "jz1001"
                                   << "123X"
                                   << R"({"data":{"memberLevel":"2"}})" << true << "连接失败";
        // Success without a member record signs nobody in.
        QTest::newRow("status 0, no data") << "jz1001"
                                           << "123X"
                                           << R"({"status":"0"})" << true << "连接失败";
        // Here status is the number 0, which memberReplyKeysReplaceEarlierOnes shows is accepted
        // as success, so the failure comes from data being null.
        QTest::newRow("status 0, data null") << "jz1001"
                                             << "123X"
                                             << R"({"status":0,"data":null})" << true << "连接失败";
        QTest::newRow("status 0, data text")
            << "jz1001"
            << "123X"
            << R"({"status":"0","data":"ok"})" << true << "连接失败";
        QTest::newRow("status 0, data list")
            << "jz1001"
            << "123X"
            << R"({"status":"0","data":[{"id":"17"}]})" << true << "连接失败";
        // data is an object here but has no id, so nobody is signed in.
        QTest::newRow("status 0, no id")
            << "jz1001"
            << "123X"
            << R"({"status":"0","data":{"memberLevel":"2","nickname":"小陈"}})" << true
            << "连接失败";
        // "close" is not a body: the test body turns it into a dropped connection.
        QTest::newRow("dropped connection") << "jz1001"
                                            << "123X"
                                            << "close" << true << "连接失败";
    }

    void formAndReplyErrors() {
        QFETCH(QString, account);
        QFETCH(QString, idCard);
        QFETCH(QString, script);
        QFETCH(bool, sent);
        QFETCH(QString, message);
        // An empty script keeps the fixture server's own reply for the path.
        if (script == "close")
            f->server->script("mem/log_app.do", Replies::dropped());
        else if (!script.isEmpty())
            f->server->script({{"path", "mem/log_app.do"}, {"body", script}});
        openSignIn();
        // Empty columns are not typed, so the field keeps whatever openSignIn left in it.
        if (!account.isEmpty())
            typeInto(LoginViewController::kAccountFieldTag, account);
        if (!idCard.isEmpty())
            typeInto(LoginViewController::kIdCardFieldTag, idCard);
        tapOn(named("loginButton"));

        // On failure, the message lists every toast that did show.
        QTRY_VERIFY2(toastShown(message), qPrintable(f->toasts().join(',')));
        // A request is in the server's log exactly for the rows marked sent.
        QCOMPARE(f->server->requests("mem/log_app.do").isEmpty(), !sent);
        // The sign-in screen must still be visible, with no member key and no secure password
        // stored.
        QCOMPARE(f->window->visibleViewController(), login.data());
        QVERIFY(!UserDefaults::standard().contains("jobNumber"));
        QVERIFY(!UserDefaults::standard().contains("memberLevel"));
        QVERIFY(!UserDefaults::standard().contains("id"));
        QVERIFY(secure("password").isNull());
    }

    // Values are stored as text; a key the reply leaves out is removed.
    void memberReplyKeysReplaceEarlierOnes() {
        // A name stored beforehand must be removed, because the reply has none.
        UserDefaults::standard().set("name", "旧名字");
        // memberLevel and id arrive as numbers and must be stored as the texts "2" and "17".
        f->server->script({{"path", "mem/log_app.do"},
                           {"body", R"({"status":0,"data":{"memberLevel":2,"nickname":"小陈",)"
                                    R"("id":17}})"}});
        openSignIn();
        typeInto(LoginViewController::kAccountFieldTag, "jz1001");
        typeInto(LoginViewController::kIdCardFieldTag, "123x");
        tapOn(named("loginButton"));
        QTRY_VERIFY(homeShown());
        UserDefaults& d = UserDefaults::standard();
        QVERIFY(!d.contains("name"));
        QCOMPARE(d.string("memberLevel"), QString("2"));
        QCOMPARE(d.string("id"), QString("17"));
        QCOMPARE(d.string("nickname"), QString("小陈"));
        QCOMPARE(secure("password"), QString("123x")); // as typed
    }

    void storedJobNumberFillsTheForm() {
        // A stored job number fills the account field when the screen opens, while the ID field
        // starts empty, with no placeholder and its text hidden.
        UserDefaults::standard().set("jobNumber", "jz1002");
        openSignIn();
        QCOMPARE(field(LoginViewController::kAccountFieldTag)->text(), QString("jz1002"));
        QLineEdit* id = field(LoginViewController::kIdCardFieldTag);
        QVERIFY(id->text().isEmpty());
        QVERIFY(id->placeholderText().isEmpty());
        QCOMPARE(id->echoMode(), QLineEdit::Password);
        typeInto(LoginViewController::kIdCardFieldTag, "4567");
        // A tap outside the fields closes the keyboard.
        QTest::mouseClick(f->window->windowHandle(), Qt::LeftButton, {}, QPoint(160, 480));
        // Focus leaves the ID field only after the click has been processed.
        QTRY_VERIFY(!id->hasFocus());
        tapOn(named("loginButton"));
        QTRY_VERIFY(homeShown());
        QCOMPARE(secure("password"), QString("4567"));
    }

    // The screen is gone before its reply: the reply does nothing.
    void lateReplyDoesNothing() {
        // The 300 ms delay holds the reply so that the screen can be popped, without animation,
        // before the reply arrives.
        f->server->script({{"path", "mem/log_app.do"},
                           {"body", R"({"status":"0","data":{"memberLevel":"2"}})"},
                           {"delay_ms", 300}});
        openSignIn();
        typeInto(LoginViewController::kAccountFieldTag, "jz1001");
        typeInto(LoginViewController::kIdCardFieldTag, "123X");
        tapOn(named("loginButton"));
        f->nav->popViewController(false);
        QTRY_VERIFY(!login);
        // The request still reaches the server once, and the network handler's item list must then
        // drain.
        QTRY_COMPARE(f->server->requests("mem/log_app.do").size(), 1);
        QTRY_VERIFY(QXNetworkHandler::sharedInstance().networkItems().isEmpty());
        // The late reply stores nothing and leaves the opener showing.
        QVERIFY(!UserDefaults::standard().contains("jobNumber"));
        QCOMPARE(f->window->visibleViewController(), opener.data());
    }

    // A second tap while the sign-in is on its way sends nothing more.
    void doubleTapSignsInOnce() {
        // The delayed reply keeps the first sign-in in flight while the second tap lands.
        f->server->script(
            "mem/log_app.do",
            {{"body", R"({"status":"0","data":{"id":"1","memberLevel":"2"}})"}, {"delay_ms", 300}});
        openSignIn();
        typeInto(LoginViewController::kAccountFieldTag, "jz1001");
        typeInto(LoginViewController::kIdCardFieldTag, "123X");
        tapOn(named("loginButton"));
        tapOn(named("loginButton"));
        QTRY_VERIFY(homeShown());
        // settle lets any second request arrive before the count is taken.
        QVERIFY(f->settle());
        QCOMPARE(f->server->requests("mem/log_app.do").size(), 1);
    }

    void platformSignIn_data() {
        // sina picks which button is tapped, and raw is the profile the provider hands back.
        // expected is both the exact field set sent, apart from uid, country and accessToken, and
        // the values stored under the same keys with a TP prefix.
        QTest::addColumn<bool>("sina");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QVariantMap>("raw");
        QTest::addColumn<QVariantMap>("expected"); // sign-in fields sent and TP keys stored
        QTest::addColumn<QString>("member");
        // For Sina Weibo, gender m and f map to Chinese words while other values pass through,
        // profile_image_url becomes figureURL, and a two-part location is split at its space into
        // province and city.
        QTest::newRow("Sina Weibo, province and city")
            << true << kSinaUid << kSinaToken
            << QVariantMap{{"name", "岚峰车迷"},
                           {"gender", "m"},
                           {"location", "北京 海淀区"},
                           {"profile_image_url", "http://tp.example/a.png"}}
            << QVariantMap{{"nickname", "岚峰车迷"},
                           {"gender", "男"},
                           {"figureURL", "http://tp.example/a.png"},
                           {"province", "北京"},
                           {"city", "海淀区"}}
            << "wb2710000001";
        // A location that does not split into exactly two parts (one part here, three in the next
        // row) gives "其他" for both province and city; with no image, no figureURL field is sent at
        // all.
        QTest::newRow("Sina Weibo, one-part location, other gender")
            << true << kSinaUid << kSinaToken
            << QVariantMap{{"name", "车迷"}, {"gender", "n"}, {"location", "海外"}}
            << QVariantMap{{"nickname", "车迷"},
                           {"gender", "n"},
                           {"province", "其他"},
                           {"city", "其他"}}
            << "wb2710000001";
        QTest::newRow("Sina Weibo, three-part location")
            << true << kSinaUid << kSinaToken
            << QVariantMap{{"name", "车迷"}, {"gender", "f"}, {"location", "广东 深圳 南山"}}
            << QVariantMap{{"nickname", "车迷"},
                           {"gender", "女"},
                           {"province", "其他"},
                           {"city", "其他"}}
            << "wb2710000001";
        // QQ values pass through unmapped; only figureurl_qq_1 is renamed to figureURL.
        QTest::newRow("QQ, values unmapped")
            << false << kQQUid << kQQToken
            << QVariantMap{{"nickname", "小岚"},
                           {"gender", "m"},
                           {"figureurl_qq_1", "http://tp.example/q.png"},
                           {"province", "上海"},
                           {"city", "浦东"}}
            << QVariantMap{{"nickname", "小岚"},
                           {"gender", "m"},
                           {"figureURL", "http://tp.example/q.png"},
                           {"province", "上海"},
                           {"city", "浦东"}}
            << "qqA1B2C3D4";
    }

    void platformSignIn() {
        QFETCH(bool, sina);
        QFETCH(QString, uid);
        QFETCH(QString, token);
        QFETCH(QVariantMap, raw);
        QFETCH(QVariantMap, expected);
        QFETCH(QString, member);
        // The provider returns this uid and raw profile for whichever platform it is asked.
        social->user = {{"uid", uid}, {"rawData", raw}};
        social->accessToken = token;
        openSignIn();
        // The home screen's first finished request closes the earliest toast, which may be the
        // welcome: note every toast text as it shows.
        QStringList seen;
        QTimer watch;
        // With an interval of 0, the timer fires on every pass of the event loop, including the
        // passes inside the QTRY waits below.
        connect(&watch, &QTimer::timeout, this, [&] { seen << f->toasts(); });
        watch.start(0);
        tapOn(named(sina ? "sinaButton" : "qqButton"));

        UserDefaults& d = UserDefaults::standard();
        QTRY_COMPARE(d.string("jobNumber"), member); // the reply's uid, not the platform's
        watch.stop();
        const bool welcomed = seen.contains("登陆成功！");
        // The provider must have been asked for exactly one user, on the platform that was tapped.
        QCOMPARE(social->userRequests,
                 QList<SocialPlatform>{sina ? SocialPlatform::SinaWeibo : SocialPlatform::QQ});
        const QJsonArray sent =
            f->server->requests("/dravenholt/administration/externalmem/log_app.do");
        QCOMPARE(sent.size(), 1);
        // The sent fields are compared as a whole map, so any field beyond expected plus uid,
        // country and accessToken fails the check.
        QVariantMap wanted = expected;
        wanted.insert("uid", uid);
        wanted.insert("country", "中国");
        wanted.insert("accessToken", token);
        QCOMPARE(sent[0]["fields"].toObject().toVariantMap(), wanted);

        QCOMPARE(d.string("TPuserID"), uid);
        QCOMPARE(d.string("country"), QString("中国"));
        // Each profile value is stored again under a TP-prefixed key; a key missing from expected,
        // such as figureURL in the second row, must read as empty.
        for (const char* key : {"nickname", "gender", "figureURL", "province", "city"})
            QCOMPARE(d.string(QString("TP") + key), expected.value(key).toString());
        // The platform token is kept in the secure store only, never in settings.
        QCOMPARE(secure("TPaccessToken"), token);
        QVERIFY(!d.contains("TPaccessToken"));
        // A platform sign-in stores member level "1", whatever the profile says.
        QCOMPARE(d.string("memberLevel"), QString("1"));
        QVERIFY(!d.string("id").isEmpty());
        QCOMPARE(d.string("nickname"), expected.value("nickname").toString());

        if (sina) {
            // Back, signed in, on the screen that opened the sign-in.
            QTRY_COMPARE(f->window->visibleViewController(), opener.data());
            // The sign-in screen was popped, leaving the opener as the only screen of the stack.
            QCOMPARE(f->nav->viewControllers().size(), 1);
        } else {
            // QQ shows the welcome toast and replaces the stack with the home screen.
            QVERIFY(welcomed);
            QTRY_VERIFY(homeShown());
        }
        verifyNothingLeaks({token});
    }

    // The first two rows keep the server's own reply, which refuses an unknown or empty token. The
    // other rows script a reply without state, an accepted reply without the member, a member
    // whose uid is an array, and a dropped connection.
    void platformSignInRefused_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("script");
        QTest::newRow("token of another user") << "2.00sinaWeiboTokenForLanfeng02"
                                               << "";
        QTest::newRow("no token") << ""
                                  << "";
        QTest::newRow("reply without state") << kSinaToken << R"({"data":{"uid":"x"}})";
        QTest::newRow("accepted without the member") << kSinaToken << R"({"state":0,"msg":"ok"})";
        QTest::newRow("accepted, member without uid")
            << kSinaToken << R"({"state":"0","data":{"uid":[],"id":"5","memberLevel":"2"}})";
        QTest::newRow("dropped connection") << kSinaToken << "close";
    }

    void platformSignInRefused() {
        QFETCH(QString, token);
        QFETCH(QString, script);
        const QString path = "/dravenholt/administration/externalmem/log_app.do";
        if (script == "close")
            f->server->script(path, Replies::dropped());
        else if (!script.isEmpty())
            f->server->script({{"path", path}, {"body", script}});
        // A level stored beforehand must survive the failure unchanged.
        UserDefaults::standard().set("memberLevel", "0");
        social->user = {{"uid", kSinaUid}, {"rawData", QVariantMap{{"name", "车迷"}}}};
        social->accessToken = token;
        openSignIn();
        tapOn(named("sinaButton"));

        QTRY_VERIFY2(toastShown("登陆失败，请重试"), qPrintable(f->toasts().join(',')));
        // Only that the sign-in reached the server is checked, not how many requests the failure
        // led to.
        QVERIFY(f->server->requests(path).size() >= 1);
        UserDefaults& d = UserDefaults::standard();
        QVERIFY(!d.contains("jobNumber"));
        QCOMPARE(d.string("memberLevel"), QString("0"));
        QCOMPARE(d.string("TPuserID"), kSinaUid); // stored before the sign-in went out
        QCOMPARE(f->window->visibleViewController(), login.data());
    }

    void platformUnavailableAlerts() {
        // The provider fails the user request, so no sign-in can be sent.
        social->userState = SocialState::Fail;
        openSignIn();
        tapOn(named("qqButton"));
        QPointer<AlertView> alert;
        // The alert is searched for anywhere under the window; the QPointer lets the later wait
        // see the alert deleted.
        QTRY_VERIFY((alert = f->window->findChild<AlertView*>()) && alert->isVisible());
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), QString("登陆失败，请重试"));
        QCOMPARE(alert->buttonTitles(), QStringList{"确定"});
        tapOn(alert->button(0));
        // After its only button is tapped, the alert is either deleted or hidden.
        QTRY_VERIFY(!alert || !alert->isVisible());
        // No request of any path went out, and no platform user id was stored.
        QVERIFY(f->server->requests().isEmpty());
        QVERIFY(!UserDefaults::standard().contains("TPuserID"));
    }

    // A presented sign-in screen has no stack to pop: it stays, signed in.
    void sinaWeiboOnPresentedScreenStays() {
        social->user = {{"uid", kSinaUid}, {"rawData", QVariantMap{{"name", "车迷"}}}};
        social->accessToken = kSinaToken;
        opener = new OpenerScreen;
        // The opener becomes the window's root instead of the bottom of a navigation stack, and
        // the sign-in screen is presented over it without animation.
        f->window->setRootViewController(opener);
        login = new LoginViewController;
        opener->presentViewController(login, false);
        QTRY_VERIFY(login->isVisible());
        tapOn(named("sinaButton"));
        // The sign-in completes, storing the job number from the reply.
        QTRY_COMPARE(UserDefaults::standard().string("jobNumber"), QString("wb2710000001"));
        QCOMPARE(f->window->visibleViewController(), login.data());
    }

    // After five wrong gestures: the stored gesture passcode goes, and the sign-in carries on.
    void fiveErrorsSignInRemovesThePasscode() {
        // The gesture passcode is registered as a secret because its text sits in the secure store
        // and must not reach the log.
        log->keepSecret("0,1,2,5,8");
        // Storing must succeed, or the later null checks would prove nothing.
        QVERIFY(SecureStore().set("handPwd", "0,1,2,5,8"));
        opener = new OpenerScreen;
        f->window->setRootViewController(opener);
        login = new LoginViewController;
        // The flag is set before presenting, so the screen opens in its five-errors mode.
        login->setIsErrorFive(true);
        opener->presentViewController(login, false);
        QTRY_VERIFY(login->isVisible());
        typeInto(LoginViewController::kAccountFieldTag, "jz1001");
        typeInto(LoginViewController::kIdCardFieldTag, "123X");
        tapOn(named("loginButton"));
        // The gesture screen asks for a new passcode; skipping it goes on to the home screen.
        QPointer<QWidget> skip;
        // The gesture screen is presented over the sign-in screen, and its skip button is found by
        // object name once it is visible.
        QTRY_VERIFY(login->presentedViewController() &&
                    (skip = login->presentedViewController()->findChild<QWidget*>("theHuLvBtn")) &&
                    skip->isVisible());
        // The passcode is already gone before anything is skipped, and it stays gone afterwards.
        QVERIFY(secure("handPwd").isNull());
        tapOn(skip);
        QTRY_VERIFY(homeShown());
        QVERIFY(secure("handPwd").isNull());
        QCOMPARE(UserDefaults::standard().string("jobNumber"), QString("jz1001"));
    }
};

// Builds the application object, runs the test slots and exits with their result.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
