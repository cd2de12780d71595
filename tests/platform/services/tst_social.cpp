/*
 * Drives the social sharing client through a shown window: share sheets are opened, their buttons
 * tapped, and each result is recorded through a callback into a list of outcomes. A scripted
 * provider installed in init records each share, user-info request and cancelled authorisation, so
 * tests can check what reached it and with which settings. Results must arrive after the calling
 * method returns, and on the main thread even when a provider answers from another thread.
 * Platforms that are not registered must fail without reaching the provider.
 */
#include "platform/screens/Window.h"
#include "platform/services/SocialClient.h"
#include "platform/views/ActionSheet.h"
#include "support/ScriptedSocialProvider.h"
#include "support/Tap.h"
#include "support/TestEnv.h"

#include <QThread>
#include <QtTest>
#include <memory>

// Registering the enum as a metatype lets it serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(SocialPlatform)

namespace {
// One callback result: the state, the error text, and whether it ran on the application's main
// thread.
struct Outcome {
    SocialState state;
    QString error;
    bool onMainThread;
};

// Answers from a thread of its own, as a platform library may.
class ThreadedProvider : public ScriptedSocialProvider {
public:
    void share(SocialPlatform, const ShareContent&, const QVariantMap&,
               ShareCallback done) override {
        // The callback is captured by value, so it outlives share; the answer is always Success
        // with no error, and the thread deletes itself once it has finished.
        QThread* t = QThread::create([done] { done(SocialState::Success, {}); });
        QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
        t->start();
    }
};
} // namespace

class TestSocial : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Sheets and alerts show on it.
    std::unique_ptr<Window> window;
    QList<Outcome> outcomes;
    ScriptedSocialProvider* scripted = nullptr;

    SocialClient& client() { return SocialClient::sharedInstance(); }
    // Each call adds to outcomes and compares the current thread with the application's thread at
    // the moment the callback runs.
    SocialClient::ShareCallback recorder() {
        return [this](SocialState s, const QString& e) {
            outcomes.append({s, e, QThread::currentThread() == qApp->thread()});
        };
    }
    // Returns the first ActionSheet under the window, or null once it has been deleted, which is
    // how tests see the sheet close.
    ActionSheet* sheet() { return window->findChild<ActionSheet*>(); }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        window = std::make_unique<Window>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        outcomes.clear();
        // Each platform is configured from settingsFromConfig before the provider is installed;
        // sheetSharesToChosenPlatform expects those settings to reach the provider.
        const QList<SocialPlatform> all{SocialPlatform::SinaWeibo, SocialPlatform::WeChat,
                                        SocialPlatform::QQ};
        for (SocialPlatform p : all)
            client().configurePlatform(p, SocialClient::settingsFromConfig(p));
        // The returned provider is kept so tests can script its answers and read what it recorded.
        scripted = ScriptedSocialProvider::install("0000000000000", all);
    }
    void cleanup() {
        ScriptedSocialProvider::uninstall();
        window.reset();
        env.reset();
    }

    void defaultProviderSaysNotAvailable() {
        // With no provider set, tapping a platform still yields Begin and then Fail with the fixed
        // error text.
        client().setProvider(nullptr);
        client().showShareSheet({"t", {}, {}, {}}, {}, recorder());
        tapOn(buttonWithText(window.get(), "QQ"));
        QTRY_COMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes.at(0).state, SocialState::Begin);
        QCOMPARE(outcomes.at(1).state, SocialState::Fail);
        QCOMPARE(outcomes.at(1).error, QString("此平台暂不可用"));

        // getUserInfo fails the same way, with an empty user and token.
        bool answered = false;
        client().getUserInfo(SocialPlatform::SinaWeibo,
                             [&](SocialState s, const QVariantMap& user, const QString& token,
                                 const QString& error) {
                                 answered = true;
                                 QCOMPARE(s, SocialState::Fail);
                                 QVERIFY(user.isEmpty());
                                 QVERIFY(token.isEmpty());
                                 QCOMPARE(error, QString("此平台暂不可用"));
                             });
        QTRY_VERIFY(answered);
    }

    // Each row names the button to tap, the platform the share must reach, and one configured
    // setting that must arrive with it.
    void sheetSharesToChosenPlatform_data() {
        QTest::addColumn<QString>("tap");
        QTest::addColumn<SocialPlatform>("platform");
        QTest::addColumn<QString>("settingKey");
        QTest::addColumn<QString>("settingValue");
        QTest::newRow("weibo") << "新浪微博" << SocialPlatform::SinaWeibo << "redirectUri"
                               << "http://127.0.0.1/oauth/callback";
        QTest::newRow("wechat") << "微信" << SocialPlatform::WeChat << "appId"
                                << "wx0000000000000000";
        QTest::newRow("qq") << "QQ" << SocialPlatform::QQ << "appId"
                            << "100000001";
    }
    void sheetSharesToChosenPlatform() {
        QFETCH(QString, tap);
        QFETCH(SocialPlatform, platform);
        QFETCH(QString, settingKey);
        QFETCH(QString, settingValue);
        const ShareContent content{"新闻 \n\nhttp://h/n/1", "http://h//images/ic_launcher_web.png",
                                   "http://h/n/1", "新闻"};
        client().showShareSheet(content, {}, recorder());
        // The full sheet lists the three platforms and then the cancel button, in this fixed
        // order.
        QCOMPARE(sheet()->buttonTitles(), (QStringList{"新浪微博", "微信", "QQ", "取消"}));
        tapOn(buttonWithText(window.get(), tap));
        // A chosen platform reports Begin and then Success; the content must reach the provider
        // unchanged, field by field, and the sheet must then close.
        QTRY_COMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes.at(0).state, SocialState::Begin);
        QCOMPARE(outcomes.at(1).state, SocialState::Success);
        QCOMPARE(scripted->shares.size(), 1);
        const auto& call = scripted->shares.first();
        QCOMPARE(call.platform, platform);
        QCOMPARE(call.content.text, content.text);
        QCOMPARE(call.content.image, content.image);
        QCOMPARE(call.content.url, content.url);
        QCOMPARE(call.content.title, content.title);
        QCOMPARE(call.settings.value(settingKey).toString(), settingValue);
        QTRY_VERIFY(!sheet());
    }

    void cancelReportsCancelAndSharesNothing() {
        client().showShareSheet({"t", {}, {}, {}}, {}, recorder());
        tapOn(buttonWithText(window.get(), "取消"));
        // Cancel yields a single Cancel outcome, with no Begin before it.
        QTRY_COMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.first().state, SocialState::Cancel);
        QVERIFY(scripted->shares.isEmpty());
    }

    void sheetOffersOnlyRegisteredPlatforms() {
        // After registerApp the sheet lists only QQ and then Weibo, as they were passed.
        client().registerApp("k", {SocialPlatform::QQ, SocialPlatform::SinaWeibo});
        client().showShareSheet({}, {}, recorder());
        QCOMPARE(sheet()->buttonTitles(), (QStringList{"QQ", "新浪微博", "取消"}));
        // The first sheet is deleted and waited out so that sheet() cannot find it in place of the
        // next one.
        sheet()->deleteLater();
        QTRY_VERIFY(!sheet());
        // An explicit list is cut down to the registered platforms: WeChat is dropped because it
        // was not registered, which leaves Weibo and cancel.
        client().showShareSheet({}, {SocialPlatform::WeChat, SocialPlatform::SinaWeibo},
                                recorder());
        QCOMPARE(sheet()->buttonTitles(), (QStringList{"新浪微博", "取消"}));
    }

    void shareFailureCarriesError() {
        // The scripted failure and its message must come back unchanged.
        scripted->shareState = SocialState::Fail;
        scripted->shareError = "网络错误";
        client().share(SocialPlatform::SinaWeibo, {"t", {}, {}, {}}, recorder());
        QVERIFY(outcomes.isEmpty()); // never inside the caller's own call
        QTRY_COMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.first().state, SocialState::Fail);
        QCOMPARE(outcomes.first().error, QString("网络错误"));
    }

    void answersFromAnotherThreadArriveOnMain() {
        // ThreadedProvider answers on a worker thread, yet the outcome must be recorded on the
        // main thread.
        client().setProvider(std::make_unique<ThreadedProvider>());
        client().share(SocialPlatform::QQ, {}, recorder());
        QTRY_COMPARE(outcomes.size(), 1);
        QVERIFY(outcomes.first().onMainThread);
    }

    // Weibo and QQ ask the provider for the user; WeChat must fail without sending any request.
    void userInfo_data() {
        QTest::addColumn<SocialPlatform>("platform");
        QTest::addColumn<bool>("asksProvider");
        QTest::newRow("weibo") << SocialPlatform::SinaWeibo << true;
        QTest::newRow("qq") << SocialPlatform::QQ << true;
        QTest::newRow("wechat has none") << SocialPlatform::WeChat << false;
    }
    void userInfo() {
        QFETCH(SocialPlatform, platform);
        QFETCH(bool, asksProvider);
        // The user map, including its nested rawData map, and the token must be passed through
        // unchanged.
        scripted->user = {{"uid", "1234567"},
                          {"rawData", QVariantMap{{"name", "岚峰"}, {"gender", "m"}}}};
        scripted->accessToken = "2.00tokentoken";
        SocialState state = SocialState::Begin;
        QVariantMap user;
        QString token;
        bool answered = false;
        client().getUserInfo(
            platform, [&](SocialState s, const QVariantMap& u, const QString& t, const QString&) {
                answered = true;
                state = s;
                user = u;
                token = t;
            });
        QTRY_VERIFY(answered);
        QCOMPARE(scripted->userRequests.size(), asksProvider ? 1 : 0);
        if (asksProvider) {
            QCOMPARE(state, SocialState::Success);
            QCOMPARE(user.value("uid").toString(), QString("1234567"));
            QCOMPARE(user.value("rawData").toMap().value("name").toString(), QString("岚峰"));
            QCOMPARE(token, QString("2.00tokentoken"));
        } else {
            QCOMPARE(state, SocialState::Fail);
        }
    }

    // With only Weibo registered, QQ user info and QQ sharing both fail, and the provider sees
    // neither request.
    void unregisteredPlatformFailsWithoutProvider() {
        client().registerApp("k", {SocialPlatform::SinaWeibo});
        bool answered = false;
        client().getUserInfo(SocialPlatform::QQ, [&](SocialState s, const QVariantMap&,
                                                     const QString&, const QString&) {
            answered = true;
            QCOMPARE(s, SocialState::Fail);
        });
        client().share(SocialPlatform::QQ, {}, recorder());
        QTRY_VERIFY(answered);
        QTRY_COMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.first().state, SocialState::Fail);
        QVERIFY(scripted->userRequests.isEmpty());
        QVERIFY(scripted->shares.isEmpty());
    }

    void cancelAuthorisationReachesProvider() {
        // Each cancelled authorisation is passed on to the provider, in the order of the calls.
        client().cancelAuthorisation(SocialPlatform::SinaWeibo);
        client().cancelAuthorisation(SocialPlatform::QQ);
        QCOMPARE(scripted->cancelled,
                 (QList<SocialPlatform>{SocialPlatform::SinaWeibo, SocialPlatform::QQ}));
    }
};

// QTEST_MAIN is used here instead of the GUI-less form because this test shows a window and taps
// its buttons.
QTEST_MAIN(TestSocial)
#include "tst_social.moc"
