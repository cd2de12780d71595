/*
 * Tests the activity centre list, the activity page a row pushes, and the participation check that
 * leads to the quiz, against the scripted test server. Each test signs a member in as jz1001 at
 * level 2 and shows a fresh stack. Helpers open the list, read row titles, open a row's page and
 * read a screen's title label. The tests check request fields and their order, layout, that double
 * taps open one screen, that markup shows literally, that bad replies stay silent, how description
 * links are handled and whether names are readable.
 */
#include "activity/center/ActivityCenterViewController.h"
#include "activity/center/ActivityXQViewController.h"
#include "activity/center/CustomCell.h"
#include "activity/draw/SweepstakesViewController.h"
#include "activity/quiz/AnswerQuestionViewController.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "platform/WebView.h"
#include "platform/services/Paths.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/Markup.h"
#include "support/Phone.h"
#include "support/Readable.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/StandIns.h"
#include "support/Tap.h"
#include "support/Toasts.h"
#include "support/WebPage.h"

#include <QFile>
#include <QJsonDocument>

#include <QLabel>
#include <QtTest>
#include <memory>

namespace {
constexpr int kWait = 30000; // a page loads in well under a second; sanitizers slow it down
}

class TestActivityCenter : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    // The list is pushed without animation; the result is null if something else ends up on top.
    ActivityCenterViewController* openList() {
        ViewController* list = Screens::make(Screens::ActivityCenter);
        f->push(list);
        auto* shown = f->top<ActivityCenterViewController>();
        // QTRY_VERIFY returns from the enclosing function on failure, which would not compile in a
        // function returning a value, so it runs inside a void lambda.
        [&] { QTRY_VERIFY(shown && shown->isVisible()); }();
        return shown;
    }

    QStringList rowNames(ActivityCenterViewController* list) {
        // Rows whose cell is not a CustomCell are skipped, so the list may hold fewer names than
        // there are rows.
        QStringList names;
        for (int row = 0; row < list->mtableview()->numberOfRowsInSection(0); ++row)
            if (auto* cell =
                    qobject_cast<CustomCell*>(list->mtableview()->cellForRowAtIndexPath({0, row})))
                names << cell->titlename()->text();
        return names;
    }

    // Waits for three rows, so it relies on the server's sample data holding three activities.
    ActivityXQViewController* openPage(int row) {
        ActivityCenterViewController* list = openList();
        [&] { QTRY_COMPARE(rowNames(list).size(), 3); }();
        tapOn(list->mtableview()->cellForRowAtIndexPath({0, row}));
        ActivityXQViewController* page = nullptr;
        [&] { QTRY_VERIFY((page = f->top<ActivityXQViewController>()) && f->settled(page)); }();
        return page;
    }

    QString titleOf(QWidget* screen) {
        // Screens without a titleLB child yield an empty title instead of failing.
        auto* label = screen->findChild<QLabel*>("titleLB");
        return label ? label->text() : QString();
    }

private slots:
    void initTestCase() {
        StandIns::defineAll();
        Screens::define(Screens::ActivityCenter,
                        [](const QVariantMap&) { return new ActivityCenterViewController; });
    }
    void init() {
        f = std::make_unique<ScreenFixture>();
        // Overrides the level for tests that change it themselves before opening the list.
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2"});
        QVERIFY(f->showStack(new QXBaseViewController));
    }
    void cleanup() {
        SystemBrowser::setHandler({});
        f.reset();
    }

    void listTypeFollowsMemberLevel_data() {
        QTest::addColumn<QVariant>("level");
        QTest::addColumn<QString>("type");
        // A missing, zero or non-numeric level sends type "2"; level "2" as text or 1 as a number
        // sends type "1".
        QTest::newRow("missing") << QVariant() << "2";
        QTest::newRow("zero") << QVariant("0") << "2";
        QTest::newRow("not a number") << QVariant("abc") << "2";
        QTest::newRow("staff") << QVariant("2") << "1";
        QTest::newRow("dealer as number") << QVariant(1) << "1";
    }
    void listTypeFollowsMemberLevel() {
        QFETCH(QVariant, level);
        QFETCH(QString, type);
        if (level.isValid())
            UserDefaults::standard().set(Keys::MemberLevel, level);
        else
            UserDefaults::standard().remove(Keys::MemberLevel);
        ActivityCenterViewController* list = openList();
        QVERIFY(list);
        // Exactly one list request, asking for the first page.
        QTRY_COMPARE(f->seen("activity/getActity_app.do"), 1);
        const QJsonObject sent = f->fields("activity/getActity_app.do");
        QCOMPARE(sent.value("pagenum").toString(), "1");
        QCOMPARE(sent.value("type").toString(), type);
    }

    void listShowsActivitiesAndOpensTheirPage() {
        ActivityCenterViewController* list = openList();
        QCOMPARE(titleOf(list), "活动中心");
        // 568 - 66 = 502, so the table runs from 64 to 566 in the 320 by 568 window.
        QCOMPARE(list->mtableview()->geometry(), QRect(0, 64, 320, 568 - 66));
        QTRY_COMPARE(rowNames(list),
                     QStringList({"岚峰春季大转盘", "安全驾驶刮刮乐", "经销商知识问答"}));
        QCOMPARE(list->mtableview()->cellForRowAtIndexPath({0, 0})->height(), 170);

        tapOn(list->mtableview()->cellForRowAtIndexPath({0, 1}));
        // In place, its back button where the finger goes.
        ActivityXQViewController* page = nullptr;
        QTRY_VERIFY((page = f->top<ActivityXQViewController>()) && f->settled(page));
        // The second row opens the activity with id "2".
        QCOMPARE(page->activityId(), "2");
        QCOMPARE(titleOf(page), "活动描述");
        QTRY_COMPARE(page->findChild<QLabel*>("activityTitle")->text(), "安全驾驶刮刮乐");
        QCOMPARE(f->fields("activity/getActityContent_app.do").value("id").toString(), "2");
        // The share address is the server's base joined with the activity's picture path.
        QCOMPARE(page->toShareUrlString(), f->server->base() + "/upload/activity/safety.png");
        QVERIFY(page->nextString().contains("行车记录仪"));
        auto* web = page->findChild<WebView*>("activityContent");
        // The description renders with JavaScript turned off.
        QVERIFY(web && !web->javaScriptEnabled());
        QCOMPARE(web->geometry(), QRect(0, 266, 320, 170));

        // Back lands on the list, which is not asked again.
        tapOn(page->leftBtn());
        QTRY_COMPARE(f->top<ActivityCenterViewController>(), list);
        // Still one list request after coming back.
        QCOMPARE(f->seen("activity/getActity_app.do"), 1);
    }

    // A quick double tap opens one screen: a row pushes one activity page, "去答题" sends one
    // check (kept waiting at the server until both taps are in) and pushes one quiz.
    void doubleTapsOpenOneScreen() {
        ActivityCenterViewController* list = openList();
        QTRY_COMPARE(rowNames(list).size(), 3);
        QWidget* row = list->mtableview()->cellForRowAtIndexPath({0, 0});
        tapOn(row);
        tapOn(row);
        ActivityXQViewController* page = nullptr;
        QTRY_VERIFY((page = f->top<ActivityXQViewController>()) && f->settled(page));
        QVERIFY(f->settle());
        // Depth 3: the root, the list and a single activity page.
        QCOMPARE(f->nav->viewControllers().size(), 3);
        QCOMPARE(f->seen("activity/getActityContent_app.do"), 1);

        QTRY_VERIFY(!page->findChild<QLabel*>("activityTitle")->text().isEmpty());
        // The 500 ms delay keeps the first check open while the second tap arrives.
        f->server->script("visit/getActivity_cheacked_count.do",
                          {{"delay_ms", 500}, {"body", R"({"status":0,"msg":"可以参加"})"}});
        tapOn(page->findChild<QWidget*>("answerButton"));
        tapOn(page->findChild<QWidget*>("answerButton"));
        QTRY_VERIFY(f->top<AnswerQuestionViewController>());
        QVERIFY(f->settle());
        // Depth 4 adds exactly one quiz, and one check and one visit count reached the server.
        QCOMPARE(f->nav->viewControllers().size(), 4);
        QCOMPARE(f->seen("visit/getActivity_cheacked_count.do"), 1);
        QCOMPARE(f->seen("visit/updateVisitCount.do"), 1);
    }

    // An activity's name that looks like markup shows as it stands in the list and on its page.
    void markupShowsAsItStands() {
        // Every activity's name becomes the markup text, so the first row shows it.
        f->server->setColumn("activity", "activity_name", Markup::kText);
        ActivityCenterViewController* list = openList();
        QTRY_VERIFY(list->mtableview()->cellForRowAtIndexPath({0, 0}));
        auto* row = qobject_cast<CustomCell*>(list->mtableview()->cellForRowAtIndexPath({0, 0}));
        // Polled, because the cell first exists and only fills once the list reply is handled.
        QTRY_VERIFY(Markup::showsAsItStands(row->titlename()));
        tapOn(row);
        ActivityXQViewController* page = nullptr;
        QTRY_VERIFY((page = f->top<ActivityXQViewController>()) && f->settled(page));
        auto* title = page->findChild<QLabel*>("activityTitle");
        QTRY_VERIFY(Markup::showsAsItStands(title));
    }

    // A refused, broken or late reply leaves the screens as they were, without a message.
    void faultsChangeNothing_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("script");
        const QString list = "activity/getActity_app.do", page = "activity/getActityContent_app.do";
        for (const QString& a : {list, page}) {
            // Row names use the part after the slash, for example "getActity_app.do refused".
            const QByteArray tag = a.section('/', 1).toLatin1();
            QTest::newRow(tag + " refused") << a << Replies::refused("暂无活动");
            QTest::newRow(tag + " error page") << a << Replies::errorPage();
            QTest::newRow(tag + " not JSON") << a << QJsonObject{{"body", "data=none"}};
            QTest::newRow(tag + " wrong types")
                << a << QJsonObject{{"body", R"({"status":0,"data":"none"})"}};
            QTest::newRow(tag + " closed") << a << Replies::dropped();
        }
    }
    void faultsChangeNothing() {
        QFETCH(QString, action);
        QFETCH(QJsonObject, script);
        // The script applies only to the action under test; the other request gets the server's
        // normal reply.
        f->server->script(action, script);
        // Created before any screen opens, so toasts raised while loading are caught too.
        const Toasts::ToastRecorder toasts;
        if (action.contains("Content")) {
            ActivityXQViewController* page = openPage(0);
            QTRY_VERIFY(f->seen(action) >= 1);
            QVERIFY(f->settle());
            // A failed page request leaves the title empty and the answer button still enabled.
            QCOMPARE(page->findChild<QLabel*>("activityTitle")->text(), QString());
            QVERIFY(page->findChild<QWidget*>("answerButton")->isEnabled());
        } else {
            ActivityCenterViewController* list = openList();
            QTRY_VERIFY(f->seen(action) >= 1);
            QVERIFY(f->settle());
            QCOMPARE(list->mtableview()->numberOfRowsInSection(0), 0);
            QCOMPARE(titleOf(list), "活动中心");
        }
        QCOMPARE(toasts.messages(), QStringList());
    }

    void lateListReplyAfterLeavingDoesNothing() {
        f->server->script("activity/getActity_app.do", {{"delay_ms", 400}});
        // openList does not wait for the delayed reply, so the screen is left while it is pending.
        openList();
        QCOMPARE(f->leaveAndSettle(), QStringList());
        // One request only, so leaving caused no second request.
        QCOMPARE(f->seen("activity/getActity_app.do"), 1);
    }

    void answerChecksParticipationThenOpensTheQuiz() {
        // The first row's activity supplies aid A2015001 and an activity count of 5 to the check.
        ActivityXQViewController* page = openPage(0);
        QTRY_VERIFY(!page->findChild<QLabel*>("activityTitle")->text().isEmpty());
        tapOn(page->findChild<QWidget*>("answerButton"));
        AnswerQuestionViewController* quiz = nullptr;
        QTRY_VERIFY((quiz = f->top<AnswerQuestionViewController>()));
        const QJsonObject check = f->fields("visit/getActivity_cheacked_count.do");
        QCOMPARE(check, QJsonObject(
                            {{"memberNo", "jz1001"}, {"aid", "A2015001"}, {"activityCount", "5"}}));
        QTRY_COMPARE(f->seen("visit/updateVisitCount.do"), 1);
        QCOMPARE(f->fields("visit/updateVisitCount.do"),
                 QJsonObject({{"aid", "A2015001"}, {"memberNo", "jz1001"}}));
        // The quiz gets the activity's aid and a draw record copied from the page, including its
        // share address and next text.
        QCOMPARE(quiz->activityname, "A2015001");
        QCOMPARE(quiz->draw.name, "岚峰春季大转盘");
        QCOMPARE(quiz->draw.is_show, "1");
        QCOMPARE(quiz->draw.args_5, "/upload/activity/wheel.png");
        QCOMPARE(quiz->draw.isAllowToShare, "1");
        QCOMPARE(quiz->draw.shareUrl, page->toShareUrlString());
        QCOMPARE(quiz->draw.nextString, page->nextString());
    }

    // The visit count leaves only once the check has answered, whatever the answer: a check
    // kept waiting at the server sees no visit counted before it replies.
    void visitCountLeavesAfterTheCheck_data() {
        QTest::addColumn<QJsonObject>("check");
        QTest::addColumn<bool>("quiz");
        QTest::addColumn<QString>("toast");
        QTest::newRow("accepted") << QJsonObject{{"body", R"({"status":0,"msg":"可以参加"})"}}
                                  << true << QString();
        QTest::newRow("refused") << QJsonObject{{"body",
                                                 R"({"status":1,"msg":"您的参与次数已用完"})"}}
                                 << false << "您的参与次数已用完";
        QTest::newRow("closed") << Replies::dropped() << false << QString();
    }
    void visitCountLeavesAfterTheCheck() {
        QFETCH(QJsonObject, check);
        QFETCH(bool, quiz);
        QFETCH(QString, toast);
        const QString checkAction = "visit/getActivity_cheacked_count.do";
        const QString visitAction = "visit/updateVisitCount.do";
        const int delayMs = 500;
        // Each row's check gets the same 500 ms hold before the server replies.
        check.insert("delay_ms", delayMs);
        f->server->script(checkAction, check);
        // The third row, whose aid A2015003 the visit count must carry.
        ActivityXQViewController* page = openPage(2);
        QTRY_VERIFY(!page->findChild<QLabel*>("activityTitle")->text().isEmpty());
        tapOn(page->findChild<QWidget*>("answerButton"));
        QTRY_COMPARE(f->seen(visitAction), 1);
        if (quiz)
            QTRY_VERIFY(f->top<AnswerQuestionViewController>());
        if (!toast.isEmpty())
            QTRY_VERIFY(f->shownToasts().contains(toast));

        QList<QPair<QString, double>> order;
        // Requests are kept in arrival order with their monotonic times; section('/', -2) keeps
        // the last two path parts, for example "visit/updateVisitCount.do".
        for (const QJsonValue& r : f->server->requests()) {
            const QString path = r["path"].toString();
            if (path.endsWith(checkAction) || path.endsWith(visitAction))
                order << qMakePair(path.section('/', -2), r["monotonic_ms"].toDouble());
        }
        // A dropped check is sent once more by the network layer; the visit follows the last.
        QVERIFY(order.size() >= 2);
        QCOMPARE(order.last().first, visitAction);
        for (qsizetype i = 0; i + 1 < order.size(); ++i)
            QCOMPARE(order[i].first, checkAction);
        // The time from the last check to the visit must cover the hold: a check arriving at 1000
        // ms and answered at 1500 ms puts the visit no earlier than 1500.
        const double waited = order.last().second - order[order.size() - 2].second;
        QVERIFY2(waited >= delayMs, qPrintable(QString("visit %1 ms after the check").arg(waited)));
        QCOMPARE(f->fields(visitAction),
                 QJsonObject({{"aid", "A2015003"}, {"memberNo", "jz1001"}}));
    }

    // A one-visit activity lets a member's first try through, every time.
    void oneVisitActivityOpensOnTheFirstTry() {
        ActivityXQViewController* page = openPage(2);
        QTRY_VERIFY(!page->findChild<QLabel*>("activityTitle")->text().isEmpty());
        const Toasts::ToastRecorder toasts;
        tapOn(page->findChild<QWidget*>("answerButton"));
        QTRY_VERIFY(f->top<AnswerQuestionViewController>());
        QTRY_COMPARE(f->seen("visit/updateVisitCount.do"), 1);
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages(), QStringList());
        // The quiz is popped without animation and the same page's button is tapped again.
        f->nav->popViewController(false);
        tapOn(page->findChild<QWidget*>("answerButton"));
        QTRY_VERIFY(f->shownToasts().contains("您的参与次数已用完"));
    }

    void refusedCheckShowsItsMessageAndMayBeTriedAgain() {
        // The refusal is scripted once; the second check gets the server's normal answer.
        f->server->script("visit/getActivity_cheacked_count.do",
                          {{"body", R"({"status":"1","msg":"您的参与次数已用完"})"}});
        ActivityXQViewController* page = openPage(0);
        QTRY_VERIFY(!page->findChild<QLabel*>("activityTitle")->text().isEmpty());
        tapOn(page->findChild<QWidget*>("answerButton"));
        QTRY_VERIFY(f->shownToasts().contains("您的参与次数已用完"));
        QCOMPARE(f->top<ActivityXQViewController>(), page);
        tapOn(page->findChild<QWidget*>("answerButton"));
        QTRY_COMPARE(f->seen("visit/getActivity_cheacked_count.do"), 2);
        QTRY_VERIFY(f->top<AnswerQuestionViewController>());
        // A visit is counted after each check, the refused one included.
        QTRY_COMPARE(f->seen("visit/updateVisitCount.do"), 2);
    }

    void brokenCheckRepliesShowNothing_data() {
        QTest::addColumn<QJsonObject>("script");
        // A gateway error, a non-JSON body and a dropped connection all keep the page on top with
        // no toast.
        QTest::newRow("error page") << QJsonObject{{"http_status", 502}, {"body", "bad gateway"}};
        QTest::newRow("not JSON") << QJsonObject{{"body", "<xml/>"}};
        QTest::newRow("closed") << Replies::dropped();
    }
    void brokenCheckRepliesShowNothing() {
        QFETCH(QJsonObject, script);
        f->server->script("visit/getActivity_cheacked_count.do", script);
        ActivityXQViewController* page = openPage(0);
        QTRY_VERIFY(!page->findChild<QLabel*>("activityTitle")->text().isEmpty());
        const Toasts::ToastRecorder toasts;
        tapOn(page->findChild<QWidget*>("answerButton"));
        QTRY_VERIFY(f->seen("visit/getActivity_cheacked_count.do") >= 1);
        QVERIFY(f->settle());
        QCOMPARE(f->top<ActivityXQViewController>(), page);
        QCOMPARE(toasts.messages(), QStringList());
    }

    // The description's links: the user's own activation of a web address leaves the page for
    // the system browser; any other address, and any navigation the user did not make, is
    // refused (the page stays, nothing opens outside) and logged without its query.
    void descriptionLinksLeaveOnlyForTheWeb_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<bool>("inEngine"); // not handed to an outside program by the engine
        QTest::newRow("https") << "https://example.com/rules.html?from=app" << true << true;
        QTest::newRow("http") << "http://example.com/rules.html?from=app" << true << true;
        // An empty href stands for a local file the test writes into the documents folder.
        QTest::newRow("documents file") << "" << false << true;
        QTest::newRow("mailto") << "mailto:hr@lanfeng.example?subject=secret" << false << false;
        QTest::newRow("tel") << "tel:4008001234" << false << false;
        QTest::newRow("ftp") << "ftp://files.example.com/rules.zip?secret=1" << false << false;
        // A custom-scheme return address with a token in its query, which must neither open nor be
        // logged whole.
        QTest::newRow("weibo return")
            << "wb2710000001://response?access_token=2.00sinaWeiboTokenForLanfeng01" << false
            << false;
    }
    void descriptionLinksLeaveOnlyForTheWeb() {
        QFETCH(QString, href);
        QFETCH(bool, browser);
        QFETCH(bool, inEngine);
        if (href.isEmpty()) {
            QFile file(Paths::documentsFile("rules.html"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<p>本地文件</p>");
            file.close();
            href = QUrl::fromLocalFile(file.fileName()).toString() + "?secret=1";
        }
        const QUrl link(href);
        // Shown as a 40-pixel block so it can take focus; the href is escaped before it goes into
        // the attribute.
        const QJsonObject data{
            {"id", "1"},
            {"aid", "A2015001"},
            {"activity_name", "岚峰春季大转盘"},
            {"activity_content", QString("<p>活动说明</p><a id='a' href='%1' style='display:block;"
                                         "height:40px'>链接</a>")
                                     .arg(href.toHtmlEscaped())}};
        f->server->script(
            "activity/getActityContent_app.do",
            {{"body", QString::fromUtf8(QJsonDocument(QJsonObject{{"status", 0}, {"data", data}})
                                            .toJson(QJsonDocument::Compact))}});
        QList<QUrl> opened;
        SystemBrowser::setHandler([&](const QUrl& url) { opened << url; });
        LogCapture log;
        // Counts the log lines the page writes for each refused navigation.
        const auto refusals = [&] { return log.lines().filter("activity page: refused").size(); };
        ActivityXQViewController* page = openPage(0);
        auto* web = page->findChild<WebView*>("activityContent");
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("链接"), kWait);
        const auto eval = [&](const QString& script) { return WebPage::eval(web, script, kWait); };
        // Kept so the test can prove the page never navigated away.
        const QString before = eval("location.href");

        // The user activates the link with the keyboard once the page holds the focus on it.
        QWidget* surface = WebPage::surface(web);
        QVERIFY(surface);
        // The window is activated and the web surface focused so the Return key reaches the page;
        // the script then confirms the document holds the focus on the link.
        f->window->activateWindow();
        surface->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(
            eval("document.getElementById('a').focus(); "
                 "String(document.hasFocus() && document.activeElement.id == 'a')"),
            QString("true"), kWait);
        QTest::keyClick(surface, Qt::Key_Return);
        if (browser) {
            QTRY_COMPARE_WITH_TIMEOUT(opened, QList<QUrl>{link}, kWait);
            QCOMPARE(refusals(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(refusals(), 1, kWait);
            QCOMPARE(opened, QList<QUrl>());
        }

        // A script's click is no user's: refused whatever the address (the engine itself hands
        // no such click to an outside program).
        if (inEngine) {
            const int refused = refusals();
            eval("document.getElementById('a').click(); 'clicked'");
            QTRY_COMPARE_WITH_TIMEOUT(refusals(), refused + 1, kWait);
            // The scripted click adds nothing to what the browser handler received.
            QCOMPARE(opened.size(), browser ? 1 : 0);
        }

        QCOMPARE(eval("location.href"), before);
        // The page's text is still the original description.
        QCOMPARE(eval("document.body.innerText"), QString("活动说明\n\n链接"));
        if (link.hasQuery()) {
            // Only the reply's own record (diagnostics of the request) holds the address whole.
            for (const QString& line : log.lines())
                if (!line.startsWith("==="))
                    QVERIFY2(!line.contains(link.query()), qPrintable(line));
        }
    }

    // A description written for a desktop fits the description's area: a picture wider than
    // the page keeps its proportions within the page's width, and a wide table's last column
    // stands inside it.
    void wideDescriptionFitsItsArea() {
        // A picture wider than the page, to check proportional scaling.
        const QString picture = f->server->base() + "/upload/activity/safety-rules.png"; // 640x300
        const QJsonObject data{
            {"id", "1"},
            {"aid", "A2015001"},
            {"activity_name", "岚峰春季大转盘"},
            {"activity_content",
             QString("<p>活动说明</p><img id='w' src='%1'><table width='1000' border='1'><tr>"
                     "<td>第一列</td><td>第二列</td><td>第三列</td><td id='last'>最后一列</td>"
                     "</tr></table>")
                 .arg(picture)}};
        f->server->script(
            "activity/getActityContent_app.do",
            {{"body", QString::fromUtf8(QJsonDocument(QJsonObject{{"status", 0}, {"data", data}})
                                            .toJson(QJsonDocument::Compact))}});
        ActivityXQViewController* page = openPage(0);
        QVERIFY(page);
        auto* web = page->findChild<WebView*>("activityContent");
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("最后一列"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(
            WebPage::eval(web, "String(document.getElementById('w').complete)", kWait),
            QString("true"), kWait);
        const QRect box = WebPage::elementBox(web, "#w", kWait);
        // Kept inside the view with height within 1 of width * 300 / 640: 310 wide gives 93000 /
        // 640 = 145.
        QVERIFY2(box.left() >= 0 && box.right() < web->width() &&
                     qAbs(box.height() - box.width() * 300 / 640) <= 1,
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(box.left())
                                .arg(box.top())
                                .arg(box.width())
                                .arg(box.height())));
        const QRect last = WebPage::elementBox(web, "#last", kWait);
        // The last cell of a 1000-wide table must still start and end within the view.
        QVERIFY2(last.left() > 0 && last.right() < web->width(),
                 qPrintable(QString("%1..%2").arg(last.left()).arg(last.right())));
    }

    // The scratch card's description and its prizes' text hold pictures by the server's full
    // address: the server is asked for each, and each shows where the page draws it, on the
    // activity page and on the draw screen.
    void descriptionAndPrizePicturesShow() {
        // Waits until the server has seen the picture's path, loads the expected image from the
        // server's data folder, and requires a match score above 0.9 where it is drawn.
        const auto shows = [&](WebView* web, const QString& path) {
            const QString address = f->server->base() + path;
            QTRY_VERIFY_WITH_TIMEOUT(!f->server->requests(QUrl(address).path()).isEmpty(), kWait);
            const QImage picture(f->server->dataDir() + "/files" + path);
            QVERIFY(!picture.isNull());
            const QString img = QString("img[src=\"%1\"]").arg(address);
            QTRY_VERIFY_WITH_TIMEOUT(WebPage::pictureShown(web, img, picture, kWait) > 0.9, kWait);
        };

        ActivityXQViewController* page = openPage(1);
        QVERIFY(page);
        shows(page->findChild<WebView*>("activityContent"), "/upload/activity/safety-rules.png");
        // A failed QTRY only returns from the lambda, so the test stops here itself.
        if (QTest::currentTestFailed())
            return;
        f->shoot("activity-page");

        // The draw screen is built directly with the scratch card's fields and the page's text;
        // the callback holds it weakly.
        auto* draw = new SweepstakesViewController;
        draw->draw.name = "安全驾驶刮刮乐";
        draw->draw.is_show = "2";
        draw->draw.nextString = page->nextString();
        QPointer<SweepstakesViewController> weak(draw);
        draw->turntableBlock = [weak] { weak->theHangAwardSweepstakes("活动抽奖"); };
        f->push(draw);
        QTRY_VERIFY(f->settled(draw));
        shows(draw->findChild<WebView*>("prizeDescription"), "/upload/activity/recorder.png");
        f->shoot("scratch-card");
    }

    // Before the content arrives the fields stop at the first one without a value.
    void tapBeforeContentSendsWhatIsKnown() {
        // The 1.5-second hold lets the answer button be tapped before the activity's content
        // arrives.
        f->server->script("activity/getActityContent_app.do", {{"delay_ms", 1500}});
        ActivityCenterViewController* list = openList();
        QTRY_COMPARE(rowNames(list).size(), 3);
        tapOn(list->mtableview()->cellForRowAtIndexPath({0, 0}));
        ActivityXQViewController* page = nullptr;
        QTRY_VERIFY((page = f->top<ActivityXQViewController>()) && f->settled(page));
        tapOn(page->findChild<QWidget*>("answerButton"));
        QTRY_COMPARE(f->seen("visit/updateVisitCount.do"), 1);
        QTRY_COMPARE(f->seen("visit/getActivity_cheacked_count.do"), 1);
        // Only the member number is known by then; the visit count goes out with no fields.
        QCOMPARE(f->fields("visit/getActivity_cheacked_count.do"),
                 QJsonObject({{"memberNo", "jz1001"}}));
        QCOMPARE(f->fields("visit/updateVisitCount.do"), QJsonObject());
    }

    // The list's names can be read, by day and by night.
    void namesReadable_data() { Phone::addWidthsByDayAndNight(); }
    void namesReadable() {
        QFETCH(int, width);
        QFETCH(bool, night);
        // Sets both the phone width and night mode before the window is shown again.
        Phone::use(width, night);
        QVERIFY(f->showStack(new QXBaseViewController)); // a window of that width
        ActivityCenterViewController* list = openList();
        QTRY_COMPARE(rowNames(list).size(), 3);
        QVERIFY(f->settle());
        // Waits for any toast to fade so none covers the rows in the screenshot or the readability
        // check.
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().isEmpty(), kWait);
        f->shoot(night ? "activity-list-night" : "activity-list-day");
        const QStringList faults = unreadableTexts(list->mtableview(), night);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }
};

// Runs the tests in their own application; the moc include is needed for the Q_OBJECT class
// declared here.
QTEST_MAIN(TestActivityCenter)
#include "tst_activity_center.moc"
