/*
 * Tests the app-recommendation grid and the detail screen it pushes, against the scripted test
 * server. Each test builds a fresh ScreenFixture stack and starts recording toasts. It also swaps
 * the system browser for a handler that only collects the URLs it is asked to open. Tests script
 * list or detail replies, open the grid and wait until it has appeared and nothing is in flight.
 * They then check card layout and tags, literal display of server text, which addresses may leave
 * the app, how bad replies are reported, and that repeated or late events add nothing.
 */
#include "activity/apps/APPDetailViewController.h"
#include "activity/apps/APPModel.h"
#include "activity/apps/APPRecommendViewController.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Bundle.h"
#include "platform/services/Config.h"
#include "platform/services/SystemBrowser.h"
#include "platform/views/Fonts.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Tags.h"
#include "platform/views/WrappingLabel.h"
#include "support/DrawnInk.h"
#include "support/Gestures.h"
#include "support/Markup.h"
#include "support/OneLine.h"
#include "support/Phone.h"
#include "support/ScreenFixture.h"
#include "support/StandIns.h"
#include "support/Tap.h"
#include "support/Toasts.h"
#include "support/WholeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

namespace {
// Request paths under which the server records and scripts the list and the per-app view report.
const QString kList = "appManager/list_app.do";
const QString kDetail = "appManager/getDetail_app.do";

// The body is serialised to text because the server sends the "body" value as it stands; status
// "0" marks success.
QJsonObject listReply(const QJsonArray& apps) {
    const QJsonObject body{{"status", "0"}, {"msg", "ok"}, {"data", apps}};
    return {{"path", kList}, {"body", QString(QJsonDocument(body).toJson())}};
}
// Ids and names count from 1, so card index i shows app i+1: apps(3) gives ids "1" to "3".
QJsonArray apps(int n) {
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"id", QString::number(i + 1)},
                               {"name", QString("应用%1").arg(i + 1)},
                               {"address", QString("https://apps.example.com/%1").arg(i + 1)}});
    return out;
}
} // namespace

class TestApps : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<Toasts::ToastRecorder> toasts;
    // Held weakly so a test can see the screen has been deleted.
    QPointer<APPRecommendViewController> grid;
    QList<QUrl> opened;

    // Waiting for idle as well as appearance means the list reply has been handled before any card
    // is inspected.
    void open() {
        grid = f->open<APPRecommendViewController>(Screens::AppRecommend);
        QVERIFY(grid);
        QTRY_VERIFY(grid->appearance() == ViewController::Appearance::Appeared);
        QTRY_VERIFY(ActivityMonitor::idle());
    }
    // Returns nothing when the scroll view was never built, which is what a failed list reply
    // leaves.
    QList<QWidget*> cards() {
        QList<QWidget*> out;
        if (!grid->bgScroll())
            return out;
        for (QWidget* w :
             grid->bgScroll()->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->objectName().startsWith("appCard"))
                out << w;
        return out;
    }
    // The toasts that told the user something since the test began, faded ones too.
    QStringList messages() const { return toasts->messages(); }

private slots:
    void initTestCase() {
        // Screen factories are registered once for the whole run; the grid's factory ignores its
        // parameters.
        StandIns::defineAll();
        Screens::define(Screens::AppRecommend,
                        [](const QVariantMap&) { return new APPRecommendViewController; });
    }
    void init() {
        f = std::make_unique<ScreenFixture>();
        // The base root means the grid lands at depth 2 and a detail page at depth 3, which later
        // tests count on.
        QVERIFY(f->showStack(new QXBaseViewController));
        toasts = std::make_unique<Toasts::ToastRecorder>();
        opened.clear();
        // The handler captures this object, so cleanup clears it before the fixture goes.
        SystemBrowser::setHandler([this](const QUrl& url) { opened << url; });
    }
    void cleanup() {
        toasts.reset();
        SystemBrowser::setHandler({});
        f.reset();
    }

    // Two cards to a row, 153 apart, rows 180 apart; the content ends 20 below the last row.
    void layout_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<QPoint>>("origins");
        // Worked heights: one row is 20 + 160 + 20 = 200; five cards take three rows at 20, 200
        // and 380, giving 380 + 160 + 20 = 560. The second column starts at 13 + 153 = 166.
        QTest::newRow("one") << 1 << 200 << QList<QPoint>{{13, 20}};
        QTest::newRow("three") << 3 << 380 << QList<QPoint>{{13, 20}, {166, 20}, {13, 200}};
        QTest::newRow("four") << 4 << 380
                              << QList<QPoint>{{13, 20}, {166, 20}, {13, 200}, {166, 200}};
        QTest::newRow("five") << 5 << 560
                              << QList<QPoint>{
                                     {13, 20}, {166, 20}, {13, 200}, {166, 200}, {13, 380}};
    }
    void layout() {
        QFETCH(int, count);
        QFETCH(int, height);
        QFETCH(QList<QPoint>, origins);
        f->server->script(listReply(apps(count)));
        open();
        QCOMPARE(grid->bgScroll()->contentSize().height(), height);
        const QList<QWidget*> shown = cards();
        QCOMPARE(shown.size(), count);
        for (int i = 0; i < count; ++i) {
            QWidget* card = grid->findChild<QWidget*>(QString("appCard%1").arg(i));
            QCOMPARE(card->geometry(), QRect(origins.at(i), QSize(140, 160)));
            QCOMPARE(card->findChild<QLabel*>("appName")->text(), QString("应用%1").arg(i + 1));
            // Details buttons are tagged 100 + index and download buttons 200 + index; other tests
            // tap by these tags, for example 202 for the third download.
            QCOMPARE(Tags::tag(card->findChild<QWidget*>(QString("detailBtn%1").arg(i))), 100 + i);
            QCOMPARE(Tags::tag(card->findChild<QWidget*>(QString("loadBtn%1").arg(i))), 200 + i);
        }
        QVERIFY(f->settle());
        QVERIFY(messages().isEmpty());
    }

    // The sample list: the third card's download opens its address; its details push the
    // detail screen titled with its name, which reports the view with its id.
    // An application's name and introduction that look like markup show as they stand on its
    // card and its page; a name too long ends with "…" on the card and in the page's title,
    // which keeps clear of the back arrow.
    void serverTextsAsTheyStand_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("markup");
        QTest::newRow("markup") << Markup::kText << true;
        QTest::newRow("long name")
            << QString("岚峰经销商移动办公与客户关系管理平台专业版") << false;
    }
    void serverTextsAsTheyStand() {
        QFETCH(QString, name);
        QFETCH(bool, markup);
        // Both columns are changed only for the row with id 1, which becomes the first card.
        f->server->setColumn("app", "name", name, "id = 1");
        f->server->setColumn("app", "introduction", Markup::kText, "id = 1");
        open();
        QTRY_VERIFY(!cards().isEmpty());
        auto* card = grid->findChild<QWidget*>("appCard0");
        auto* cardName = card->findChild<QLabel*>("appName");
        QVERIFY(Markup::holds(cardName, name));
        if (markup)
            QVERIFY(Markup::showsAsItStands(cardName));
        else
            QVERIFY2(oneLineFault(cardName).isEmpty(), qPrintable(oneLineFault(cardName)));

        // Tag 100 is the first card's details button.
        tapOn(Tags::viewWithTag(grid, 100));
        APPDetailViewController* detail = nullptr;
        QTRY_VERIFY((detail = f->top<APPDetailViewController>()) && f->settled(detail));
        QVERIFY(Markup::showsAsItStands(detail->introductionLabel()));
        QLabel* title = detail->titleLB();
        QVERIFY(Markup::holds(title, name));
        if (markup) {
            QVERIFY(Markup::showsAsItStands(title));
            // Markup names stop here; only the long name gets the ellipsis, overlap and centring
            // checks.
            return;
        }
        QVERIFY2(oneLineFault(title).isEmpty(), qPrintable(oneLineFault(title)));
        const QRect text = frameInWindow(title);
        QVERIFY(!text.intersects(frameInWindow(detail->leftBtn())));
        // Still centred where the bar's title always is, between 10 and 310.
        const int left = frameInWindow(detail->bgImage()).left();
        // Equal gaps on both sides of the title. QRect::right() is inclusive, hence the +1: a
        // 200-wide title starting at left+60 leaves 50 on the left and 310 - 260 = 50 on the
        // right.
        QCOMPARE(text.left() - (left + 10), (left + 310) - (text.right() + 1));
    }

    // Uses the server's own sample data, with nothing scripted.
    void thirdCardOpens() {
        open();
        QTRY_VERIFY(cards().size() >= 3);
        QWidget* load = Tags::viewWithTag(grid, 202);
        tapOn(load);
        QCOMPARE(opened.size(), 1);
        const APPModel third = grid->modelArray().at(2);
        QCOMPARE(opened.first(), QUrl(third.address));
        // The address must be served by the test server, so opening it never reaches the outside
        // world.
        QVERIFY(opened.first().toString().startsWith(f->server->base()));

        tapOn(Tags::viewWithTag(grid, 102));
        // Three controllers: the root, the grid and the pushed detail page.
        QTRY_COMPARE(f->nav->viewControllers().size(), 3);
        auto* detail = qobject_cast<APPDetailViewController*>(f->nav->topViewController());
        QVERIFY(detail);
        QTRY_VERIFY(detail->appearance() == ViewController::Appearance::Appeared);
        QCOMPARE(detail->titleLB()->text(), third.name);
        QCOMPARE(detail->introductionLabel()->text(), third.introduction);
        QCOMPARE(detail->introductionLabel()->geometry().topLeft(), QPoint(5, 0));
        QTRY_COMPARE(f->server->requests(kDetail).size(), 1);
        // The view report names the app by the id from the grid's model.
        QCOMPARE(f->fields(kDetail)["id"].toString(), third.id);
        QVERIFY(f->settle());
        QVERIFY(messages().isEmpty());
        // The icon came from the server in place of the placeholder.
        auto* icon = grid->findChild<QWidget*>("appCard2")->findChild<QLabel*>("appIcon");
        // A different cache key shows the placeholder pixmap was replaced once the download
        // finished.
        QTRY_VERIFY(icon->pixmap().cacheKey() != Bundle::image("l-33").cacheKey());
        QCOMPARE(icon->pixmap().size(), QSize(180, 180));
    }

    // A 2,000-character introduction shows to its end: swiped up until it stops, the page
    // shows the introduction's last line (a short one after a line break) at the bottom of its
    // label, drawn in full.
    void longIntroductionShowsItsLastLine_data() { Phone::addWidths(); }
    void longIntroductionShowsItsLastLine() {
        QFETCH(int, width);
        Phone::setWidth(width);
        // The stack is shown again so the window takes the width just set.
        QVERIFY(f->showStack(new QXBaseViewController));
        QString body;
        // The filler is cut to exactly 2,000 characters, then a line break and one character are
        // appended, so the last line holds that character alone.
        while (body.size() < 2000)
            body += "岚峰全系车型 LF-X7 Pro 2024 款上市，经销商动态与活动中心，";
        body.truncate(2000);
        QJsonArray one = apps(1);
        QJsonObject app = one.first().toObject();
        app["introduction"] = body + "\n完";
        one[0] = app;
        f->server->script(listReply(one));
        open();
        tapOn(Tags::viewWithTag(grid, 100));
        QTRY_COMPARE(f->nav->viewControllers().size(), 3);
        auto* detail = qobject_cast<APPDetailViewController*>(f->nav->topViewController());
        QVERIFY(detail);
        QTRY_VERIFY(detail->appearance() == ViewController::Appearance::Appeared);
        QTRY_VERIFY(ActivityMonitor::idle());
        QLabel* label = detail->introductionLabel();
        QCOMPARE(label->text(), body + "\n完");
        QVERIFY2(wholeTextFault(label).isEmpty(), qPrintable(wholeTextFault(label)));
        ScrollView* scroll = detail->bgScroll();
        const QPoint centre(scroll->width() / 2, 0);
        // At most 20 drags, stopping early at the end; waiting for the animations between drags
        // lets the offset settle before it is compared.
        for (int i = 0; i < 20 && scroll->contentOffset() != scroll->maximumContentOffset(); ++i) {
            slowDrag(scroll, centre + QPoint(0, scroll->height() - 10), centre + QPoint(0, 10));
            QTRY_COMPARE(ActivityMonitor::animations(), 0);
        }
        QCOMPARE(scroll->contentOffset(), scroll->maximumContentOffset());
        // The body alone, wrapped at any character to the screen width less 10, gives the y where
        // the appended last line begins inside the label.
        const int top = int(WrappingLabel::textHeight(body, Fonts::system(15), width - 10,
                                                      WrappingLabel::Breaks::AnyCharacter));
        const QRect lastLine(0, top, label->width(), label->height() - top);
        QVERIFY(lastLine.height() > 10);
        // The scroll view's visible area in window coordinates; the last line, mapped the same
        // way, must fall inside it.
        const QRect shown(scroll->mapTo(scroll->window(), QPoint()), scroll->size());
        QVERIFY(shown.contains(
            QRect(label->mapTo(label->window(), lastLine.topLeft()), lastLine.size())));
        const DrawnInk::Trace ink = DrawnInk::of(label, lastLine);
        QVERIFY2(ink.pixels > 0, "the last line is not drawn");
        QVERIFY(ink.bounds.width() < 30); // "完" alone, not a line cut from the text before it
        QVERIFY(ink.contrast >= 3);
    }

    // Only web addresses leave the application.
    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://apps.example.com/a" << true;
        QTest::newRow("http") << "http://127.0.0.1:1/x.apk" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("store") << "itms-services://?action=download" << false;
        QTest::newRow("relative") << "/download/app1.html" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Tag 200 is the download button of the only card; the handler must receive exactly one URL or
    // none.
    void addresses() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        f->server->script(
            listReply(QJsonArray{QJsonObject{{"id", "9"}, {"name", "甲"}, {"address", address}}}));
        open();
        tapOn(Tags::viewWithTag(grid, 200));
        QCOMPARE(opened.size(), opens ? 1 : 0);
    }

    // Replies with nothing to show, refused, broken and late: a toast, the top bar stays.
    void listReplies_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("height"); // -1: no content area
        // A height of 20 is the content with no rows. The two rows whose first entry has no id
        // keep a one-row height of 200 while showing no cards. A closed connection, scripted
        // twice, may yield any non-empty message, hence "*".
        QTest::newRow("empty") << listReply({}) << "无推荐数据" << 20;
        QTest::newRow("first without id")
            << listReply(QJsonArray{QJsonObject{{"name", "甲"}}, QJsonObject{{"id", "2"}}})
            << "无推荐数据" << 200;
        QTest::newRow("first empty id")
            << listReply(QJsonArray{QJsonObject{{"id", ""}}, QJsonObject{{"id", "2"}}})
            << "无推荐数据" << 200;
        QTest::newRow("data not array")
            << QJsonObject{{"path", kList}, {"body", R"({"status":0,"data":{"id":"1"}})"}}
            << "无推荐数据" << 20;
        QTest::newRow("refused") << QJsonObject{{"path", kList},
                                                {"body", R"({"status":"1","msg":"暂无权限"})"}}
                                 << "暂无权限" << -1;
        QTest::newRow("no status")
            << QJsonObject{{"path", kList}, {"body", R"({"data":[{"id":"1"}]})"}} << "请求失败!"
            << -1;
        QTest::newRow("error page")
            << QJsonObject{{"path", kList}, {"http_status", 500}, {"body", "<html>error</html>"}}
            << "请求失败!" << -1;
        QTest::newRow("not json") << QJsonObject{{"path", kList}, {"body", "oops"}} << "请求失败!"
                                  << -1;
        QTest::newRow("closed") << QJsonObject{{"path", kList}, {"close", true}, {"times", 2}}
                                << "*" << -1;
    }
    void listReplies() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        QFETCH(int, height);
        f->server->script(script);
        open();
        // Settling first lets every toast be raised before they are read.
        QVERIFY(f->settle());
        if (toast == "*")
            QVERIFY(messages().size() == 1 && !messages().first().isEmpty());
        else
            QCOMPARE(messages(), QStringList{toast});
        QCOMPARE(cards().size(), 0);
        if (height < 0)
            QVERIFY(!grid->bgScroll());
        else
            QCOMPARE(grid->bgScroll()->contentSize().height(), height);
        // The top bar and its title survive every failing reply.
        QVERIFY(grid->titleLB() && grid->titleLB()->text() == "APP推荐");
    }

    // The view report's outcome is never shown: the introduction stays.
    void detailReportSilent_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::newRow("refused") << QJsonObject{{"path", kDetail},
                                                {"body", R"({"status":"1","msg":"不存在"})"}};
        QTest::newRow("error page")
            << QJsonObject{{"path", kDetail}, {"http_status", 500}, {"body", "<html/>"}};
        QTest::newRow("closed") << QJsonObject{{"path", kDetail}, {"close", true}, {"times", 2}};
    }
    void detailReportSilent() {
        QFETCH(QJsonObject, script);
        f->server->script(listReply(apps(1)));
        // The list reply is scripted first so the grid still fills; only the detail report fails.
        f->server->script(script);
        open();
        tapOn(Tags::viewWithTag(grid, 100));
        QTRY_COMPARE(f->nav->viewControllers().size(), 3);
        auto* detail = qobject_cast<APPDetailViewController*>(f->nav->topViewController());
        // The report must have reached the server before settling, or its failure could land after
        // the toast check.
        QTRY_VERIFY(!f->server->requests(kDetail).isEmpty());
        QVERIFY(f->settle());
        QVERIFY(messages().isEmpty());
        QCOMPARE(detail->titleLB()->text(), QString("应用1"));
    }

    // A quick double tap on "详情" opens one page and reports one view.
    void doubleTapOpensOneDetail() {
        f->server->script(listReply(apps(2)));
        open();
        // Tag 101 is the second card's details button, tapped twice in quick succession.
        tapOn(Tags::viewWithTag(grid, 101));
        tapOn(Tags::viewWithTag(grid, 101));
        QTRY_VERIFY(qobject_cast<APPDetailViewController*>(f->nav->topViewController()));
        QVERIFY(f->settle());
        // A depth of 3 means only one detail page was pushed.
        QCOMPARE(f->nav->viewControllers().size(), 3);
        QCOMPARE(f->server->requests(kDetail).size(), 1);
    }

    // Values arrive as text whatever their JSON type; unknown keys are dropped.
    void modelFromReply() {
        // A number, a fraction, a null and a list stand in for the JSON types a reply may carry.
        const APPModel model(QVariantMap{{"id", 7},
                                         {"name", "乙"},
                                         {"clickNum", 12.5},
                                         {"photo", QVariant()},
                                         {"address", QVariantList{}},
                                         {"unknown", "x"}});
        QCOMPARE(model.id, QString("7"));
        QCOMPARE(model.name, QString("乙"));
        QCOMPARE(model.clickNum, QString("12.5"));
        QVERIFY(model.photo.isNull());
        // A null variant and a list both end up as null strings, not as their text.
        QVERIFY(model.address.isNull());
    }

    // A list arriving after the screen has gone does nothing.
    void lateList() {
        QJsonObject script = listReply(apps(2));
        // The 500 ms delay keeps the list reply pending while the screen is left.
        script["delay_ms"] = 500;
        f->server->script(script);
        // The grid is pushed directly rather than through open(), which would wait for the reply.
        QVERIFY(Screens::push(f->nav->topViewController(), Screens::AppRecommend));
        QPointer<ViewController> pushed = f->nav->topViewController();
        QTRY_COMPARE(f->server->requests(kList).size(), 1);
        QCOMPARE(f->leaveAndSettle(), QStringList());
        // The weak pointer is null, so the screen was deleted before its late reply arrived.
        QVERIFY(!pushed);
    }
};

// The moc include below is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestApps)
#include "tst_apps.moc"
