#include "account/personal/PersonalViewController.h"
#include "account/profile/MyOwnInfoViewController.h"
#include "activity/center/ActivityCenterViewController.h"
#include "activity/center/ActivityXQViewController.h"
#include "activity/quiz/AnswerQuestionViewController.h"
#include "app/AppScreens.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "core/ui/WaitVC.h"
#include "news/search/SearchViewController.h"
#include "platform/services/Dispatch.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/TableView.h"
#include "platform/views/Tags.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/Toasts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// Every screen that asks the server something, across the subsystems: the way to the moment its
// request leaves, and what the user must see of the server's answer.
namespace {

constexpr int kWait = 30000;

// The child named name of screen once it is shown, or nullptr.
template <typename T = QWidget> T* shown(QWidget* screen, const QString& name) {
    T* child = nullptr;
    const bool visible = QTest::qWaitFor(
        [&] { return (child = screen->findChild<T*>(name)) && child->isVisible(); }, kWait);
    return visible ? child : nullptr;
}

ViewController* openNamed(const ScreenFixture& f, const QString& name) {
    return f.open<ViewController>(name, {}, kWait);
}

ViewController* pushed(const ScreenFixture& f, ViewController* screen) {
    f.push(screen);
    return QTest::qWaitFor([&] { return f.settled(screen); }, kWait) ? screen : nullptr;
}

ViewController* ownProfile(const ScreenFixture& f) {
    return pushed(f, Screens::ownProfile().make(false, {}));
}

ActivityXQViewController* activityPage(const ScreenFixture& f) {
    auto* list = qobject_cast<ActivityCenterViewController*>(openNamed(f, Screens::ActivityCenter));
    if (!list ||
        !QTest::qWaitFor([&] { return list->mtableview()->numberOfRowsInSection(0) > 0; }, kWait))
        return nullptr;
    tapOn(list->mtableview()->cellForRowAtIndexPath({0, 0}));
    ActivityXQViewController* page = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] { return (page = f.top<ActivityXQViewController>()) && f.settled(page); }, kWait);
    return opened ? page : nullptr;
}

struct Route {
    const char* name;
    QString action;
    // The Parts show the server's "msg" when it refuses.
    bool refusalShowsMessage;
    // The user can go back while it is on its way: not from the home screen, the stack's root;
    // the offline download outlives the personal centre.
    bool leavable;
    // Opens the screen and does what sends the action.
    std::function<void(const ScreenFixture&)> go;
};

const QList<Route>& routes() {
    static const QList<Route> table{
        {"personal centre", "mem/getMember_app.do", true, true,
         [](const ScreenFixture& f) { openNamed(f, Screens::Personal); }},
        {"own profile", "mem/getMember_app.do", true, true,
         [](const ScreenFixture& f) { ownProfile(f); }},
        {"nickname change", "mem/editMember_app.do", true, true,
         [](const ScreenFixture& f) {
             ViewController* profile = ownProfile(f);
             QLineEdit* nickname = nullptr;
             if (!profile || !QTest::qWaitFor(
                                 [&] {
                                     return (nickname = qobject_cast<QLineEdit*>(
                                                 Tags::viewWithTag(profile, 102)));
                                 },
                                 kWait))
                 return;
             nickname->setText(QStringLiteral("新昵称"));
             if (QWidget* update = shown(profile, "updateButton"))
                 tapOn(update);
         }},
        {"favourites", "favore/getFavore_app.do", false, true,
         [](const ScreenFixture& f) { openNamed(f, Screens::Favorites); }},
        {"message centre", "messagecenter/messagecenterList_app.do", false, true,
         [](const ScreenFixture& f) { openNamed(f, Screens::MessageCenter); }},
        {"feedback form", "feedback/save_app.do", true, true,
         [](const ScreenFixture& f) {
             ViewController* form = openNamed(f, Screens::Feedback);
             auto* info = form ? shown<QPlainTextEdit>(form, "infoTV") : nullptr;
             if (!info)
                 return;
             info->setPlainText(QStringLiteral("刹车有异响"));
             tapOn(form->findChild<QWidget*>("submitBtn"));
         }},
        {"search", "newsClassification/newsTitleList_app.do", true, true,
         [](const ScreenFixture& f) {
             auto* search = qobject_cast<SearchViewController*>(openNamed(f, Screens::Search));
             if (!search)
                 return;
             search->searchTF()->setText(QStringLiteral("集团要闻"));
             tapOn(search->findChild<QWidget*>("searchBtn"));
         }},
        {"home channels", "newsClassification/newsOne_app.do", true, false,
         [](const ScreenFixture& f) { openNamed(f, Screens::Home); }},
        {"home news list", "newsClassification/newsRecommend_app.do", true, false,
         [](const ScreenFixture& f) { openNamed(f, Screens::Home); }},
        {"carousel", "lunBoImages/lunBoImages_app.do", true, false,
         [](const ScreenFixture& f) { openNamed(f, Screens::Home); }},
        {"offline download", "newsClassification/getTodayNews_app.do", true, false,
         [](const ScreenFixture& f) {
             auto* personal =
                 qobject_cast<PersonalViewController*>(openNamed(f, Screens::Personal));
             if (!personal || !QTest::qWaitFor([&] { return personal->table(); }, kWait))
                 return;
             TableView* table = personal->table();
             const int row = table->numberOfRowsInSection(0) - 1;
             QTest::mouseClick(table, Qt::LeftButton, {},
                               table->rectForRowAtIndexPath({0, row}).center());
         }},
        {"comment list", "newsfeedback/feedback_applist.do", false, true,
         [](const ScreenFixture& f) {
             NewsModel news;
             news.setNewsid(QStringLiteral("13"));
             pushed(f, Screens::commentList().make(news, {}));
         }},
        {"activity list", "activity/getActity_app.do", false, true,
         [](const ScreenFixture& f) { openNamed(f, Screens::ActivityCenter); }},
        {"activity page", "activity/getActityContent_app.do", false, true,
         [](const ScreenFixture& f) { activityPage(f); }},
        {"participation check", "visit/getActivity_cheacked_count.do", true, true,
         [](const ScreenFixture& f) {
             ActivityXQViewController* page = activityPage(f);
             if (!page ||
                 !QTest::qWaitFor(
                     [&] { return !page->findChild<QLabel*>("activityTitle")->text().isEmpty(); },
                     kWait))
                 return;
             tapOn(page->findChild<QWidget*>("answerButton"));
         }},
        {"quiz", "activity/getSubject_app.do", false, true,
         [](const ScreenFixture& f) {
             auto* quiz = new AnswerQuestionViewController;
             quiz->activityname = QStringLiteral("A2015001");
             pushed(f, quiz);
         }},
        {"traffic restriction regions", "limitLine/getLimitLineTitle_app.do", false, true,
         [](const ScreenFixture& f) { openNamed(f, Screens::Limit); }},
        {"traffic restriction text", "limitLine/limitLineNum_app.do", true, true,
         [](const ScreenFixture& f) { openNamed(f, Screens::Limit); }},
        {"recommended apps", "appManager/list_app.do", true, true,
         [](const ScreenFixture& f) { openNamed(f, Screens::AppRecommend); }},
    };
    return table;
}

// The settings store as it is now, key by key.
QVariantMap settingsNow() {
    QVariantMap out;
    for (const QString& key : UserDefaults::standard().keys())
        out.insert(key, UserDefaults::standard().object(key));
    return out;
}

} // namespace

class TestScreenRequests : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    // The row being run, by its tag's first part.
    static const Route& route() {
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        for (qsizetype i = 0; i < routes().size(); ++i)
            if (tag.startsWith(QString::fromUtf8(routes().at(i).name) + ": "))
                return routes().at(i);
        return routes().first();
    }

private slots:
    void initTestCase() { AppScreens::defineAll(); }
    void init() {
        f = std::make_unique<ScreenFixture>();
        ScreenFixture::signIn(
            {.jobNumber = "jz1001", .level = "2", .id = "1", .nickname = "立明", .name = "陈立明"});
        QVERIFY(f->showStack());
    }
    void cleanup() { f.reset(); }

    // "Nothing happened" waits for a late effect however the screen delayed it: the counted
    // way and a bare single shot alike.
    void lateEffectIsSeenHoweverDelayed_data() {
        QTest::addColumn<bool>("counted");
        QTest::addColumn<bool>("request");
        QTest::addColumn<QString>("seen");
        QTest::newRow("counted delay, toast") << true << false << "toast \"活动已结束\"";
        QTest::newRow("single shot, toast") << false << false << "toast \"活动已结束\"";
        QTest::newRow("single shot, request") << false << true << "getSubjectok_app.do";
    }
    void lateEffectIsSeenHoweverDelayed() {
        QFETCH(bool, counted);
        QFETCH(bool, request);
        QFETCH(QString, seen);
        auto* screen = new ViewController;
        f->push(screen);
        QVERIFY(f->settle());
        const ScreenFixture::Watch watch = f->watch();
        const std::function<void()> effect = [request, screen] {
            if (request)
                RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
                    {{"aid", "A2015001"}}, "activity/getSubjectok_app.do", {}, {}, screen);
            else
                WaitVC::showWaitViewWithMessage(QStringLiteral("活动已结束"));
        };
        if (counted)
            Dispatch::after(300, screen, effect);
        else
            QTimer::singleShot(300, screen, effect);
        QVERIFY2(watch.happened().join('\n').contains(seen), qPrintable(seen));
    }

    // The user went back while the request was on its way: its answer, whatever it is, shows
    // nothing and changes nothing, on the screen beneath or in the settings.
    void answerAfterLeavingDoesNothing_data() {
        QTest::addColumn<QJsonObject>("answer");
        const QList<std::pair<const char*, QJsonObject>> answers{
            {"reply", {}},
            {"refused", Replies::refused("服务器拒绝了")},
            {"error page", Replies::errorPage()},
            {"closed", Replies::dropped()}};
        for (const Route& r : routes())
            for (const auto& [kind, answer] : answers)
                if (r.leavable)
                    QTest::addRow("%s: %s", r.name, kind) << answer;
    }
    void answerAfterLeavingDoesNothing() {
        QFETCH(QJsonObject, answer);
        const Route& r = route();
        answer.insert("delay_ms", 600);
        f->server->script(r.action, answer);
        r.go(*f);
        QTRY_VERIFY_WITH_TIMEOUT(f->seen(r.action) >= 1, kWait);
        const QVariantMap settings = settingsNow();
        QCOMPARE(f->leaveAndSettle().join(", "), QString());
        QCOMPARE(settingsNow(), settings);
    }

    // A refusal shows the server's own words.
    void refusalShowsTheServersWords_data() {
        QTest::addColumn<QString>("words");
        for (const Route& r : routes())
            if (r.refusalShowsMessage)
                QTest::addRow("%s: refused", r.name) << QStringLiteral("%1暂不可用").arg(r.name);
    }
    void refusalShowsTheServersWords() {
        QFETCH(QString, words);
        const Route& r = route();
        f->server->script(r.action, Replies::refused(words));
        const Toasts::ToastRecorder toasts;
        r.go(*f);
        QTRY_VERIFY_WITH_TIMEOUT(toasts.messages().contains(words), kWait);
    }
};

QTEST_MAIN(TestScreenRequests)
#include "tst_screen_requests.moc"
