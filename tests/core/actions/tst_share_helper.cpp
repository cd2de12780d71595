/*
 * Tests the share helper behind RequestInfoFromUrl::onMultiShareButtonClicked. Given a type code
 * and content, it opens an action sheet on a window, and tapping a platform hands a share to the
 * social client. A ScriptedSocialProvider installed for each test records every share and reports
 * a scripted state and error, and the resulting alerts are checked. Type "1001" takes a map of
 * activity fields, the other types here take a NewsModel, and mismatched or missing content opens
 * no sheet.
 */
#include "core/actions/RequestInfoFromUrl.h"
#include "core/store/NewsModel.h"
#include "platform/screens/Window.h"
#include "platform/services/SocialClient.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"
#include "support/ScriptedSocialProvider.h"
#include "support/Tap.h"
#include "support/TestEnv.h"

#include <QtTest>
#include <memory>

// Registered so SocialState can be a QTest data column.
Q_DECLARE_METATYPE(SocialState)

namespace {
// News item 5 with a relative page URL; args2, the picture path, is what rows vary: a path, empty,
// or null.
NewsModel news(const QString& args2) {
    NewsModel m;
    m.setNewsid("5");
    m.setTitle("新车上市");
    m.setUrl("/news/page.html?id=5");
    m.setArgs2(args2);
    return m;
}
} // namespace

class TestShareHelper : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Sheets and alerts show on it.
    std::unique_ptr<Window> window;
    // Pointer returned by install, valid until uninstall in cleanup.
    ScriptedSocialProvider* scripted = nullptr;

    SocialClient& client() { return SocialClient::sharedInstance(); }
    ActionSheet* sheet() { return window->findChild<ActionSheet*>(); }
    QList<AlertView*> alerts() { return window->findChildren<AlertView*>(); }

    // Runs every call queued so far (the sharing client reports through the event queue).
    void flushQueued() {
        bool done = false;
        // Queued calls run in order, so once this one runs, every call queued before it has run.
        QMetaObject::invokeMethod(
            qApp, [&done] { done = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(done);
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        window = std::make_unique<Window>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Installs the scripted provider with three platforms, whose sheet titles and order the
        // tests expect.
        scripted = ScriptedSocialProvider::install(
            "0000000000000",
            {SocialPlatform::SinaWeibo, SocialPlatform::WeChat, SocialPlatform::QQ});
    }
    void cleanup() {
        ScriptedSocialProvider::uninstall();
        window.reset();
        env.reset();
    }

    // Worked case: the link is base + news URL, so "/news/page.html?id=5" becomes page. A set
    // picture becomes base + args2, while empty or null args2 both give the default launcher
    // image. An activity uses its map's url field as the image and a fixed download page as the
    // link.
    void shareContent_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("image");
        const QString base = "http://127.0.0.1:8080/dravenholt";
        const QString page = base + "/news/page.html?id=5";
        QTest::newRow("news with picture") << "0" << QVariant::fromValue(news("/upload/news/5.jpg"))
                                           << "新车上市" << page << base + "/upload/news/5.jpg";
        QTest::newRow("news, empty picture") << "2" << QVariant::fromValue(news("")) << "新车上市"
                                             << page << base + "//images/ic_launcher_web.png";
        QTest::newRow("news, picture unset")
            << "" << QVariant::fromValue(news(QString())) << "新车上市" << page
            << base + "//images/ic_launcher_web.png";
        QTest::newRow("activity result")
            << "1001"
            << QVariant(QVariantMap{{"title", "幸运大转盘"},
                                    {"url", "http://127.0.0.1:8080/dravenholt/upload/act/3.png"},
                                    {"id", 3},
                                    {"content", "<p>规则</p>"}})
            << "幸运大转盘" << base + "/news-download.html"
            << "http://127.0.0.1:8080/dravenholt/upload/act/3.png";
    }
    void shareContent() {
        QFETCH(QString, type);
        QFETCH(QVariant, content);
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(QString, image);
        RequestInfoFromUrl::sharedInstance().onMultiShareButtonClicked(type, content);
        QVERIFY(sheet());
        QCOMPARE(sheet()->buttonTitles(), (QStringList{"新浪微博", "微信", "QQ", "取消"}));
        tapOn(buttonWithText(window.get(), "微信"));
        QTRY_COMPARE(scripted->shares.size(), 1);
        const auto& call = scripted->shares.first();
        QCOMPARE(call.platform, SocialPlatform::WeChat);
        QCOMPARE(call.content.title, title);
        QCOMPARE(call.content.url, url);
        QCOMPARE(call.content.image, image);
        // Text is the title, a blank and two line breaks, then the link.
        QCOMPARE(call.content.text, title + " \n\n" + url);
    }

    void contentOfWrongKindOpensNothing_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("content");
        // Content that does not match the type, or no content at all, opens no sheet.
        QTest::newRow("activity given a news item") << "1001" << QVariant::fromValue(news(""));
        QTest::newRow("news given a map") << "0" << QVariant(QVariantMap{{"title", "t"}});
        QTest::newRow("nothing") << "0" << QVariant();
    }
    void contentOfWrongKindOpensNothing() {
        QFETCH(QString, type);
        QFETCH(QVariant, content);
        RequestInfoFromUrl::sharedInstance().onMultiShareButtonClicked(type, content);
        QVERIFY(!sheet());
    }

    // defaultProvider removes the scripted provider, so a share reports 此平台暂不可用. Cancel from the
    // platform and the cancel button show no alert; success shows a 确定 button and failure an OK
    // button.
    void outcomeAlerts_data() {
        QTest::addColumn<bool>("defaultProvider");
        QTest::addColumn<SocialState>("state");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("title"); // empty: no alert
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("success") << false << SocialState::Success << QString() << "QQ"
                                 << "分享成功" << QString() << QStringList{"确定"};
        QTest::newRow("failure") << false << SocialState::Fail << "网络连接失败"
                                 << "新浪微博"
                                 << "分享失败"
                                 << "网络连接失败" << QStringList{"OK"};
        QTest::newRow("platform unavailable") << true << SocialState::Fail << QString() << "微信"
                                              << "分享失败"
                                              << "此平台暂不可用" << QStringList{"OK"};
        QTest::newRow("cancelled by the platform")
            << false << SocialState::Cancel << QString() << "QQ" << QString() << QString()
            << QStringList();
        QTest::newRow("cancel button") << false << SocialState::Success << QString() << "取消"
                                       << QString() << QString() << QStringList();
    }
    void outcomeAlerts() {
        QFETCH(bool, defaultProvider);
        QFETCH(SocialState, state);
        QFETCH(QString, error);
        QFETCH(QString, tap);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        scripted->shareState = state;
        scripted->shareError = error;
        if (defaultProvider)
            client().setProvider(nullptr);

        RequestInfoFromUrl::sharedInstance().onMultiShareButtonClicked(
            "0", QVariant::fromValue(news("")));
        tapOn(buttonWithText(window.get(), tap));
        // Any tap, including cancel, closes the sheet first.
        QTRY_VERIFY(!sheet());
        if (title.isEmpty()) {
            // Flushed so an alert posted through the event queue would already exist before
            // checking there is none.
            flushQueued();
            QVERIFY(alerts().isEmpty());
            return;
        }
        QTRY_COMPARE(alerts().size(), 1);
        AlertView* alert = alerts().first();
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->message(), message);
        QCOMPARE(alert->buttonTitles(), buttons);
        QVERIFY(alert->isVisible());
        // Tapping the first button dismisses the alert.
        tapOn(alert->button(0));
        QTRY_VERIFY(alerts().isEmpty());
    }
};

QTEST_MAIN(TestShareHelper)
#include "tst_share_helper.moc"
