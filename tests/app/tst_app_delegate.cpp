/*
 * Drives the application's delegate from start-up onward: the launch screen and its picture from
 * the server, the guide on a first run or the home stack later, the sharing and push services it
 * registers, device tokens and pushes, orientation, and the progress widgets it keeps. Each test
 * gets a new ScreenFixture whose server is scripted before start() builds a delegate, launches it
 * and waits for its window to be exposed. cleanup() takes the delegate down before the fixture,
 * after draining any worker still answering. The launch image's outcome decides how soon the guide
 * or home screen follows.
 */
#include "account/LoginViewController.h"
#include "app/AppDelegate.h"
#include "app/GuideView.h"
#include "app/LaunchViewController.h"
#include "app/LunBoTuViewController.h"
#include "core/store/DataMessageManager.h"
#include "core/store/User.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/services/Config.h"
#include "platform/services/PushService.h"
#include "platform/services/SocialClient.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WeiboClient.h"
#include "platform/views/AlertView.h"
#include "platform/views/ImageView.h"
#include "platform/views/ProgressBar.h"
#include "support/Gestures.h"
#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTcpServer>
#include <QThreadPool>
#include <QtTest>
#include <memory>

namespace {
// The launch picture's action: scripted by most tests and counted to show it is asked for exactly
// once.
const QString kLaunchAction = QStringLiteral("lunBoImages/geturl_app.do");
const QString kTokenAction = QStringLiteral("device/deviceToken_app.do");

// The launch image reply scripted to fail at once, so that a test goes straight to launch.
QJsonObject noLaunchImage() {
    // A refusal, so that launch has no picture to wait for and goes on at once.
    return {{"path", kLaunchAction}, {"body", R"({"status":"1","msg":"暂无启动图"})"}};
}

// Only the alerts visible now: a dismissed alert that still exists is not counted, so an empty
// list means every alert has gone.
QList<AlertView*> alerts(QWidget* window) {
    QList<AlertView*> shown;
    for (AlertView* a : window->findChildren<AlertView*>())
        if (a->isVisible())
            shown << a;
    return shown;
}
} // namespace

class TestAppDelegate : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Owned here and reset in cleanup() before the fixture.
    std::unique_ptr<AppDelegate> delegate;

    Window* window() const { return delegate->window(); }
    ViewController* visible() const { return window()->visibleViewController(); }
    template <class T> bool showing() const { return qobject_cast<T*>(visible()) != nullptr; }
    // Null once the root is no longer the launch screen, which lets a test wait for the launch
    // screen to be replaced.
    LaunchViewController* launchScreen() const {
        return qobject_cast<LaunchViewController*>(window()->rootViewController());
    }

    // The minute-long default outlasts QTRY's default wait of a few seconds, so a test that
    // reaches the guide or home screen with it got there by another outcome than the delay running
    // out; tests that need the delay to pass give a short one.
    void start(int launchDelayMs = 60000) {
        delegate = std::make_unique<AppDelegate>();
        delegate->setLaunchDelayForTesting(launchDelayMs);
        QVERIFY(delegate->didFinishLaunchingWithOptions());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

private slots:
    void init() { f = std::make_unique<ScreenFixture>(); }
    void cleanup() {
        // AppEvents is shared by every test: a row that left it inactive or in the background
        // would otherwise start the next test there.
        AppEvents::instance().setState(AppEvents::State::Active);
        delegate.reset();
        // A push registration still on a worker answers now, to no delegate, and not to the
        // next test's.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        f.reset();
    }

    // Each configured value is its own key with '/' turned to '.', e.g. "qq/appId" holds
    // "qq.appId", so every comparison below shows which key reached which setting.
    void startsOnTheLaunchScreenWithServicesRegistered() {
        f->server->script(noLaunchImage());
        Config& config = Config::instance();
        for (const char* key :
             {"sinaweibo/appKey", "sinaweibo/appSecret", "sinaweibo/redirectUri", "wechat/appId",
              "wechat/appSecret", "qq/appId", "qq/appKey", "share/appKey"})
            config.set(key, QString(key).replace('/', '.'));
        start();
        QVERIFY(launchScreen());
        // The launch picture was refused, yet the launch screen still shows a picture of its own.
        QVERIFY(!launchScreen()->imageView()->pixmap().isNull());
        QCOMPARE(AppDelegate::appDelegate(), delegate.get());
        QCOMPARE(WeiboClient::appKey(), "sinaweibo.appKey");
        SocialClient& social = SocialClient::sharedInstance();
        QCOMPARE(social.appKey(), "share.appKey");
        QCOMPARE(social.registeredPlatforms(),
                 QList<SocialPlatform>(
                     {SocialPlatform::SinaWeibo, SocialPlatform::WeChat, SocialPlatform::QQ}));
        QCOMPARE(social.platformSettings(SocialPlatform::SinaWeibo),
                 QVariantMap({{"appKey", "sinaweibo.appKey"},
                              {"appSecret", "sinaweibo.appSecret"},
                              {"redirectUri", "sinaweibo.redirectUri"}}));
        QCOMPARE(social.platformSettings(SocialPlatform::WeChat),
                 QVariantMap({{"appId", "wechat.appId"}, {"appSecret", "wechat.appSecret"}}));
        QCOMPARE(social.platformSettings(SocialPlatform::QQ),
                 QVariantMap({{"appId", "qq.appId"}, {"appKey", "qq.appKey"}}));
    }

    // Start-up says which applications it registers, never their keys: no configured key, id or
    // secret reaches the log, whatever its name.
    void startUpLogHoldsNoConfiguredSecret() {
        f->server->script(noLaunchImage());
        LogCapture log;
        start();
        // The log is read only once push registration has finished, so everything start-up logs up
        // to then is in it.
        QTRY_VERIFY(PushService::instance().isRegisteredForRemoteNotifications());
        QVERIFY(log.text().contains("registered application"));
        QVERIFY2(log.leaked().isEmpty(), qPrintable(log.leaked()));
    }

    // No FirstGuideShow is stored, so launch ends on the guide inside a navigation stack with its
    // bar hidden.
    void firstRunEndsOnTheGuideWhoseBeginButtonLeadsHome() {
        f->server->script(noLaunchImage());
        start();
        QTRY_VERIFY(showing<LunBoTuViewController>());
        auto* stack = qobject_cast<NavigationController*>(window()->rootViewController());
        QVERIFY(stack && stack->isNavigationBarHidden());

        GuideView* guide = qobject_cast<LunBoTuViewController*>(visible())->guideView();
        QVERIFY(guide);
        // Each drag from x 250 to x 50 turns one page of the 320-wide guide: offsets 320, then
        // 640, the last page.
        for (int page = 1; page <= 2; ++page) {
            slowDrag(guide, {250, 300}, {50, 300});
            QTRY_COMPARE(guide->contentOffset(), QPoint(320 * page, 0));
        }
        // Lets pending events run before checking that no animation is left, so the tap lands on
        // the button where it rests.
        QTest::qWait(0);
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        // The begin button: bottom right of the last page.
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, QPoint(270, 520));
        QTRY_VERIFY(showing<QXBaseSortViewController>());
        // The guide stays beneath the home screen: two screens in the stack.
        QCOMPARE(stack->viewControllers().size(), 2);
        // Reloaded from storage, so the flag is shown to have been written out, not only held in
        // memory.
        UserDefaults::standard().reload();
        QVERIFY(UserDefaults::standard().boolean("FirstGuideShow"));
    }

    // With FirstGuideShow stored, the home screen is the stack's only screen.
    void laterRunGoesStraightHome() {
        UserDefaults::standard().set("FirstGuideShow", true);
        f->server->script(noLaunchImage());
        start();
        QTRY_VERIFY(showing<QXBaseSortViewController>());
        auto* stack = qobject_cast<NavigationController*>(window()->rootViewController());
        QVERIFY(stack && stack->isNavigationBarHidden());
        QCOMPARE(stack->viewControllers().size(), 1);
    }

    void userCheckPresentsTheSignInInItsOwnStack() {
        UserDefaults::standard().set("FirstGuideShow", true);
        f->server->script(noLaunchImage());
        start();
        QTRY_VERIFY(showing<QXBaseSortViewController>());
        ViewController* root = window()->rootViewController();
        // Nobody is signed in, so the check answers false and presents a new stack over the root
        // whose only screen is the sign-in.
        QVERIFY(!User::checkIfLogin(true));
        auto* stack = qobject_cast<NavigationController*>(root->presentedViewController());
        QVERIFY(stack);
        QCOMPARE(stack->viewControllers().size(), 1);
        QVERIFY(qobject_cast<LoginViewController*>(stack->viewControllers().first()));
        QTRY_VERIFY(showing<LoginViewController>());
        // Once signed in the same check answers true; logout() leaves the user signed out for the
        // next test.
        User::user()->setIsLogin(true);
        QVERIFY(User::checkIfLogin(true));
        User::logout();
    }

    void launchImageFromTheServerShowsBeforeLaunch() {
        // A short launch delay so that the guide follows within the test's wait.
        const int delayMs = 400;
        QElapsedTimer clock;
        clock.start();
        start(delayMs);
        QTRY_VERIFY(!delegate->launchImage().isNull());
        const qint64 shownAt = clock.elapsed();
        // The picture's size shows it is the server's, not the launch screen's own.
        QCOMPARE(delegate->launchImage().size(), QSize(640, 1136)); // the server's picture
        QVERIFY(launchScreen());
        // Equal cache keys: the launch screen shows the very pixmap the delegate fetched.
        QCOMPARE(launchScreen()->imageView()->pixmap().cacheKey(),
                 delegate->launchImage().cacheKey());
        QTRY_VERIFY(showing<LunBoTuViewController>());
        // The guide comes no sooner than the delay, and no later than the delay plus 4 s of slack
        // from the moment the picture appeared.
        QVERIFY(clock.elapsed() >= delayMs);
        QVERIFY(clock.elapsed() - shownAt <= delayMs + 4000);
        QCOMPARE(f->server->requests(kLaunchAction).size(), 1);
    }

    // A launch-image reply later than the launch screen's own time is not waited for: the
    // guide or the home screen follows at once, the request is abandoned and logged, and the
    // late picture is never fetched.
    void lateLaunchImageReplyIsNotWaitedFor_data() {
        QTest::addColumn<bool>("returning");
        QTest::newRow("first run: the guide") << false;
        QTest::newRow("returning user: home") << true;
    }
    void lateLaunchImageReplyIsNotWaitedFor() {
        QFETCH(bool, returning);
        UserDefaults::standard().set("FirstGuideShow", returning);
        f->server->script(
            {{"path", kLaunchAction},
             {"delay_ms", 30000},
             {"body", R"({"status":0,"data":{"imgUrl":"/upload/launch/launch1.png"}})"}});
        LogCapture log;
        delegate = std::make_unique<AppDelegate>();
        // The delegate waits 500 ms for the launch reply, well short of its 30 s delay.
        delegate->setLaunchReplyWaitForTesting(500);
        QVERIFY(delegate->didFinishLaunchingWithOptions());
        // The guard lies well below the reply's 30 s.
        if (returning)
            QTRY_VERIFY_WITH_TIMEOUT(showing<QXBaseSortViewController>(), 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(showing<LunBoTuViewController>(), 10000);
        // The abandoned request leaves its failure text in the log.
        QVERIFY(log.text().contains("启动页失败"));
        QVERIFY(delegate->launchImage().isNull());
        QCOMPARE(f->server->requests(kLaunchAction).size(), 1);
        // No request asked for the picture the late reply names.
        for (const QJsonValue& r : f->server->requests())
            QVERIFY(!r.toObject().value("path").toString().contains("launch1.png"));
    }

    // Status 0 but no picture: the launch screen goes blank and the wait still holds.
    void launchImageThatDoesNotLoadLeavesTheScreenEmpty_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("missing file") << R"({"status":0,"data":{"imgUrl":"/upload/none.png"}})";
        QTest::newRow("not a picture") << R"({"status":0,"data":{"imgUrl":"/_dev/bogus.png"}})";
        QTest::newRow("no imgUrl") << R"({"status":"0","data":{}})";
        QTest::newRow("imgUrl not text") << R"({"status":"0","data":{"imgUrl":[1]}})";
        QTest::newRow("data not an object") << R"({"status":"0","data":"x"})";
    }
    // A status of 0 whose picture cannot be shown: a missing file, a body that will not decode, or
    // a reply with no usable imgUrl.
    void launchImageThatDoesNotLoadLeavesTheScreenEmpty() {
        QFETCH(QString, body);
        f->server->script({{"path", kLaunchAction}, {"body", body}});
        // Serves text labelled as PNG at the path the "not a picture" row names, so that row's
        // download arrives but cannot be decoded.
        f->server->script({{"path", "/dravenholt/_dev/bogus.png"},
                           {"body", "not a picture"},
                           {"content_type", "image/png"}});
        start(300);
        // The launch screen stays, with an empty picture, until the 300 ms delay passes and the
        // guide follows.
        QTRY_VERIFY(launchScreen() && launchScreen()->imageView()->pixmap().isNull());
        QVERIFY(showing<LaunchViewController>());
        QTRY_VERIFY(showing<LunBoTuViewController>());
        QVERIFY(delegate->launchImage().isNull());
    }

    // Every other outcome goes on at once (the test's wait for a launch image is a minute).
    void otherOutcomesLaunchAtOnce_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::newRow("status 1") << noLaunchImage();
        QTest::newRow("no status")
            << QJsonObject{{"path", kLaunchAction}, {"body", R"({"data":{"imgUrl":"/x.png"}})"}};
        QTest::newRow("not JSON") << QJsonObject{
            {"path", kLaunchAction}, {"body", "<html>error</html>"}, {"content_type", "text/html"}};
        QTest::newRow("JSON of another type") << QJsonObject{
            {"path", kLaunchAction},
            {"body", R"({"status":0,"data":{"imgUrl":"/upload/launch/launch1.png"}})"},
            {"content_type", "text/plain"}};
        QTest::newRow("HTTP error") << QJsonObject{
            {"path", kLaunchAction}, {"http_status", 500}, {"body", R"({"status":0})"}};
        QTest::newRow("no server") << QJsonObject();
    }
    void otherOutcomesLaunchAtOnce() {
        QFETCH(QJsonObject, script);
        // The "no server" row: a port is taken from the system and closed again, so the server
        // setting points at a port where nothing listens and the request fails to connect.
        if (script.isEmpty()) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 closed = probe.serverPort();
            probe.close();
            Config::instance().set("server/port", closed);
        } else {
            f->server->script(script);
        }
        start();
        QTRY_VERIFY(showing<LunBoTuViewController>());
        QVERIFY(delegate->launchImage().isNull());
    }

    // Each row's version decides whether the notification settings are asked for before
    // registering; the rows show only the first two parts count, so 8.0.2 acts as 8.0 and 8.1.3 as
    // 8.1.
    void deviceTokenReachesTheServer_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("settingsAsked");
        QTest::newRow("9.0 asks for settings first") << "9.0" << 1;
        QTest::newRow("8.0 registers directly") << "8.0" << 0;
        QTest::newRow("8.0.2 is 8.0") << "8.0.2" << 0;
        QTest::newRow("6.1.3 is 6.1") << "6.1.3" << 0;
        QTest::newRow("8.1.3 is 8.1") << "8.1.3" << 1;
    }
    void deviceTokenReachesTheServer() {
        QFETCH(QString, version);
        QFETCH(int, settingsAsked);
        Config::instance().set("device/systemVersion", version);
        // Counts how many times the settings were asked for.
        QSignalSpy asked(&PushService::instance(),
                         &PushService::userNotificationSettingsRegistered);
        f->server->script(noLaunchImage());
        start();
        QTRY_COMPARE(f->server->requests(kTokenAction).size(), 1);
        QCOMPARE(asked.size(), settingsAsked);
        QCOMPARE(PushService::instance().enabledTypes(),
                 PushService::Badge | PushService::Sound | PushService::Alert);
        const QString token = PushService::tokenText(PushService::deviceToken());
        QCOMPARE(token.size(), 64);
        // The one token request carries the token's text and phone type "1", and the same text is
        // stored under "deviceToken".
        const QJsonObject fields =
            f->server->requests(kTokenAction).at(0).toObject()["fields"].toObject();
        QCOMPARE(fields["deviceToken"].toString(), token);
        QCOMPARE(fields["phonetype"].toString(), QStringLiteral("1"));
        QCOMPARE(UserDefaults::standard().string("deviceToken"), token);
    }

    void pushIsStoredInEveryStateAndShownWhileActive_data() {
        QTest::addColumn<AppEvents::State>("state");
        QTest::addColumn<bool>("alert");
        QTest::newRow("active") << AppEvents::State::Active << true;
        QTest::newRow("inactive") << AppEvents::State::Inactive << false;
        QTest::newRow("background") << AppEvents::State::Background << false;
    }
    void pushIsStoredInEveryStateAndShownWhileActive() {
        QFETCH(AppEvents::State, state);
        QFETCH(bool, alert);
        UserDefaults::standard().set("FirstGuideShow", true);
        f->server->script(noLaunchImage());
        start();
        QTRY_VERIFY(PushService::instance().isRegisteredForRemoteNotifications());
        QTRY_VERIFY(showing<QXBaseSortViewController>());
        // A badge of 4 is set so that clearing it to 0 is visible.
        PushService::instance().setApplicationIconBadgeNumber(4);

        // The push arrives in the row's state: it is stored every time, but alerted only while
        // active.
        AppEvents::instance().setState(state);
        // A push may carry a secret beside its text: it is kept out of the log.
        LogCapture log;
        log.keepSecret("push-secret-1");
        // The push carries a secret beside its alert text; keepSecret() above makes any appearance
        // of it in the log a leak.
        AppEvents::instance().deliverRemoteNotification(
            {{"aps", QVariantMap{{"alert", "新车发布"}, {"badge", 4}}},
             {"accessToken", "push-secret-1"}});
        QCOMPARE(PushService::instance().applicationIconBadgeNumber(), 0);
        // The stored messages hold the push's text alone.
        QCOMPARE(DataMessageManager::sharedInstance().readThePlist(),
                 (QVariantList{QVariantMap{{"msg", "新车发布"}}}));
        QVERIFY2(log.leaked().isEmpty(), qPrintable(log.leaked()));
        const QList<AlertView*> shown = alerts(window());
        QCOMPARE(shown.size(), alert ? 1 : 0);
        if (!alert)
            return;
        AlertView* view = shown.first();
        QCOMPARE(view->title(), QStringLiteral("岚峰汽车报"));
        QCOMPARE(view->message(), QStringLiteral("新车发布"));
        QCOMPARE(view->buttonTitles(), QStringList{"好的"});
        // Waits for the alert to finish appearing, so the click lands on the button where it
        // rests.
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        QPushButton* ok = view->button(0);
        // Clicks through the window at the OK button's centre, as a user's tap would reach it.
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {},
                          ok->mapTo(window(), ok->rect().center()));
        QTRY_VERIFY(alerts(window()).isEmpty());
        QVERIFY(showing<QXBaseSortViewController>());
    }

    // A push with a badge but no text still clears the badge, yet shows no alert and stores
    // nothing.
    void pushWithoutTextShowsNoAlert() {
        f->server->script(noLaunchImage());
        start();
        QTRY_VERIFY(PushService::instance().isRegisteredForRemoteNotifications());
        PushService::instance().setApplicationIconBadgeNumber(2);
        AppEvents::instance().deliverRemoteNotification({{"aps", QVariantMap{{"badge", 2}}}});
        QCOMPARE(PushService::instance().applicationIconBadgeNumber(), 0);
        QVERIFY(alerts(window()).isEmpty());
        QVERIFY(!DataMessageManager::sharedInstance().readThePlist());
    }

    // The rotation flag switches the supported orientation between portrait and landscape left,
    // and back.
    void orientationFollowsTheRotationFlag() {
        f->server->script(noLaunchImage());
        start();
        QCOMPARE(delegate->supportedInterfaceOrientationsForWindow(),
                 AppDelegate::kOrientationPortrait);
        delegate->setAllowRotation(true);
        QCOMPARE(delegate->supportedInterfaceOrientationsForWindow(),
                 AppDelegate::kOrientationLandscapeLeft);
        delegate->setAllowRotation(false);
        QCOMPARE(delegate->supportedInterfaceOrientationsForWindow(),
                 AppDelegate::kOrientationPortrait);
    }

    void progressWidgetsWaitHiddenOutsideTheWindow_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("y");
        QTest::newRow("480 high") << 480 << 470;
        QTest::newRow("568 high") << 568 << 430;
    }
    // The widgets exist before any download, hidden and with no parent; their places follow the
    // screen height, e.g. at 480 high the bar sits at (151, 473), three below the label's 470.
    void progressWidgetsWaitHiddenOutsideTheWindow() {
        QFETCH(int, height);
        QFETCH(int, y);
        Config::instance().set("device/screenHeight", height);
        f->server->script(noLaunchImage());
        start();
        QCOMPARE(window()->size(), QSize(320, height));
        ProgressBar* bar = delegate->progressView();
        QLabel* label = delegate->prectLabel();
        QVERIFY(bar->isHidden() && !bar->parentWidget());
        QVERIFY(label->isHidden() && !label->parentWidget());
        QCOMPARE(bar->geometry(), QRect(151, y + 3, 100, 20));
        QCOMPARE(label->geometry(), QRect(255, y, 40, 20));
    }

    // The percentage draws as tall as any other 12-point text of the application (points are
    // logical pixels here), not a third taller.
    void percentageDrawsAtTwelvePoints() {
        // The percentage label is compared with a plain label at 12 pixels of the same size: equal
        // ink heights, and at most 12 rows.
        f->server->script(noLaunchImage());
        start();
        QLabel* label = delegate->prectLabel();
        label->setText(QStringLiteral("100%"));
        QLabel reference(QStringLiteral("100%"));
        QFont twelve = reference.font();
        twelve.setPixelSize(12);
        reference.setFont(twelve);
        reference.resize(label->size());
        QCOMPARE(inkHeight(label), inkHeight(&reference));
        QVERIFY(inkHeight(label) > 0 && inkHeight(label) <= 12);
    }

private:
    // Renders w on white and counts the rows that hold any pixel darker than mid-grey (gray below
    // 128); e.g. text inked from row 4 to row 13 with no blank row between gives 10, and a blank
    // row inside the text lowers the count.
    static int inkHeight(QWidget* w) {
        QImage image(w->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        w->render(&image);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_app_delegate.moc"
