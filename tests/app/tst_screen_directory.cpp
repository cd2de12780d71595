#include "account/messages/MessageCenterViewController.h"
#include "app/AppScreens.h"
#include "core/ui/Screens.h"
#include "news/detail/WebLoadViewController.h"
#include "platform/views/TableView.h"
#include "support/ScreenFixture.h"

#include <QtTest>
#include <memory>

// The screen directory as the application fills it: a name opens its subsystem's own screen, and
// one subsystem's screen opens another's through it.
class TestScreenDirectory : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

private slots:
    void initTestCase() { AppScreens::defineAll(); }
    void init() {
        f = std::make_unique<ScreenFixture>();
        QVERIFY(f->showStack());
    }
    void cleanup() { f.reset(); }

    void everyNameMakesItsScreen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("screen");
        const QList<std::pair<QString, QString>> rows{
            {Screens::Home, "QXBaseSortViewController"},
            {Screens::SignIn, "LoginViewController"},
            {Screens::Gesture, "JXViewController"},
            {Screens::Personal, "PersonalViewController"},
            {Screens::Search, "SearchViewController"},
            {Screens::Favorites, "MyFavoriteViewController"},
            {Screens::MessageCenter, "MessageCenterViewController"},
            {Screens::Settings, "SettingViewController"},
            {Screens::ActivityCenter, "ActivityCenterViewController"},
            {Screens::Limit, "LimitViewController"},
            {Screens::AppRecommend, "APPRecommendViewController"},
            {Screens::SetPassword, "SetPasswardViewController"},
            {Screens::Feedback, "FeedbackViewController"}};
        for (const auto& [name, screen] : rows)
            QTest::newRow(qPrintable(name)) << name << screen;
    }
    void everyNameMakesItsScreen() {
        QFETCH(QString, name);
        QFETCH(QString, screen);
        std::unique_ptr<ViewController> made(Screens::make(name));
        QVERIFY(made);
        QCOMPARE(made->metaObject()->className(), screen);
    }

    // A comment message's news link, from the account subsystem, opens the news detail, whose
    // click count arrives in the detail's own record.
    void messageNewsLinkOpensTheNewsDetail() {
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2", .nickname = "立明"});
        f->server->script(
            "favore/getFavoreMessage_app.do",
            {{"body", R"({"status":"0","data":{"id":"12","title":"岚峰新车","bName":"集团要闻",)"
                      R"("theNewsContent":"<p>正文</p>","comment":"3","clickOnThe":"9"}})"}});
        f->server->script("newsClassification/newClickNum_app.do",
                          {{"body", R"({"status":"0","data":{"clickOnThe":"42","comment":"3"}})"}});
        auto* centre = f->open<MessageCenterViewController>(Screens::MessageCenter);
        QVERIFY(centre);
        QVERIFY(f->settle());
        int row = -1;
        const QVariantList comments = centre->list(MessageTab::Comments);
        for (int r = 0; r < comments.size() && row < 0; ++r)
            if (comments.at(r).toMap().value("args5") == "2")
                row = r;
        QVERIFY(row >= 0);
        centre->openNews(row);
        QTRY_VERIFY_WITH_TIMEOUT(f->top<WebLoadViewController>(), 30000);
        QCOMPARE(f->top<WebLoadViewController>()->model().newsid(), "12");
        QTRY_COMPARE_WITH_TIMEOUT(f->top<WebLoadViewController>()->model().clickOnThe(), "42",
                                  30000);
    }
};

QTEST_MAIN(TestScreenDirectory)
#include "tst_screen_directory.moc"
