/*
 * Drives QXBaseSortViewController, the home screen, through ScreenFixture's window, navigation
 * stack and scripted test server. The tests cover the channel bar and the paged lists, pull-down
 * and load-more paging, failed or malformed replies, the offline start from an archived list,
 * MainCell's row heights and layout, and the left drawer with its menu. They also cover the night
 * switch and the carousel caption. Helpers start the screen, find a channel's table, drag it to
 * refresh or load more, and read the sent fields back from the server's request log. init() gives
 * each test a fresh fixture at a 320-wide phone; cleanup() clears the network override and
 * time-out scale before dropping the fixture.
 */
#include "core/net/QXNetworkItem.h"
#include "core/net/Timeouts.h"
#include "core/store/DBManager.h"
#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "core/ui/WaitVC.h"
#include "news/cells/MainCell.h"
#include "news/detail/WebLoadViewController.h"
#include "news/home/LeftCell.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/home/QXSectionHeaderButton.h"
#include "news/home/carousel/CarouselHeader.h"
#include "news/home/weather/WeatherWidget.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Config.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/NetworkStatus.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/HudView.h"
#include "platform/views/ImageView.h"
#include "platform/views/PagingScrollView.h"
#include "platform/views/RefreshFooter.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/Tags.h"
#include "support/Contrast.h"
#include "support/DrawnInk.h"
#include "support/Gestures.h"
#include "support/Markup.h"
#include "support/NewsScreens.h"
#include "support/Phone.h"
#include "support/Replies.h"
#include "support/RequestLog.h"
#include "support/ScreenFixture.h"
#include "support/WholeText.h"
#include "support/WindowShot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QtTest>
#include <memory>

namespace {
// The ten titles the bar shows after an online start against the server's default data; index 0 is
// the recommended list, the rest are second-level channels in tree order.
const QStringList kChannels{"推荐",     "集团要闻", "媒体聚焦", "岚峰视点", "新车速递",
                            "技术解析", "营销动态", "服务之星", "培训园地", "员工风采"};

// Builds a NewsModel whose info line reads comment count 0 and click count 1. args2 is the picture
// path and args3 the wide-picture flag: a picture with no flag is a thumbnail row, a picture with
// the flag is a wide row, and no picture is a text row.
NewsModel record(const QString& id, const QString& title, const QString& args2 = {},
                 const QString& args3 = {}) {
    NewsModel m;
    m.setNewsid(id);
    m.setTitle(title);
    m.setArgs2(args2);
    m.setArgs3(args3);
    m.setComment("0");
    m.setClickOnThe("1");
    return m;
}

// The colour the label paints its text with, read from the WindowText role of its palette.
QColor textColor(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// Pixels of a part of the window, as the user sees them.
QImage shotOf(QWidget* window, QWidget* part, QRect rect = {}) {
    // A null rect stands for the whole part.
    if (rect.isNull())
        rect = part->rect();
    // The rect is mapped into window coordinates and grabbed from the window, so anything drawn
    // over the part shows in the image too.
    return window->grab(QRect(part->mapTo(window, rect.topLeft()), rect.size())).toImage();
}

// Counts strongly red pixels only.
int redPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red above 180 with green and blue both under 90, so black text, grey lines and their
            // anti-aliased edges do not count.
            n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return n;
}

// A screen that stands for one built elsewhere.
class StandIn : public ViewController {
public:
    // The name goes into objectName, which the tests compare against the navigation stack's top
    // controller.
    explicit StandIn(const QString& name) { setObjectName(name); }
};
} // namespace

class TestHome : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Created by start() and handed to the fixture's stack; the guard reads null if the stack
    // deletes the screen.
    QPointer<QXBaseSortViewController> home;

    // QVERIFY inside this void helper returns only from the helper on failure. The calling test
    // goes on, and its later checks fail instead.
    void start() {
        home = new QXBaseSortViewController;
        QVERIFY(f->showStack(home));
    }

    // Online start: the bar and the recommended list's first page.
    void startOnline() {
        start();
        // backScrollView exists only once the channel bar has been built; the helper then waits
        // for the recommended list's first page of ten rows.
        QTRY_VERIFY(home->backScrollView());
        QTRY_COMPARE(home->channelList(0).size(), 10);
    }

    TableView* table(int channel) { return home->tableForChannel(channel); }

    // The channel bar's titles, as many buttons as it has: a missing button is a shorter list.
    QStringList channelTitles() const {
        QStringList titles;
        // Counts up from 0 and stops at the first index without a button.
        for (int i = 0; home->channelButton(i); ++i)
            titles << home->channelButton(i)->text();
        return titles;
    }

    // Waits for any fling to stop, puts the list at its top, then drags 300 points down slowly so
    // that the refresh header triggers.
    void pullDown(int channel) {
        TableView* t = table(channel);
        QTRY_VERIFY(!t->isDecelerating());
        t->setContentOffset(QPoint(0, 0));
        slowDrag(t, QPoint(160, 40), QPoint(160, 340));
    }

    // Puts the list at its maximum offset, then drags 300 points up so that the footer triggers a
    // load of the next page.
    void loadMore(int channel) {
        TableView* t = table(channel);
        QTRY_VERIFY(!t->isDecelerating());
        t->setContentOffset(t->maximumContentOffset());
        slowDrag(t, QPoint(160, 400), QPoint(160, 100));
    }

    // Expects each channel's table to hold one RefreshHeader and one RefreshFooter; true while
    // either is still busy.
    bool refreshing(int channel) {
        return table(channel)->findChild<RefreshHeader*>()->isRefreshing() ||
               table(channel)->findChild<RefreshFooter*>()->isRefreshing();
    }

    // Taps a channel's button and waits for its page to come to rest.
    void tapChannel(int channel) {
        QTest::mouseClick(home->channelButton(channel), Qt::LeftButton);
        // The wait for the page to turn is made only while the network is reachable; offline, the
        // helper returns right after the click.
        if (NetworkStatus::instance().isReachable())
            QTRY_COMPARE(home->backScrollView()->contentOffset().x(), home->width() * channel);
    }

    // The server's logged requests for one path, in the order they arrived; RequestLog::fields
    // reads the sent fields of the k-th one.
    QJsonArray listRequests() { return f->server->requests("newsClassification/newsList_app.do"); }
    QJsonArray recommendRequests() {
        return f->server->requests("newsClassification/newsRecommend_app.do");
    }

    // Drawer section headers carry the tag 100 + section, and hidden ones are skipped. Returns
    // nullptr while the header is absent, which QTRY_VERIFY(menuHeader(s)) waits out after the
    // menu reloads.
    QXSectionHeaderButton* menuHeader(int section) {
        for (auto* h : home->leftTableView()->findChildren<QXSectionHeaderButton*>())
            if (h->isVisible() && Tags::tag(h) == 100 + section)
                return h;
        return nullptr;
    }

    void clickMenuRow(int section, int row) {
        TableView* menu = home->leftTableView();
        const QRect r = menu->rectForRowAtIndexPath({section, row});
        // The row rect is in content coordinates; subtracting the content offset turns it into the
        // table's widget coordinates for the click.
        QTest::mouseClick(menu, Qt::LeftButton, {}, r.center() - menu->contentOffset());
    }

    void openDrawer() {
        // First waits for any closing to finish, which is when the backdrop's width is back to 0.
        // The open panel is the window width less 105: 215 at a width of 320.
        QTRY_COMPARE(home->leftViewPushedBG()->width(), 0);
        QTest::mouseClick(home->leftBtn(), Qt::LeftButton);
        QVERIFY(home->isLeftPushed());
        QTRY_COMPARE(home->leftView()->geometry(),
                     QRect(0, 0, home->width() - 105, home->height()));
    }

private slots:
    void initTestCase() { defineNewsScreens(); }

    void init() {
        f = std::make_unique<ScreenFixture>();
        // Every test starts at a width of 320 unless it sets its own.
        Phone::setWidth(320);
    }

    void cleanup() {
        // Both of these are process-wide settings, so they are reset here before the next test
        // starts.
        NetworkStatus::instance().setOverride(std::nullopt);
        Timeouts::setScaleForTesting(1);
        f.reset();
    }

    void channelBarAndPages_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("gap");
        // The gap between bar buttons grows with the width: 5 at 320 and 18 at 375.
        QTest::newRow("320") << 320 << 5;
        QTest::newRow("375") << 375 << 18;
    }

    void channelBarAndPages() {
        QFETCH(int, width);
        QFETCH(int, gap);
        Phone::setWidth(width);
        const int height = Phone::heightFor(width);
        startOnline();

        QCOMPARE(home->titilArray(), kChannels);
        QCOMPARE(UserDefaults::standard().object("allSecond").toStringList(), kChannels);
        const QVariantList myUser = UserDefaults::standard().list("myUser");
        // Nine stored second-level channels, one per bar title after the recommended one.
        QCOMPARE(myUser.size(), 9);
        QCOMPARE(myUser.first().toMap().value("bName").toString(), QString("集团要闻"));
        QCOMPARE(myUser.first().toMap().value("aName").toString(), QString("岚峰新闻"));
        QCOMPARE(UserDefaults::standard().string("memberLevel"), QString("0"));

        QCOMPARE(home->btnScrollView()->geometry(), QRect(0, 64, width, 30));
        // One leading gap, then ten buttons 100 wide, each followed by its gap: at 320 that is 5 +
        // 105 × 10 = 1055.
        QCOMPARE(home->btnScrollView()->contentSize(), QSize(gap + (gap + 100) * 10, 30));
        for (int i = 0; i < kChannels.size(); ++i) {
            Button* b = home->channelButton(i);
            QVERIFY(b);
            QCOMPARE(b->text(), kChannels.at(i));
            // At 375, button 2 sits at 18 + 118 × 2 = 254; only button 0 starts selected.
            QCOMPARE(b->geometry(), QRect(gap + (gap + 100) * i, 5, 100, 20));
            QCOMPARE(b->isSelected(), i == 0);
        }
        // The pages sit under the bar at y 94, which is 64 + 30. The pager is height - 85 high and
        // holds ten pages, each one screen wide.
        QCOMPARE(home->backScrollView()->geometry(), QRect(0, 94, width, height - 85));
        QCOMPARE(home->backScrollView()->contentSize(), QSize(width * 10, height - 85));
        // Each list ends at the screen's bottom edge.
        QCOMPARE(table(9)->geometry(), QRect(width * 9, 0, width, height - 94));

        // The recommended list's first page, one row per item.
        QCOMPARE(table(0)->numberOfRowsInSection(0), 10);
        // The first request for the recommended list asks for page 1 at member level 0.
        const QJsonObject sent = RequestLog::fields(recommendRequests(), 0);
        QCOMPARE(sent.value("pageNum").toString(), QString("1"));
        QCOMPARE(sent.value("memberLevel").toString(), QString("0"));
        QCOMPARE(home->titleLB()->text(), QString("岚峰汽车报"));
        // The second-level requests went one after another, in first-level order.
        const QJsonArray two = f->server->requests("newsClassification/newsTwo_app.do");
        // One second-level request for each of the four first-level categories, aid 1 to 4, in
        // that order.
        QCOMPARE(two.size(), 4);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(RequestLog::fields(two, k).value("aid").toString(), QString::number(k + 1));
    }

    void tapAndSwipeSwitchChannels() {
        startOnline();
        const int w = 320, gap = 5;

        // Swiping to page 1 leaves the bar where it is.
        slowDrag(table(0), QPoint(300, 200), QPoint(20, 200));
        QTRY_COMPARE(home->currentChannel(), 1);
        QTRY_COMPARE(home->channelList(1).size(), 10);
        QVERIFY(home->channelButton(1)->isSelected());
        QVERIFY(!home->channelButton(0)->isSelected());
        QCOMPARE(home->btnScrollView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(RequestLog::fields(listRequests(), 0).value("bid").toString(), QString("101"));

        // A tap selects the button, asks for page 1 and turns the pages.
        tapChannel(3);
        QVERIFY(home->channelButton(3)->isSelected());
        QVERIFY(!home->channelButton(1)->isSelected());
        QTRY_COMPARE(home->backScrollView()->contentOffset(), QPoint(3 * w, 0));
        // Two list requests so far: channel 1 from the swipe and channel 3 from the tap.
        QTRY_COMPARE(listRequests().size(), 2);
        QJsonObject sent = RequestLog::fields(listRequests(), 1);
        QCOMPARE(sent.value("bid").toString(), QString("103"));
        QCOMPARE(sent.value("bName").toString(), QString("岚峰视点"));
        QCOMPARE(sent.value("aid").toString(), QString("1"));
        QCOMPARE(sent.value("aName").toString(), QString("岚峰新闻"));
        QCOMPARE(sent.value("memberLevel").toString(), QString("0"));
        QCOMPARE(sent.value("pageNum").toString(), QString("1"));
        QTRY_COMPARE(home->channelList(3).size(), 10);
        // The title label now shows the category name sent as aName, in place of the recommended
        // list's title.
        QCOMPARE(home->titleLB()->text(), QString("岚峰新闻"));
        QCOMPARE(home->btnScrollView()->contentOffset(), QPoint(0, 0));

        // Tapping the selected button again starts over at page 1.
        loadMore(3);
        // A load-more on channel 3 appends page 2, which takes the list from 10 to 20 rows and is
        // the third list request.
        QTRY_COMPARE(home->channelList(3).size(), 20);
        tapChannel(3);
        // The fourth request goes out again with pageNum 1, and the list falls back to its first
        // ten rows.
        QTRY_COMPARE(listRequests().size(), 4);
        QCOMPARE(RequestLog::fields(listRequests(), 3).value("pageNum").toString(), QString("1"));
        QTRY_COMPARE(home->channelList(3).size(), 10);

        // Swiping on to page 4 moves the bar by two steps and loads the channel.
        slowDrag(table(3), QPoint(300, 200), QPoint(20, 200));
        QTRY_COMPARE(home->currentChannel(), 4);
        QVERIFY(home->channelButton(4)->isSelected());
        QVERIFY(!home->channelButton(3)->isSelected());
        // At 320 the bar moves by two button steps, 2 × (5 + 100) = 210. Channel 4 is the first
        // channel of the second category, hence bid 201.
        QTRY_COMPARE(home->btnScrollView()->contentOffset(), QPoint(2 * (gap + 100), 0));
        QTRY_COMPARE(listRequests().size(), 5);
        QCOMPARE(RequestLog::fields(listRequests(), 4).value("bid").toString(), QString("201"));
        QCOMPARE(home->pageNum(3), 0);
    }

    void pullDownReplacesLoadMoreAppends() {
        startOnline();
        tapChannel(1);
        QTRY_COMPARE(home->channelList(1).size(), 10);
        // The server reports three pages for channel 1; the third one holds 3 rows, so the full
        // list is 23 rows.
        QCOMPARE(home->totlaPage(1), 3);
        const QString firstId = home->channelList(1).first().newsid();

        loadMore(1);
        QTRY_COMPARE(home->channelList(1).size(), 20);
        QCOMPARE(RequestLog::fields(listRequests(), 1).value("pageNum").toString(), QString("2"));
        QCOMPARE(home->channelList(1).first().newsid(), firstId);
        QTRY_VERIFY(!refreshing(1));
        loadMore(1);
        QTRY_COMPARE(home->channelList(1).size(), 23);
        QCOMPARE(RequestLog::fields(listRequests(), 2).value("pageNum").toString(), QString("3"));
        QTRY_VERIFY(!refreshing(1));

        // Past the last page: the toast, and nothing is sent, however often.
        for (int k = 0; k < 2; ++k) {
            QTRY_VERIFY(!f->toasts().contains("已无更多数据"));
            loadMore(1);
            QTRY_VERIFY(f->toasts().contains("已无更多数据"));
            QTRY_VERIFY(!refreshing(1));
        }
        // Still three list requests: load-more past page 3 only toasts and sends nothing.
        QCOMPARE(listRequests().size(), 3);

        pullDown(1);
        QTRY_COMPARE(listRequests().size(), 4);
        QCOMPARE(RequestLog::fields(listRequests(), 3).value("pageNum").toString(), QString("1"));
        QTRY_COMPARE(home->channelList(1).size(), 10);
        QTRY_VERIFY(!refreshing(1));
        // The refresh replaces the list with page 1 again, so the first row is the original one.
        QCOMPARE(home->channelList(1).first().newsid(), firstId);
    }

    void recommendedWithoutPageMapHasNoMorePages() {
        // Three records with no page count: the one with an empty id is dropped, while the one
        // with no id is kept as the second row.
        f->server->script({{"path", "newsClassification/newsRecommend_app.do"},
                           {"body", R"({"status":"0","data":[{"id":"5","title":"a"},)"
                                    R"({"id":"","title":"empty id"},{"title":"no id"}]})"}});
        start();
        QTRY_COMPARE(home->channelList(0).size(), 2);
        QCOMPARE(home->channelList(0).at(1).title(), QString("no id"));
        // Without page information totlaPage reads 0, so the first load-more already counts as
        // past the last page.
        QCOMPARE(home->totlaPage(0), 0);
        loadMore(0);
        QTRY_VERIFY(f->toasts().contains("已无更多数据"));
        QCOMPARE(recommendRequests().size(), 1);
    }

    void failuresKeepTheList_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("message");
        // A refused status shows the server's own msg as the toast.
        const QJsonObject status{{"body", R"({"status":"2","msg":"服务器忙"})"}};
        const QJsonObject page{
            {"http_status", 500}, {"body", "<html>error</html>"}, {"content_type", "text/html"}};
        const QJsonObject dropped = Replies::dropped();
        QTest::newRow("recommended, status") << 0 << status << "服务器忙";
        // An error page or a dropped connection shows a fallback message, which differs between
        // the recommended list and the channel lists.
        QTest::newRow("recommended, error page") << 0 << page << "暂无新闻";
        QTest::newRow("recommended, dropped") << 0 << dropped << "暂无新闻";
        QTest::newRow("channel, status") << 1 << status << "服务器忙";
        QTest::newRow("channel, error page") << 1 << page << "加载失败";
        QTest::newRow("channel, dropped") << 1 << dropped << "加载失败";
        // A success without a list of news is no answer either.
        const auto noList = [](const char* data) {
            return QJsonObject{{"body", QString(R"({"status":"0","data":%1})").arg(data)}};
        };
        QTest::newRow("recommended, data null") << 0 << noList("null") << "暂无新闻";
        QTest::newRow("recommended, data a list of lists")
            << 0 << noList("[[1],[2]]") << "暂无新闻";
        QTest::newRow("channel, data a text") << 1 << noList(R"("新闻")") << "加载失败";
        QTest::newRow("channel, data a number") << 1 << noList("5") << "加载失败";
    }

    void failuresKeepTheList() {
        QFETCH(int, channel);
        QFETCH(QJsonObject, script);
        QFETCH(QString, message);
        startOnline();
        // startOnline has already loaded the recommended list; any other channel first needs its
        // tap and its first page.
        if (channel != 0) {
            tapChannel(channel);
            QTRY_COMPARE(home->channelList(channel).size(), 10);
        }
        const QList<NewsModel> before = home->channelList(channel);
        const QString action = channel == 0 ? "newsClassification/newsRecommend_app.do"
                                            : "newsClassification/newsList_app.do";
        // Requests for this path before the failures, so the check below counts only the new ones.
        const auto sentSoFar = f->server->requests(action).size();
        script.insert("path", action);

        // A pull-down that fails keeps the list.
        f->server->script(script);
        pullDown(channel);
        QTRY_VERIFY(f->toasts().contains(message));
        QTRY_VERIFY(!refreshing(channel));
        QCOMPARE(home->channelList(channel), before);

        // So does a load-more, and the next one asks for the same page again.
        f->server->script(script);
        loadMore(channel);
        QTRY_VERIFY(!refreshing(channel));
        // After the failed load-more pageNum reads 0 again, and the retry below asks for page 2
        // once more.
        QTRY_COMPARE(home->pageNum(channel), 0);
        QCOMPARE(home->channelList(channel), before);
        // More than one new request: both the pull-down and the load-more reached the server.
        QVERIFY(f->server->requests(action).size() > sentSoFar + 1);
        f->server->reset(); // no script left over, whether or not the client sent twice
        loadMore(channel);
        QTRY_COMPARE(home->channelList(channel).size(), 20);
        // The log starts empty after reset, so index 0 is the retried load-more.
        QCOMPARE(RequestLog::fields(f->server->requests(action), 0).value("pageNum").toString(),
                 QString("2"));
    }

    void offlineStart_data() {
        QTest::addColumn<int>("ageHours");
        QTest::addColumn<int>("rows");
        // The archived list shows at 23 hours old and is ignored at 25, since the file's
        // modification time is what gets aged.
        QTest::newRow("23 hours") << 23 << 3;
        QTest::newRow("25 hours") << 25 << 0;
    }

    void offlineStart() {
        QFETCH(int, ageHours);
        QFETCH(int, rows);
        QVariantList myUser;
        // Four stored channels, bid 101 to 104, which become the offline bar after the recommended
        // title.
        for (int k = 1; k <= 4; ++k)
            myUser << QVariantMap{{"aid", "1"},
                                  {"aName", "岚峰新闻"},
                                  {"bid", QString::number(100 + k)},
                                  {"bName", QString("栏目%1").arg(k)}};
        UserDefaults::standard().set("myUser", myUser);
        const QString path = Paths::documentsFile("offlinepath");
        QVERIFY(KeyedArchive::archiveRootObject(
            QList<NewsModel>{record("1", "一"), record("2", "二", "/t.png"), record("3", "三")},
            path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Ages the archive by moving its modification time ageHours into the past.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * ageHours),
                                 QFileDevice::FileModificationTime));
        file.close();
        // Forces the network status to unreachable until cleanup clears the override.
        NetworkStatus::instance().setOverride(false);

        start();
        QTRY_VERIFY(home->backScrollView());
        QCOMPARE(home->titilArray().size(), 1); // only the online chain fills it
        QCOMPARE(channelTitles(), QStringList({"推荐", "栏目1", "栏目2", "栏目3", "栏目4"}));
        QCOMPARE(home->channelList(0).size(), rows);
        QCOMPARE(table(0)->numberOfRowsInSection(0), rows);
        if (rows)
            QCOMPARE(home->channelList(0).at(1).title(), QString("二"));

        // Another channel asks for nothing while offline.
        tapChannel(2);
        QVERIFY(home->channelButton(2)->isSelected());
        // lastRequest may be null when nothing at all has gone out, which passes too.
        const auto last = QXNetworkItem::lastRequest();
        QVERIFY(!last || !last->url().endsWith("newsList_app.do"));
        // The first-level request went out all the same; the chain stops after it.
        QTRY_COMPARE(f->server->requests("newsClassification/newsOne_app.do").size(), 1);
        QVERIFY(recommendRequests().isEmpty());
    }

    // A title of one long run of Latin letters and digits (a model code) wraps inside its
    // label in every kind of row: more than one line of ink, none at the label's right edge,
    // all of it above the info line.
    void latinDigitTitlesWrapInTheirRows_data() { Phone::addWidths(); }
    void latinDigitTitlesWrapInTheirRows() {
        QFETCH(int, width);
        Phone::setWidth(width);
        const QString run = "LF7A2B3C4D5E6F7G8H9J0K1L2M3N4P5Q6R7S8T9U";
        // One row of each kind: a thumbnail, text only, and a wide picture flagged by args3 "1".
        const QJsonArray rows{
            QJsonObject{{"id", "5"}, {"title", run}, {"args2", "/t.png"}, {"args3", ""}},
            QJsonObject{{"id", "6"}, {"title", "零件号" + run}, {"args2", ""}, {"args3", ""}},
            QJsonObject{
                {"id", "7"}, {"title", "新车型号" + run}, {"args2", "/w.png"}, {"args3", "1"}}};
        const QJsonObject body{{"status", "0"}, {"data", rows}};
        f->server->script({{"path", "newsClassification/newsRecommend_app.do"},
                           {"body", QString(QJsonDocument(body).toJson())}});
        start();
        QTRY_COMPARE(home->channelList(0).size(), 3);
        TableView* list = table(0);
        // Waits until every request and picture has finished, so the cells are laid out for good.
        QTRY_VERIFY(ActivityMonitor::idle());
        // Ink taller than one line of the 15-point system font means the title wrapped.
        const int lineHeight = QFontMetrics(Fonts::system(15)).height();
        for (int row = 0; row < 3; ++row) {
            auto* cell = qobject_cast<MainCell*>(list->cellForRowAtIndexPath({0, row}));
            QVERIFY(cell);
            QLabel* title = cell->titleLabel();
            const QRect frame = frameInWindow(title);
            // The title's frame lies fully inside the window.
            QVERIFY(QRect(QPoint(), list->window()->size()).contains(frame));
            const DrawnInk::Trace ink = DrawnInk::of(title);
            QVERIFY2(ink.bounds.height() > lineHeight,
                     qPrintable(QString("row %1: one line of ink").arg(row)));
            QVERIFY(frame.contains(ink.bounds));
            QVERIFY2(wholeTextFault(title).isEmpty(), qPrintable(wholeTextFault(title)));
            // A one-pixel column at the label's right edge holds no ink, so no glyph runs into the
            // edge.
            QCOMPARE(DrawnInk::of(title, QRect(title->width() - 1, 0, 1, title->height())).pixels,
                     0);
            // The title ends above the info line.
            QVERIFY(title->geometry().bottom() < cell->infoLabel()->y());
        }
    }

    // A news title of a megabyte takes no more than a screen's height of lines, its row too,
    // the lines filling the title's frame with no blank band above or below them; one swipe up
    // brings the rows below it on the screen, each drawn with its title.
    void megabyteTitleLeavesRowsBelowInReach_data() { Phone::addWidthsByDayAndNight(); }
    void megabyteTitleLeavesRowsBelowInReach() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QString huge;
        // Repeats the sentence until the title is at least 1024 × 1024 characters long.
        while (huge.size() < 1024 * 1024)
            huge += "岚峰汽车 2024 款新车上市发布会在京举行，经销商同步开启预订。";
        QJsonArray rows{QJsonObject{{"id", "1"}, {"title", huge}, {"args2", ""}, {"args3", ""}}};
        // Nine short rows, ids 2 to 10, so that there is something below the huge first row.
        for (int i = 2; i <= 10; ++i)
            rows.append(QJsonObject{{"id", QString::number(i)},
                                    {"title", "新闻 " + QString::number(i)},
                                    {"args2", ""}});
        const QJsonObject body{{"status", "0"}, {"data", rows}};
        f->server->script({{"path", "newsClassification/newsRecommend_app.do"},
                           {"body", QString(QJsonDocument(body).toJson())}});
        start();
        // Laying out a megabyte of text is slow, hence the 30 s waits.
        QTRY_COMPARE_WITH_TIMEOUT(home->channelList(0).size(), 10, 30000);
        TableView* list = table(0);
        QTRY_VERIFY_WITH_TIMEOUT(ActivityMonitor::idle(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f->shownToasts().isEmpty(), 30000);
        auto* first = qobject_cast<MainCell*>(list->cellForRowAtIndexPath({0, 0}));
        QVERIFY(first);
        const int screenHeight = Phone::heightFor(width);
        QVERIFY2(first->height() <= screenHeight, qPrintable(QString::number(first->height())));
        // The title's own ink, the whole label drawn alone with its text and without.
        QLabel* title = first->titleLabel();
        const QString text = title->text();
        // Grabs the label with its text and then empty; the pixels that differ between the two are
        // the text's own ink.
        const QImage with = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
        title->setText(QString());
        const QImage without = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
        title->setText(text);
        const QRect ink = DrawnInk::traceBetween(with, without, with.rect()).bounds;
        const int line = int(std::ceil(QFontMetricsF(title->font()).height()));
        // Less than one line of blank space lies above the first ink and below the last, so the
        // lines fill the frame.
        QVERIFY2(ink.top() < line && with.height() - 1 - ink.bottom() < line,
                 qPrintable(QString("ink from %1 to %2 in a title %3 high")
                                .arg(ink.top())
                                .arg(ink.bottom())
                                .arg(with.height())));
        // U+2026 is the horizontal ellipsis that ends the cut text.
        QVERIFY(title->text().endsWith(QChar(0x2026)));
        const int x = list->width() / 2;
        // One swipe up across nearly the whole list height, 10 points in from each end.
        slowDrag(list, QPoint(x, list->height() - 10), QPoint(x, 10));
        QTRY_COMPARE_WITH_TIMEOUT(ActivityMonitor::animations(), 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f->shownToasts().isEmpty(), 30000); // none over the rows
        f->shoot(QString("megabyte-title-%1").arg(night ? "night" : "day"));
        const QRect shown = frameInWindow(list).intersected(list->window()->rect());
        int drawn = 0;
        for (int row = 1; row < 10; ++row) {
            auto* cell = qobject_cast<MainCell*>(list->cellForRowAtIndexPath({0, row}));
            // Rows not created, hidden, or not wholly within the visible part of the list are
            // skipped.
            if (!cell || !cell->isVisible() || !shown.contains(frameInWindow(cell->titleLabel())))
                continue;
            const DrawnInk::Trace ink = DrawnInk::of(cell->titleLabel());
            QVERIFY2(ink.pixels > 0, qPrintable(QString("row %1 shows no title").arg(row)));
            ++drawn;
        }
        QVERIFY2(drawn >= 1, "no row below the first is on the screen");
    }

    void rowHeights_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("args2");
        QTest::addColumn<QString>("args3");
        QTest::addColumn<int>("kind"); // 0 thumbnail, 1 text, 2 wide picture
        const QString one = "一行标题";
        // Eight repeats are long enough to wrap at both title widths.
        const QString two = QString("很长的标题").repeated(8);
        QTest::newRow("thumbnail one line") << one << "/p.png"
                                            << "" << 0;
        QTest::newRow("thumbnail two lines") << two << "/p.png"
                                             << "" << 0;
        QTest::newRow("text only") << two << ""
                                   << "" << 1;
        QTest::newRow("wide picture") << two << "/p.png"
                                      << "1" << 2;
        // The wide-picture flag without a picture gives a text row.
        QTest::newRow("flag without picture is text") << two << ""
                                                      << "1" << 1;
    }

    // The row-height rule, as the lists ask it of the row.
    void rowHeights() {
        Phone::setWidth(320);
        QFETCH(QString, title);
        QFETCH(QString, args2);
        QFETCH(QString, args3);
        QFETCH(int, kind);
        const double w = 320;
        const double got = MainCell::rowHeight(record("7", title, args2, args3));
        // A thumbnail title is measured 235 wide (320 - 85). A title up to 35 high gives a row of
        // 60; a taller one gives h + 30.
        if (kind == 0) {
            const float h = MainCell::heightForString(title, 17, float(w - 85));
            QCOMPARE(got, h <= 35 ? 60.0 : double(h) + 30);
        } else {
            // Text and wide rows measure the title 300 wide (320 - 20). The row is h + 35, and a
            // wide picture adds 60: with h = 40 that is 75 for text and 135 with the picture.
            const float h = MainCell::heightForString(title, 17, float(w - 20));
            QVERIFY(h > 20);
            QCOMPARE(got, double(h) + 35 + (kind == 2 ? 60 : 0));
        }
    }

    void oneLineThumbnailIsSixtyAndTwoLinesGrow() {
        Phone::setWidth(320);
        QCOMPARE(MainCell::rowHeight(record("7", "短", "/p", "")), 60.0);
        const QString two = QString("很长的标题").repeated(8);
        // 235 is the thumbnail title width at 320, so this height is the one rowHeight uses.
        const float h = MainCell::heightForString(two, 17, 235);
        QVERIFY(h > 35);
        QCOMPARE(MainCell::rowHeight(record("7", two, "/p", "")), double(h) + 30);
    }

    void tableHeightIsCapped() {
        Phone::setWidth(320);
        QList<NewsModel> rows;
        for (int i = 0; i < 5; ++i)
            rows << record("7", "短", "/p", ""); // 60 each
        // Five rows of 60 add up to 300. The result is the smaller of that sum and the cap: 200
        // with a cap of 200, and 300 with a cap of 600.
        QCOMPARE(MainCell::tableHeight(rows, 200), 200.0);
        QCOMPARE(MainCell::tableHeight(rows, 600), 300.0);
        // An empty list sums to 0, so the smaller of 0 and the cap gives 0 for a cap of 100 and -5
        // for a cap of -5.
        QCOMPARE(MainCell::tableHeight({}, 100), 0.0);
        QCOMPARE(MainCell::tableHeight({}, -5), -5.0);
    }

    void rowLayout_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("args2");
        QTest::addColumn<QString>("args3");
        const QString shortTitle = "一行标题";
        const QString longTitle = QString("很长的新闻标题").repeated(6);
        for (int width : {320, 375}) {
            const QByteArray w = QByteArray::number(width);
            QTest::newRow(w + " thumbnail, one line") << width << shortTitle << "/t.png"
                                                      << "";
            QTest::newRow(w + " thumbnail, long") << width << longTitle << "/t.png"
                                                  << "";
            QTest::newRow(w + " text") << width << longTitle << ""
                                       << "";
            QTest::newRow(w + " wide picture") << width << longTitle << "/w.png"
                                               << "1";
            QTest::newRow(w + " flag, no picture") << width << shortTitle << ""
                                                   << "1";
        }
    }

    void rowLayout() {
        QFETCH(int, width);
        QFETCH(QString, title);
        QFETCH(QString, args2);
        QFETCH(QString, args3);
        Phone::setWidth(width);
        const NewsModel m = record("7", title, args2, args3);
        const double rowHeight = MainCell::rowHeight(m);
        MainCell cell("cellIndertifer");
        // The cell is sized to its row before it is filled, as a table would size it.
        cell.resize(width, int(rowHeight));
        cell.initWithData(m, false, rowHeight);
        QCOMPARE(cell.infoLabel()->text(), QString("评论数:0  点击量:1"));
        for (QLabel* label : {cell.titleLabel(), cell.infoLabel()})
            QVERIFY2(wholeTextFault(label).isEmpty(), qPrintable(wholeTextFault(label)));
        const QRect info = cell.infoLabel()->geometry();
        const QRect titleFrame = cell.titleLabel()->geometry();
        QCOMPARE(titleFrame.topLeft(), QPoint(10, 5));
        QCOMPARE(info.x(), 10);
        QCOMPARE(info.size(), QSize(180, 20));
        const bool thumbnail = !args2.isEmpty() && args3.isEmpty();
        if (thumbnail) {
            const float h = MainCell::heightForString(title, 17, float(width - 85));
            // A thumbnail row's title frame is width - 100 wide, while its height is measured at
            // width - 85.
            QCOMPARE(titleFrame.width(), width - 100);
            const QRect pic = cell.singleImageView()->geometry();
            QVERIFY(cell.singleImageView()->isVisibleTo(&cell));
            // The picture is 80 × 50 at x width - 85.
            QCOMPARE(pic.x(), width - 85);
            QCOMPARE(pic.size(), QSize(80, 50));
            // QRect::center lies half a pixel above the true middle of an even-height rect, hence
            // the 0.5; the picture centres at h / 2 + 20.
            QVERIFY(qAbs(pic.center().y() + 0.5 - (h / 2.0 + 20)) <= 1);
            if (h <= 35) {
                // A one-line thumbnail row puts the info line at y 35, 20 high, ending at 55,
                // which leaves 5 points above the row's 60.
                QCOMPARE(info.y(), 35);
                QCOMPARE(rowHeight, 60.0);
                QCOMPARE(info.bottom() + 1, 55);
            } else {
                QVERIFY(qAbs(info.bottom() + 1 - rowHeight) <= 1); // flush with the bottom
            }
        } else {
            QCOMPARE(titleFrame.width(), width - 20);
            const bool wide = !args2.isEmpty();
            QCOMPARE(cell.singleImageView()->isVisibleTo(&cell), wide);
            if (wide) {
                // The wide picture spans the title's width and is 60 high.
                QCOMPARE(cell.singleImageView()->geometry().size(), QSize(width - 20, 60));
                QVERIFY(qAbs(info.bottom() + 1 - rowHeight) <= 1);
            } else {
                QVERIFY(qAbs(info.bottom() + 1 + 5 - rowHeight) <= 1); // 5 below the info line
            }
        }
    }

    void rowColoursAndReuse() {
        MainCell cell("cellIndertifer");
        // A wide row first, then the same cell is reused for a text row to check that the picture
        // and layout change back.
        cell.initWithData(record("1", "标题", "/w.png", "1"), false, 0);
        QCOMPARE(textColor(cell.titleLabel()), QColor(Qt::black));
        const int wideInfoY = cell.infoLabel()->y();
        cell.initWithData(record("2", "标题"), true, 0);
        QCOMPARE(textColor(cell.titleLabel()), MainCell::titleColor(true, false));
        QCOMPARE(textColor(cell.infoLabel()), MainCell::infoColor(true));
        QVERIFY(!cell.singleImageView()->isVisibleTo(&cell));
        // With the picture hidden, the info line sits 65 points higher than in the wide layout.
        QCOMPARE(cell.infoLabel()->y(), wideInfoY - 65);
        NewsReadModel read;
        read.setNewsid("2");
        read.setIsRead(true);
        // Records news 2 as read, so each later fill of a cell for that id uses the read colour.
        QVERIFY(DBManager::shareManager().insertDataWithModel(read));
        for (bool night : {false, true}) {
            cell.initWithData(record("2", "标题"), night, 0);
            QCOMPARE(textColor(cell.titleLabel()), MainCell::titleColor(night, true));
        }
    }

    void rowTapOpensDetailCountsAndGreys() {
        startOnline();
        const NewsModel first = home->channelList(0).first();
        auto* cell = qobject_cast<MainCell*>(table(0)->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell);
        QCOMPARE(textColor(cell->titleLabel()), QColor(Qt::black));

        // Below the carousel header, when there is one.
        QTest::mouseClick(table(0), Qt::LeftButton, {}, cell->mapTo(table(0), QPoint(100, 20)));
        QTRY_VERIFY(qobject_cast<WebLoadViewController*>(f->nav->topViewController()));
        auto* detail = static_cast<WebLoadViewController*>(f->nav->topViewController());
        QCOMPARE(detail->model(), first);
        // One click-count request, carrying the news id.
        QTRY_COMPARE(f->server->requests("newsClassification/newClickNum_app.do").size(), 1);
        QCOMPARE(RequestLog::fields(f->server->requests("newsClassification/newClickNum_app.do"), 0)
                     .value("id")
                     .toString(),
                 first.newsid());
        // The list's stored click count goes up by one after the request.
        const QString clicks = QString::number(first.clickOnThe().toInt() + 1);
        QTRY_COMPARE(home->channelList(0).first().clickOnThe(), clicks);
        QVERIFY(DBManager::shareManager().fetchModelWithNewsid(first.newsid()));

        // Back on the list: the row is greyed and carries the counts.
        f->nav->popViewController(false);
        QTRY_VERIFY(home->isOnScreen());
        cell = qobject_cast<MainCell*>(table(0)->cellForRowAtIndexPath({0, 0}));
        // The read row's title turns dark grey, and its info line shows the new click count.
        QCOMPARE(textColor(cell->titleLabel()), MainCell::darkGray());
        QCOMPARE(cell->infoLabel()->text(),
                 QString("评论数:%1  点击量:%2").arg(first.comment(), clicks));
        auto* other = qobject_cast<MainCell*>(table(0)->cellForRowAtIndexPath({0, 1}));
        QCOMPARE(textColor(other->titleLabel()), QColor(Qt::black));
    }

    // A second tap while the detail slides in opens and counts nothing more.
    void doubleTapOpensOnce() {
        startOnline();
        auto* cell = qobject_cast<MainCell*>(table(0)->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell);
        const QPoint at = cell->mapTo(table(0), QPoint(100, 20));
        QTest::mouseClick(table(0), Qt::LeftButton, {}, at);
        // The second click comes before the first push has finished.
        QTest::mouseClick(table(0), Qt::LeftButton, {}, at);
        QVERIFY(f->settle());
        // Home plus one detail screen: the second tap pushed nothing.
        QCOMPARE(f->nav->viewControllers().size(), 2);
        QVERIFY(qobject_cast<WebLoadViewController*>(f->nav->topViewController()));
        QCOMPARE(f->server->requests("newsClassification/newClickNum_app.do").size(), 1);
    }

    void sectionHeaderParts() {
        // A frame with a fractional y and an empty title text.
        QXSectionHeaderButton h(QRectF(0, 9.5, 140, 30), "Volume", "Volume-sel", "");
        QVERIFY(h.textLabel()->text().isEmpty());
        QCOMPARE(h.signButton()->geometry().size(), QSize(25, 25));
        // The top and bottom lines are 2 high at y 0 and y 42, and the top line has a background
        // image.
        QCOMPARE(h.topLineBtn()->geometry(), QRect(0, 0, 140, 2));
        QCOMPARE(h.bottomLineBtn()->geometry(), QRect(0, 42, 140, 2));
        QVERIFY(!h.topLineBtn()->backgroundImage().isNull());
        const QImage normal = h.signButton()->grab().toImage();
        h.signButton()->setSelected(true);
        // The sign button draws differently once it is selected.
        QVERIFY(h.signButton()->grab().toImage() != normal);
    }

    void drawerOpensAndClosesByButtonAndDrag() {
        startOnline();
        // The panel is 215 wide (320 - 105) and 568 high, parked just left of the window while
        // closed.
        const QRect closed(-215, 0, 215, 568), open(0, 0, 215, 568);
        QCOMPARE(home->leftView()->geometry(), closed);
        QCOMPARE(home->leftViewPushedBG()->width(), 0);

        openDrawer();
        QCOMPARE(home->leftViewPushedBG()->geometry(), QRect(0, 0, 320, 568));
        // A tap beside the panel closes it.
        QTest::mouseClick(home->leftViewPushedBG(), Qt::LeftButton, {}, QPoint(280, 300));
        QTRY_VERIFY(!home->isLeftPushed());
        QTRY_COMPARE(home->leftView()->geometry(), closed);
        QCOMPARE(home->leftViewPushedBG()->width(), 0);

        // A short drag to the left springs back open; a long one closes.
        openDrawer();
        // A 60-point drag springs back open, and a 170-point drag closes the drawer.
        slowDrag(home->leftView(), QPoint(190, 500), QPoint(130, 500));
        QTRY_COMPARE(home->leftView()->geometry(), open);
        QVERIFY(home->isLeftPushed());
        slowDrag(home->leftView(), QPoint(190, 500), QPoint(20, 500));
        QTRY_VERIFY(!home->isLeftPushed());
        QTRY_COMPARE(home->leftView()->geometry(), closed);
        QCOMPARE(home->leftViewPushedBG()->width(), 0);

        // While open, a tap on a channel only closes the drawer.
        openDrawer();
        const auto sent = listRequests().size();
        // With the drawer open this tap reaches the screen, but it does not select channel 2 or
        // send a list request.
        QTest::mouseClick(home->channelButton(2), Qt::LeftButton);
        QTRY_VERIFY(!home->isLeftPushed());
        QVERIFY(home->channelButton(0)->isSelected());
        QVERIFY(!home->channelButton(2)->isSelected());
        QCOMPARE(listRequests().size(), sent);
    }

    // A script that waits for idle sees the drawer where it stops, never on its way.
    void idleWaitsForTheDrawer() {
        // Idle waits for every request and picture of the start: a guard against a hang, as
        // long as a starved machine may need, not a measure of speed.
        constexpr int kIdle = 120000;
        startOnline();
        QTRY_VERIFY_WITH_TIMEOUT(ActivityMonitor::idle(), kIdle);
        QTest::mouseClick(home->leftBtn(), Qt::LeftButton);
        // Idle turns false at once on the click, because the drawer's slide counts as activity.
        QVERIFY(!ActivityMonitor::idle());
        QTRY_VERIFY_WITH_TIMEOUT(ActivityMonitor::idle(), kIdle);
        // Once idle again, the drawer is fully open.
        QCOMPARE(home->leftView()->geometry(), QRect(0, 0, 215, 568));
        QTest::mouseClick(home->leftViewPushedBG(), Qt::LeftButton, {}, QPoint(280, 300));
        QVERIFY(!ActivityMonitor::idle());
        QTRY_VERIFY_WITH_TIMEOUT(ActivityMonitor::idle(), kIdle);
        QCOMPARE(home->leftView()->geometry(), QRect(-215, 0, 215, 568));
    }

    void drawerMenuChoosesChannel() {
        startOnline();
        openDrawer();
        TableView* menu = home->leftTableView();
        // Eight sections: four first-level categories followed by four fixed entries.
        QCOMPARE(menu->numberOfSections(), 8);
        const QStringList titles{"岚峰新闻", "产品资讯", "经销商之窗", "企业文化",
                                 "搜索",     "活动中心", "限行信息",   "夜间模式"};
        for (int s = 0; s < titles.size(); ++s) {
            QXSectionHeaderButton* h = menuHeader(s);
            QVERIFY(h);
            QCOMPARE(h->textLabel()->text(), titles.at(s));
            // Only the last header shows its bottom line, and every section starts collapsed.
            QCOMPARE(h->bottomLineBtn()->isVisibleTo(h), s == 7);
            QCOMPARE(menu->numberOfRowsInSection(s), 0);
        }

        // The first three sections open one at a time; a second click closes.
        QTest::mouseClick(menuHeader(0), Qt::LeftButton);
        QTRY_COMPARE(menu->numberOfRowsInSection(0), 3);
        QTRY_VERIFY(menuHeader(0));
        QCOMPARE(textColor(menuHeader(0)->textLabel()), QColor(Qt::red));
        QVERIFY(menuHeader(0)->signButton()->isSelected());
        // Opening section 1 collapses section 0 and turns its header text black.
        QTest::mouseClick(menuHeader(1), Qt::LeftButton);
        QTRY_COMPARE(menu->numberOfRowsInSection(1), 2);
        QCOMPARE(menu->numberOfRowsInSection(0), 0);
        QTRY_VERIFY(menuHeader(0));
        QCOMPARE(textColor(menuHeader(0)->textLabel()), QColor(Qt::black));
        QTest::mouseClick(menuHeader(1), Qt::LeftButton);
        QTRY_COMPARE(menu->numberOfRowsInSection(1), 0);
        QTRY_VERIFY(menuHeader(1));
        QVERIFY(!menuHeader(1)->signButton()->isSelected());
        // The fourth first-level section is marked but shows no rows.
        QTest::mouseClick(menuHeader(3), Qt::LeftButton);
        QTRY_VERIFY(menuHeader(3));
        QVERIFY(menuHeader(3)->signButton()->isSelected());
        QCOMPARE(menu->numberOfRowsInSection(3), 0);

        // A row chooses its channel and closes the drawer.
        QTest::mouseClick(menuHeader(0), Qt::LeftButton);
        QTRY_COMPARE(menu->numberOfRowsInSection(0), 3);
        QTRY_VERIFY(menu->cellForRowAtIndexPath({0, 1}));
        QCOMPARE(static_cast<LeftCell*>(menu->cellForRowAtIndexPath({0, 1}))->titleLabel()->text(),
                 QString("媒体聚焦"));
        // Row 1 of the first category is channel 2 in the bar, bid 102; the pager moves to 2 × 320
        // = 640.
        clickMenuRow(0, 1);
        QTRY_VERIFY(!home->isLeftPushed());
        QTRY_COMPARE(home->currentChannel(), 2);
        QVERIFY(home->channelButton(2)->isSelected());
        QVERIFY(!home->channelButton(0)->isSelected());
        QTRY_COMPARE(home->backScrollView()->contentOffset(), QPoint(640, 0));
        // The only list request since the start: the recommended list uses a different path.
        QTRY_COMPARE(listRequests().size(), 1);
        QCOMPARE(RequestLog::fields(listRequests(), 0).value("bid").toString(), QString("102"));
        QTRY_COMPARE(home->channelList(2).size(), 10);

        // Signed out, the activity centre asks for a sign-in.
        openDrawer();
        // Section 5, with no sign-in stored, pushes the sign-in screen.
        QTest::mouseClick(menuHeader(5), Qt::LeftButton);
        QTRY_VERIFY(StandIns::nameOf(f->nav->topViewController()) == Screens::SignIn);
    }

    void nightSwitchRecolours() {
        startOnline();
        openDrawer();
        // The last section toggles dayOrNight, closes the drawer, and relabels itself.
        QTest::mouseClick(menuHeader(7), Qt::LeftButton);
        QVERIFY(UserDefaults::standard().boolean("dayOrNight"));
        QVERIFY(!home->isLeftPushed());
        QTRY_VERIFY(menuHeader(7));
        QCOMPARE(menuHeader(7)->textLabel()->text(), QString("日间模式"));
        // Tables 0 and 3 both turn black, including one that has not been shown yet.
        for (int i : {0, 3})
            QCOMPARE(table(i)->palette().brush(QPalette::Window).color(), QColor(Qt::black));
        QCOMPARE(home->leftView()->palette().brush(QPalette::Window).color(),
                 QXBaseViewController::nightGrey());
        QCOMPARE(home->bgImage()->palette().brush(QPalette::Window).color(),
                 QXBaseViewController::nightGrey());
        auto* cell = qobject_cast<MainCell*>(table(0)->cellForRowAtIndexPath({0, 0}));
        QCOMPARE(textColor(cell->titleLabel()), MainCell::titleColor(true, false));

        // And back to day.
        QTRY_COMPARE(home->leftView()->geometry().x(), -215);
        openDrawer();
        QTest::mouseClick(menuHeader(7), Qt::LeftButton);
        QVERIFY(!UserDefaults::standard().boolean("dayOrNight"));
        QTRY_VERIFY(menuHeader(7));
        QCOMPARE(menuHeader(7)->textLabel()->text(), QString("夜间模式"));
        QCOMPARE(table(0)->palette().brush(QPalette::Window).color(),
                 QXBaseViewController::contentGrey());
        cell = qobject_cast<MainCell*>(table(0)->cellForRowAtIndexPath({0, 0}));
        QCOMPARE(textColor(cell->titleLabel()), QColor(Qt::black));
    }

    // The carousel's caption follows the drawer's day/night switch at once, each way: it stays
    // readable on the band under it without a reload.
    void carouselCaptionFollowsTheNightSwitch() {
        const AppFont font;
        startOnline();
        CarouselHeader* carousel = home->carousel();
        QTRY_VERIFY(carousel->headView() && table(0)->tableHeaderView() == carousel->headView());
        // The number of carousel loads so far, so the end can show that the switch reloaded
        // nothing.
        const int loads = f->seen("lunBoImages/lunBoImages_app.do");
        const auto captionContrast = [&] {
            const QList<QWidget*> pages = carousel->cycView()->contentViews();
            // Slot 1 is the middle one; there is no caption until at least two slots exist.
            QLabel* caption = pages.size() > 1 && pages.at(1)
                                  ? pages.at(1)->findChild<QLabel*>("carouselTitle")
                                  : nullptr;
            if (!caption || !caption->isVisible())
                return 0.0;
            const QImage shot = windowShot(caption);
            // The caption without the page's bottom line, which crosses its last row.
            const QRect r = frameInWindow(caption).adjusted(0, 0, 0, -2);
            // The band's own colour at the caption's empty right end.
            const QColor band = shot.pixelColor(r.right() - 2, r.center().y());
            // 0 when the caption is missing or hidden, which fails the check below.
            return Contrast::best(shot, r, band);
        };
        // Day, night, then day again; the switch is clicked only when the stored mode differs.
        for (bool night : {false, true, false}) {
            if (night != UserDefaults::standard().boolean("dayOrNight")) {
                openDrawer();
                QTest::mouseClick(menuHeader(7), Qt::LeftButton);
                QCOMPARE(UserDefaults::standard().boolean("dayOrNight"), night);
                QTRY_COMPARE(home->leftView()->geometry().x(), -215);
            }
            // No toast over the caption.
            QTRY_VERIFY_WITH_TIMEOUT(f->shownToasts().isEmpty(), 10000);
            const double contrast = captionContrast();
            // 4.5 is the WCAG contrast level for normal text.
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QString("%1 by %2").arg(contrast).arg(night ? "night" : "day")));
        }
        QCOMPARE(f->seen("lunBoImages/lunBoImages_app.do"), loads);
    }

    // A channel tree that fails, or is accepted without a usable channel list, leaves the stored
    // channels on the screen and in the settings, with a working drawer and recommended list; a
    // pull-down on the recommended list asks for the tree again.
    void failedTreeShowsStoredChannels_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("message");
        const QJsonObject page{
            {"http_status", 500}, {"body", "<html>error</html>"}, {"content_type", "text/html"}};
        const QJsonObject notJson{{"body", "{status"}};
        const QJsonObject refused{{"body", R"({"status":"3","msg":"栏目维护中"})"}};
        const QJsonObject dropped = Replies::dropped();
        // A reply delayed 4000 ms, which is longer than the scaled time-out below.
        const QJsonObject late{{"delay_ms", 4000}};
        const QString one = "newsClassification/newsOne_app.do";
        const QString two = "newsClassification/newsTwo_app.do";
        // An empty message means no toast is checked; stored false means no channels are stored
        // before the start.
        QTest::newRow("first level, error page") << one << page << true << "";
        QTest::newRow("first level, not JSON") << one << notJson << true << "";
        QTest::newRow("first level, refused") << one << refused << true << "栏目维护中";
        QTest::newRow("first level, dropped") << one << dropped << true << "";
        QTest::newRow("first level, late") << one << late << true << "";
        QTest::newRow("second level, refused") << two << refused << true << "栏目维护中";
        QTest::newRow("second level, dropped, nothing stored") << two << dropped << false << "";
        // Accepted replies that carry no usable list, for every request of the tree.
        const auto accepted = [](const QString& data) {
            // A status-0 reply with the given data. times 4 lets the script answer that many
            // requests, matching the four second-level requests the tree sends.
            return QJsonObject{{"body", R"({"status":0,"msg":"加载成功")" + data + "}"},
                               {"times", 4}};
        };
        QTest::newRow("first level, no list") << one << accepted("") << true << "";
        QTest::newRow("first level, data a text")
            << one << accepted(R"(,"data":"x")") << true << "";
        QTest::newRow("first level, records of the wrong shape")
            << one << accepted(R"(,"data":[1,"a",[],{"aName":"岚峰新闻"},{"aid":[1]}])") << true
            << "";
        QTest::newRow("second level, no list") << two << accepted("") << true << "";
        QTest::newRow("second level, data a text")
            << two << accepted(R"(,"data":"x")") << true << "";
        QTest::newRow("second level, records of the wrong shape")
            << two
            << accepted(
                   R"(,"data":[1,"a",{},{"aid":"1","bid":"101"},{"bName":"集团要闻"},{"bid":{},"bName":[]}])")
            << true << "";
        QTest::newRow("second level, no list, nothing stored")
            << two << accepted("") << false << "";
    }
    void failedTreeShowsStoredChannels() {
        QFETCH(QString, action);
        QFETCH(QJsonObject, script);
        QFETCH(bool, stored);
        QFETCH(QString, message);
        if (script.contains("delay_ms"))
            Timeouts::setScaleForTesting(0.05); // a 1.5 s request time-out
        const QVariantList myUser{
            QVariantMap{{"aid", "1"}, {"aName", "岚峰新闻"}, {"bid", "101"}, {"bName", "集团要闻"}},
            QVariantMap{
                {"aid", "1"}, {"aName", "岚峰新闻"}, {"bid", "102"}, {"bName", "媒体聚焦"}}};
        const QVariantList allSecond{"推荐", "集团要闻", "媒体聚焦"};
        // Only these rows start with two stored channels and a stored title list.
        if (stored) {
            UserDefaults::standard().set("myUser", myUser);
            UserDefaults::standard().set("allSecond", allSecond);
        }
        script.insert("path", action);
        f->server->script(script);
        start();
        // Up to 20 s, because the late reply has to reach its time-out first.
        QTRY_VERIFY_WITH_TIMEOUT(home->backScrollView(), 20000);
        if (!message.isEmpty())
            QTRY_VERIFY(f->toasts().contains(message));
        const QStringList expected =
            stored ? QStringList{"推荐", "集团要闻", "媒体聚焦"} : QStringList{"推荐"};
        // Without stored channels the bar holds only the recommended title.
        QCOMPARE(channelTitles(), expected);
        QTRY_COMPARE(home->channelList(0).size(), 10);
        // What was stored stays for the next start.
        QCOMPARE(UserDefaults::standard().list("myUser"), stored ? myUser : QVariantList());
        QCOMPARE(UserDefaults::standard().list("allSecond"), stored ? allSecond : QVariantList());

        // The drawer opens and leads to the sign-in.
        openDrawer();
        // Without the tree the fixed entries move up: the activity centre is section 1 here and
        // section 5 with a full tree.
        QTRY_VERIFY(menuHeader(1));
        QCOMPARE(menuHeader(1)->textLabel()->text(), QString("活动中心"));
        QTest::mouseClick(menuHeader(1), Qt::LeftButton);
        QTRY_VERIFY(StandIns::nameOf(f->nav->topViewController()) == Screens::SignIn);
        f->nav->popViewController(false);
        QTRY_VERIFY(home->isOnScreen());
        QTest::mouseClick(home->leftViewPushedBG(), Qt::LeftButton, {}, QPoint(280, 300));
        QTRY_VERIFY(!home->isLeftPushed());

        // Once the server answers, a pull-down on the recommended list builds the whole bar.
        f->server->reset();
        Timeouts::setScaleForTesting(1);
        const auto asked = f->server->requests("newsClassification/newsOne_app.do").size();
        // A pull-down on the recommended list asks for the tree again.
        pullDown(0);
        QTRY_VERIFY(f->server->requests("newsClassification/newsOne_app.do").size() > asked);
        // The last of the ten buttons appears once the whole tree has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(home->channelButton(int(kChannels.size()) - 1), 20000);
        QCOMPARE(channelTitles(), kChannels);
        QTRY_COMPARE(home->channelList(0).size(), 10);
        QVERIFY(home->channelButton(0)->isVisible());
        openDrawer();
        QTRY_VERIFY(menuHeader(0));
        QCOMPARE(menuHeader(0)->textLabel()->text(), QString("岚峰新闻"));

        // A bar built from the tree asks for it no more.
        QTest::mouseClick(home->leftViewPushedBG(), Qt::LeftButton, {}, QPoint(280, 300));
        QTRY_VERIFY(!home->isLeftPushed());
        const auto after = f->server->requests("newsClassification/newsOne_app.do").size();
        pullDown(0);
        QTRY_VERIFY(!refreshing(0));
        // A bar built from the tree sends no further first-level request on a pull-down.
        QCOMPARE(f->server->requests("newsClassification/newsOne_app.do").size(), after);
    }

    // What the user sees of the drawer's headers: a marked header's text in red, and the last
    // header's line below its 30 points.
    void drawerHeadersAsDrawn_data() { Phone::addWidths(); }
    void drawerHeadersAsDrawn() {
        QFETCH(int, width);
        Phone::setWidth(width);
        startOnline();
        openDrawer();
        QTRY_VERIFY(menuHeader(4));
        QLabel* label = menuHeader(4)->textLabel();
        // Only the part of the label that lies within the header's 30 points high.
        const QRect text(label->x(), label->y(), label->width(),
                         30 - label->y()); // the part inside the header
        QCOMPARE(redPixels(shotOf(f->window.get(), menuHeader(4), text)), 0);
        Screens::define(Screens::Search, [](const QVariantMap&) { return new StandIn("search"); });
        QTest::mouseClick(menuHeader(4), Qt::LeftButton);
        QTRY_COMPARE(f->nav->topViewController()->objectName(), QString("search"));
        f->nav->popViewController(false);
        QTRY_VERIFY(home->isOnScreen());
        QTRY_VERIFY(menuHeader(4) && menuHeader(4)->signButton()->isSelected());
        // More than 20 red pixels: the header's text is red once it is marked.
        QTRY_VERIFY(redPixels(shotOf(f->window.get(), menuHeader(4), text)) > 20);

        // The last header's bottom line at y 42 shows against the panel beneath it.
        QXSectionHeaderButton* last = menuHeader(7);
        QVERIFY(last);
        TableView* menu = home->leftTableView();
        // The bottom line's y 42 mapped into the menu's coordinates.
        const QPoint at = last->mapTo(menu, QPoint(0, 42));
        // An 8-row strip starting two rows above the line: row 2 is the line's row and row 7 lies
        // below it.
        const QImage panel = shotOf(f->window.get(), menu, QRect(0, at.y() - 2, 140, 8));
        QVERIFY(at.y() + 2 < menu->height());
        const auto rowColours = [&](int y) {
            QSet<QRgb> seen;
            for (int x = 10; x < 130; ++x)
                seen.insert(panel.pixel(x, y));
            return seen;
        };
        // The line's row differs from the panel below it, while the row above the line matches the
        // panel.
        QVERIFY(rowColours(2) != rowColours(7)); // the line's row against the panel below it
        QCOMPARE(rowColours(0), rowColours(7));
        defineNewsScreens();
    }

    // A server's texts that look like markup show as they stand in every part of the home
    // screen: row titles, the carousel's caption, both levels of the drawer's channels and its
    // weather city.
    void serverMarkupShowsAsItStands() {
        const QString text = Markup::kText;
        f->server->setColumn("news", "title", text);
        f->server->setColumn("carousel", "args_3", text);
        // Only first-level category 1 and second-level channel 102 get the text, which are the
        // header and row checked below.
        f->server->setColumn("channel_one", "aName", text, "aid = '1'");
        f->server->setColumn("channel_two", "bName", text, "bid = '102'");
        f->server->setColumn("weather_city", "currentCity", text);
        startOnline();
        QTRY_VERIFY(table(0)->cellForRowAtIndexPath({0, 0}));
        auto* row = qobject_cast<MainCell*>(table(0)->cellForRowAtIndexPath({0, 0}));
        QVERIFY(Markup::showsAsItStands(row->titleLabel()));
        CarouselHeader* carousel = home->carousel();
        QTRY_VERIFY(carousel->cycView() && carousel->cycView()->contentViews().size() > 1);
        QWidget* page = carousel->cycView()->contentViews().at(1);
        QTRY_VERIFY(Markup::showsAsItStands(page->findChild<QWidget*>("carouselTitle")));

        openDrawer();
        QTRY_VERIFY(menuHeader(0));
        QVERIFY(Markup::showsAsItStands(menuHeader(0)->textLabel()));
        QTRY_VERIFY(home->weather()->cityLb());
        QTRY_VERIFY(Markup::showsAsItStands(home->weather()->cityLb()));
        // Opens section 0 so its row 1, channel 102, is drawn.
        QTest::mouseClick(menuHeader(0), Qt::LeftButton);
        TableView* menu = home->leftTableView();
        QTRY_VERIFY(menu->cellForRowAtIndexPath({0, 1}));
        auto* second = static_cast<LeftCell*>(menu->cellForRowAtIndexPath({0, 1}));
        QVERIFY(Markup::showsAsItStands(second->titleLabel()));
    }

    // A channel name too long for its button in the bar ends with "…" inside the button.
    void longChannelNameEndsWithAnEllipsis_data() { Phone::addWidthsByDayAndNight(); }
    void longChannelNameEndsWithAnEllipsis() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        const QString name = "岚峰集团新能源汽车经销商培训与试驾活动区";
        // Twenty characters, too wide for a 100-point button.
        QCOMPARE(name.size(), 20);
        f->server->setColumn("channel_two", "bName", name, "bid = '102'");
        startOnline();
        Button* channel = nullptr;
        // Keeps the last button whose text matches the name.
        for (Button* b : home->findChildren<Button*>())
            channel = b->text() == name ? b : channel;
        QVERIFY(channel);
        const QString shown = channel->shownTitle();
        // The shown title is a prefix of the name followed by an ellipsis.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)),
                 qPrintable(shown));
        // The shown title fits within the button's width.
        QVERIFY(channel->fontMetrics().horizontalAdvance(shown) <= channel->width());
        f->shoot(QString("home-channel-%1").arg(night ? "night" : "day"));
    }

    // The drawer's entries open their screens through the screen directory.
    void drawerEntriesOpenScreens_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("screen");
        QTest::newRow("搜索") << 4 << false << Screens::Search;
        QTest::newRow("活动中心, signed in") << 5 << true << Screens::ActivityCenter;
        QTest::newRow("活动中心, signed out") << 5 << false << Screens::SignIn;
        QTest::newRow("限行信息") << 6 << false << Screens::Limit;
    }
    void drawerEntriesOpenScreens() {
        QFETCH(int, section);
        QFETCH(bool, signedIn);
        QFETCH(QString, screen);
        for (const QString& name :
             {Screens::Search, Screens::ActivityCenter, Screens::SignIn, Screens::Limit})
            Screens::define(name, [name](const QVariantMap&) { return new StandIn(name); });
        // A stored jobNumber counts as signed in, which sends the activity centre to its own
        // screen instead of the sign-in.
        if (signedIn)
            UserDefaults::standard().set("jobNumber", "jz1001");
        startOnline();
        openDrawer();
        QTRY_VERIFY(menuHeader(section));
        QTest::mouseClick(menuHeader(section), Qt::LeftButton);
        QTRY_COMPARE(f->nav->topViewController()->objectName(), screen);
        QCOMPARE(f->nav->viewControllers().size(), 2);
        // Restores the real screen builders for the tests that follow.
        defineNewsScreens();
    }

    // After a comment the detail's footer and the row it came from show the same click count.
    void clickCountAgreesAfterAComment() {
        // A stored sign-in, so the detail accepts a comment.
        UserDefaults::standard().set("jobNumber", "jz1001");
        UserDefaults::standard().set("id", "u1001");
        UserDefaults::standard().set("nickname", "立明");
        startOnline();
        QWidget* cell = table(0)->cellForRowAtIndexPath({0, 0});
        QVERIFY(cell);
        // Below the carousel header, when there is one.
        QTest::mouseClick(table(0), Qt::LeftButton, {}, cell->mapTo(table(0), QPoint(100, 20)));
        QTRY_VERIFY(qobject_cast<WebLoadViewController*>(f->nav->topViewController()));
        auto* detail = static_cast<WebLoadViewController*>(f->nav->topViewController());
        // The click count before opening, to wait below for the list's own update.
        const QString clicks = QString::number(home->channelList(0).first().clickOnThe().toInt());
        QTRY_COMPARE_WITH_TIMEOUT(
            f->server->requests("newsClassification/newClickNum_app.do").size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(home->channelList(0).first().clickOnThe() != clicks, 20000);
        const QString counted = home->channelList(0).first().clickOnThe();
        // The comment box exists only once the detail has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(detail->findChild<QPlainTextEdit*>("textView"), 20000);
        // Taps reach the detail once its slide is over.
        QTRY_VERIFY(f->settled(detail));

        auto* text = detail->findChild<QPlainTextEdit*>("textView");
        // Focuses the box before setting the text, the way a user would type into it.
        text->setFocus();
        text->setPlainText("很好");
        QTest::mouseClick(detail->findChild<QWidget*>("submitBtn"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            f->server->requests("newsfeedback/getNewsMessageSave_app.do").size(), 1, 20000);
        // The footer's comment count rises by one after the comment is saved.
        QTRY_VERIFY_WITH_TIMEOUT(
            detail->theNewsInfo() &&
                detail->theNewsInfo()->text().startsWith(
                    QString("评论数:%1 ").arg(home->channelList(0).first().comment().toInt() + 1)),
            20000);
        // The footer ends with the same click count the row holds after its click was counted.
        QVERIFY2(detail->theNewsInfo()->text().endsWith("点击量:" + counted),
                 qPrintable(detail->theNewsInfo()->text() + " / row " + counted));
    }
};

QTEST_MAIN(TestHome)
#include "tst_home.moc"
