/*
 * Exercises SearchViewController through its search field, search button and result table against
 * the fixture's scripted server. Each test starts signed in at level 2 with the search screen
 * open. search fills the field and taps the button, and the request log shows the title,
 * memberLevel and pageNum each request carried. Unscripted searches get the server's default
 * answer: 10 rows per page whose titles contain the searched words, with 3 pages in total.
 * scrollPastEnd drives paging, placing a load-more footer while the next page is requested.
 * Tapping a row first sends a click-count request, then pushes WebLoadViewController.
 */
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "news/cells/MainCell.h"
#include "news/detail/WebLoadViewController.h"
#include "news/search/SearchViewController.h"
#include "platform/screens/Device.h"
#include "platform/services/Config.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Tags.h"
#include "support/Contrast.h"
#include "support/ListEnd.h"
#include "support/Markup.h"
#include "support/NewsScreens.h"
#include "support/Replies.h"
#include "support/RequestLog.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/Toasts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {
// Generous wait in milliseconds for screens, replies and settling.
constexpr int kWait = 20000;
// The search list path; the click-count path follows.
const QString kSearch = QStringLiteral("newsClassification/newsTitleList_app.do");
const QString kClick = QStringLiteral("newsClassification/newClickNum_app.do");

// Below the search field down to the screen's bottom edge.
double usableHeight() {
    // Screen height less 20, 44 and 40: 568 − 104 = 464 on a 320 by 568 phone.
    return Device::screenSize().height() - 20 - 44 - 40;
}

// One page of count results.
QString onePage(int count) {
    // Ids run from 500 and titles are numbered from 1; every row has comment 2 and click count 30;
    // pageTotal 1 makes it a single page.
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(QJsonObject{{"newsid", QString::number(500 + i)},
                                {"title", QString("集团要闻：第%1条结果").arg(i + 1)},
                                {"comment", "2"},
                                {"clickOnThe", "30"}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"status", "0"},
                                                       {"pageMap", QJsonObject{{"pageTotal", 1}}},
                                                       {"data", data}})
                                 .toJson(QJsonDocument::Compact));
}
} // namespace

class TestSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    SearchViewController* screen = nullptr;

    void search(const QString& words) {
        screen->searchTF()->setText(words);
        // The search button is found by its object name.
        tapOn(screen->findChild<QWidget*>("searchBtn"));
    }
    // Scrolls the list to just past its end, as a finger pulling up does.
    void scrollPastEnd() {
        TableView* table = screen->resultTable();
        // The largest offset the content allows; ten more points goes past the end.
        const int end = table->contentSize().height() - table->height();
        table->setContentOffset(QPoint(0, end + 10));
    }
    int rows() const { return screen->resultTable()->numberOfRowsInSection(0); }
    // The screen again, on a phone of this size and with this day/night setting.
    void reopen(QSize size, bool night) {
        // Size and night setting must be stored before the stack is shown, so the screen opened
        // next is built with them.
        Config::instance().set("device/screenWidth", size.width());
        Config::instance().set("device/screenHeight", size.height());
        UserDefaults::standard().set(Keys::DayOrNight, night);
        QVERIFY(f->showStack());
        screen = f->open<SearchViewController>(Screens::Search, {}, kWait);
        QVERIFY(screen);
    }

private slots:
    void initTestCase() { defineNewsScreens(); }

    void init() {
        f = std::make_unique<ScreenFixture>();
        // Level 2 shows up as memberLevel in every search request.
        ScreenFixture::signIn({.level = "2"});
        QVERIFY(f->showStack());
        screen = f->open<SearchViewController>(Screens::Search, {}, kWait);
        QVERIFY(screen);
        QTRY_VERIFY(screen->searchTF() && screen->searchTF()->isVisible());
    }
    void cleanup() {
        f.reset();
        // Cleared so that no test reaches the screen after the fixture is gone.
        screen = nullptr;
    }

    // A result's title and count line that look like markup show as they stand.
    void serverMarkupShowsAsItStands() {
        // Markup::kText is used both as the title and as the comment shown in the cell's info
        // line.
        const QJsonObject item{{"newsid", "500"},
                               {"title", Markup::kText},
                               {"comment", Markup::kText},
                               {"clickOnThe", "30"}};
        const QJsonObject page{{"status", "0"},
                               {"pageMap", QJsonObject{{"pageTotal", 1}}},
                               {"data", QJsonArray{item}}};
        f->server->script(
            {{"path", kSearch},
             {"body", QString::fromUtf8(QJsonDocument(page).toJson(QJsonDocument::Compact))}});
        search("集团要闻");
        // Also waits for the fixture to be idle, not just for the row to exist.
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 1 && f->idle(), kWait);
        auto* cell = qobject_cast<MainCell*>(screen->resultTable()->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell);
        QVERIFY(Markup::showsAsItStands(cell->titleLabel()));
        QVERIFY(Markup::showsAsItStands(cell->infoLabel()));
    }

    // Dragged up as far as a finger goes, the last result is on the screen with its count line.
    void lastResultCanBeSeen_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("320") << QSize(320, 568);
        QTest::newRow("375") << QSize(375, 667);
    }
    void lastResultCanBeSeen() {
        QFETCH(QSize, size);
        reopen(size, false);
        // Ten rows on a single page.
        f->server->script({{"path", kSearch}, {"body", onePage(10)}});
        search("集团要闻");
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 10 && f->idle(), kWait);
        TableView* table = screen->resultTable();
        const QRect last = lastRowAfterDragging(table);
        QVERIFY(!last.isEmpty());
        // Rows of fractional heights end within a point of the list's edge.
        QVERIFY2(
            std::abs(last.bottom() - frameInWindow(table).bottom()) <= 1,
            qPrintable(QString("%1 / %2").arg(last.bottom()).arg(frameInWindow(table).bottom())));
        // QRect::bottom is inclusive, so the message adds one to report the edge.
        QVERIFY2(last.bottom() < f->window->height(),
                 qPrintable(QString("last row ends at %1").arg(last.bottom() + 1)));
        auto* cell = qobject_cast<MainCell*>(table->cellForRowAtIndexPath({0, 9}));
        QVERIFY(cell);
        // The last row's count line must be on the screen too.
        QVERIFY(frameInWindow(cell->infoLabel()).bottom() < f->window->height());
    }

    // At night the field is the night grey with white text, by day white with black text.
    void fieldFollowsDayAndNight_data() {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void fieldFollowsDayAndNight() {
        QFETCH(bool, night);
        const AppFont font;
        reopen({320, 568}, night);
        QLineEdit* field = screen->searchTF();
        field->setText("集团要闻");
        const QImage shot = windowShot(field);
        const QRect frame = frameInWindow(field);
        // The background is sampled at a fixed point inside the field and must match exactly; text
        // contrast is then measured against it.
        const QColor background = shot.pixelColor(frame.left() + 150, frame.top() + 4);
        QCOMPARE(background.rgb(),
                 (night ? QXBaseViewController::nightGrey() : QColor(Qt::white)).rgb());
        // The measured area excludes 4 points on three sides and 60 on the right. Night looks for
        // lighter ink, day for darker ink.
        const double text = Contrast::best(shot, frame.adjusted(4, 4, -60, -4), background,
                                           night ? Contrast::Ink::Lighter : Contrast::Ink::Darker);
        // Night needs a contrast of at least 3.5, day at least 15.
        QVERIFY2(text >= (night ? 3.5 : 15), qPrintable(QString::number(text)));
    }

    void layoutBeforeAnySearch() {
        const double w = Device::screenSize().width();
        // The field is inset 10 on each side, starts at y 49 and is 30 high. The 30-point button
        // ends 10 points from the right edge, over the field's right end.
        QCOMPARE(screen->searchTF()->geometry(), QRectF(10, 49, w - 20, 30).toRect());
        QCOMPARE(screen->searchTF()->placeholderText(), QString("请输入关键字..."));
        QCOMPARE(screen->findChild<QWidget*>("searchBtn")->geometry(),
                 QRectF(w - 40, 49, 30, 30).toRect());
        // There is no table and no request before the first search.
        QVERIFY(!screen->resultTable());
        QVERIFY(f->server->requests(kSearch).isEmpty());
    }

    // The first page, then the next one past the end; the words of the search stay those it
    // started with, however the field is edited meanwhile.
    void pagesOnWithTheSameWords() {
        search("集团要闻");
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 10, kWait);
        const QJsonArray first = f->server->requests(kSearch);
        QCOMPARE(first.size(), 1);
        QCOMPARE(RequestLog::fields(first, 0).value("title").toString(), QString("集团要闻"));
        QCOMPARE(RequestLog::fields(first, 0).value("memberLevel").toString(), QString("2"));
        QCOMPARE(RequestLog::fields(first, 0).value("pageNum").toString(), QString("1"));
        // The default reply reports 3 pages.
        QCOMPARE(screen->totalPage(), 3);
        // The table starts at y 84, spans the full width and is usableHeight tall.
        QCOMPARE(screen->resultTable()->geometry(),
                 QRectF(0, 84, Device::screenSize().width(), usableHeight()).toRect());

        // Editing the field before loading more must not change the words that are sent.
        screen->searchTF()->setText("媒体聚焦");
        scrollPastEnd();
        QVERIFY(Tags::viewWithTag(screen->resultTable(), SearchViewController::kFooterTag));
        // While loading, the footer's space is reserved as a 40-point bottom inset.
        QCOMPARE(screen->resultTable()->contentInset().bottom(), 40);
        // Scrolling on while the page loads adds no second footer and sends nothing more.
        scrollPastEnd();
        QCOMPARE(screen->resultTable()->findChildren<QWidget*>("loadMoreFooter").size(), 1);
        // The second page appends 10 rows to the first.
        QTRY_VERIFY_WITH_TIMEOUT(rows() == 20, kWait);
        const QJsonArray all = f->server->requests(kSearch);
        QCOMPARE(all.size(), 2);
        QCOMPARE(RequestLog::fields(all, 1).value("title").toString(), QString("集团要闻"));
        QCOMPARE(RequestLog::fields(all, 1).value("pageNum").toString(), QString("2"));
        // Footer and inset both go once the page arrives.
        QVERIFY(!Tags::viewWithTag(screen->resultTable(), SearchViewController::kFooterTag));
        QCOMPARE(screen->resultTable()->contentInset(), QMargins());
        for (const NewsModel& m : screen->dataArray())
            QVERIFY(m.title().contains("集团要闻"));

        // A new search replaces the rows.
        search("媒体聚焦");
        // The third request is page 1 of the new words, and its rows replace the old ones rather
        // than being appended.
        QTRY_VERIFY_WITH_TIMEOUT(f->server->requests(kSearch).size() == 3 && rows() == 10 &&
                                     screen->dataArray().first().title().contains("媒体聚焦"),
                                 kWait);
        QCOMPARE(f->fields(kSearch, 2).value("pageNum").toString(), QString("1"));
    }

    // A load-more still on its way when a new search starts adds nothing to the new rows.
    void earlierSearchReplyIsDropped() {
        search("集团要闻");
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 10, kWait);
        // Page 2 of the first search, answered late.
        QJsonArray late;
        for (int i = 0; i < 10; ++i)
            late.append(
                QJsonObject{{"id", QString::number(900 + i)}, {"title", "集团要闻 第二页"}});
        f->server->script(
            {{"path", kSearch},
             {"delay_ms", 1500},
             {"body", QString::fromUtf8(
                          QJsonDocument(QJsonObject{{"status", "0"},
                                                    {"pageMap", QJsonObject{{"pageTotal", "3"}}},
                                                    {"data", late}})
                              .toJson())}});
        // Triggers the page 2 request that is held back 1500 ms.
        scrollPastEnd();
        QTRY_COMPARE_WITH_TIMEOUT(f->server->requests(kSearch).size(), 2, kWait);
        // A new search starts while page 2 is still pending.
        search("员工风采");
        QVERIFY(f->settle(kWait)); // the late page too
        // Only the new search's 10 rows remain; the late page adds none.
        QCOMPARE(rows(), 10);
        for (const NewsModel& m : screen->dataArray())
            QVERIFY(m.title().contains("员工风采"));
    }

    void fewOrNoMatches_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("count");
        QTest::newRow("nothing matches") << "没有这样的标题" << 0;
        QTest::newRow("one page") << "一页" << 3;
    }
    // An empty result is a list of height 0; a single page never loads more.
    void fewOrNoMatches() {
        QFETCH(QString, words);
        QFETCH(int, count);
        // The zero-count row is left to the server's default answer, which must give no rows for
        // these words.
        if (count > 0) {
            QJsonArray data;
            for (int i = 0; i < count; ++i)
                data.append(QJsonObject{{"id", QString::number(i + 1)},
                                        {"title", "一页" + QString::number(i)}});
            f->server->script(
                {{"path", kSearch},
                 {"body",
                  QString::fromUtf8(
                      QJsonDocument(QJsonObject{{"status", "0"},
                                                {"pageMap", QJsonObject{{"pageTotal", "1"}}},
                                                {"data", data}})
                          .toJson())}});
        }
        search(words);
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable(), kWait);
        if (count == 0) {
            QCOMPARE(rows(), 0);
            // An empty result collapses the table to height 0.
            QCOMPARE(screen->resultTable()->height(), 0);
        } else {
            QCOMPARE(rows(), count);
            QCOMPARE(screen->totalPage(), 1);
        }
        // Records everything from here on; nothing may happen, not even a request.
        const ScreenFixture::Watch watch = f->watch();
        scrollPastEnd();
        QCOMPARE(watch.happened(kWait), QStringList());
        QCOMPARE(f->server->requests(kSearch).size(), 1);
        QVERIFY(!Tags::viewWithTag(screen->resultTable(), SearchViewController::kFooterTag));
    }

    void failuresKeepTheRows_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << Replies::refused("查询太频繁") << "查询太频繁";
        QTest::newRow("error page") << Replies::errorPage() << "请求失败!";
        QTest::newRow("not json") << QJsonObject{{"body", "not json"}} << "请求失败!";
        // Parses as a success but yields no rows and no toast.
        QTest::newRow("wrong types")
            << QJsonObject{{"body", R"({"status":0,"pageMap":[],"data":{"a":1}})"}} << QString();
        QTest::newRow("closed") << Replies::dropped() << "请求失败!";
    }
    void failuresKeepTheRows() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        search("集团要闻");
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 10, kWait);
        // Rows carry only the reply; the path is added here for each test.
        script.insert("path", kSearch);
        f->server->script(script);
        search("媒体聚焦");
        if (toast.isEmpty()) {
            // A success with nothing readable in it: an empty list, no crash.
            QTRY_COMPARE_WITH_TIMEOUT(rows(), 0, kWait);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains(toast), kWait);
        // A failed search keeps the rows of the previous words.
        QCOMPARE(rows(), 10);
        QVERIFY(screen->dataArray().first().title().contains("集团要闻"));
        // The next page is that of the rows shown, not of the failed search.
        QVERIFY(f->settle(kWait));
        // The next pull gets an ordinary page 2, because the failure did not move the page number.
        scrollPastEnd();
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, kWait);
        QCOMPARE(f->fields(kSearch).value("title").toString(), QString("集团要闻"));
        QCOMPARE(f->fields(kSearch).value("pageNum").toString(), QString("2"));
        for (const NewsModel& m : screen->dataArray())
            QVERIFY(m.title().contains("集团要闻"));
    }

    void loadMoreFailureEndsTheFooter_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::newRow("refused") << Replies::refused("查询太频繁");
        QTest::newRow("not json") << QJsonObject{{"body", "not json"}};
        QTest::newRow("closed") << Replies::dropped();
    }
    // A next page that fails takes its spinning footer away; the next pull asks for it again.
    void loadMoreFailureEndsTheFooter() {
        QFETCH(QJsonObject, script);
        search("集团要闻");
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 10, kWait);
        script.insert("path", kSearch);
        f->server->script(script);
        scrollPastEnd();
        // The footer is present while the failing page is pending.
        QVERIFY(Tags::viewWithTag(screen->resultTable(), SearchViewController::kFooterTag));
        QVERIFY(f->settle(kWait));
        // Footer and inset are both removed after the failure.
        QVERIFY(!Tags::viewWithTag(screen->resultTable(), SearchViewController::kFooterTag));
        QCOMPARE(screen->resultTable()->contentInset(), QMargins());
        QCOMPARE(rows(), 10);

        // The next pull asks for page 2 again, not page 3.
        scrollPastEnd();
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 20, kWait);
        QCOMPARE(f->fields(kSearch).value("pageNum").toString(), QString("2"));
    }

    // A tap counts the opening, shows the new counts in the row and opens the detail with
    // them; coming back shows the comment count the detail reported.
    void openCountsAndComesBack() {
        search("集团要闻");
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 10, kWait);
        // Row 1 rather than row 0, so the index the tap uses is checked too.
        const NewsModel before = screen->dataArray().at(1);
        auto* cell = qobject_cast<MainCell*>(screen->resultTable()->cellForRowAtIndexPath({0, 1}));
        QVERIFY(cell);
        tapOn(cell);
        WebLoadViewController* detail = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            detail = qobject_cast<WebLoadViewController*>(f->nav->topViewController()), kWait);
        const QJsonArray clicks = f->server->requests(kClick);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(RequestLog::fields(clicks, 0).value("id").toString(), before.newsid());
        // The expected click count is the old count plus one.
        const QString clicked = QString::number(before.clickOnThe().toInt() + 1);
        QCOMPARE(detail->model().newsid(), before.newsid());
        QCOMPARE(detail->model().clickOnThe(), clicked);
        // The info line shows the comment count, two spaces, then the click count.
        QCOMPARE(cell->infoLabel()->text(),
                 QString("评论数:%1  点击量:%2").arg(before.comment(), clicked));

        detail->chengeNub(); // as after a saved comment
        f->nav->popViewController(false);
        QTRY_COMPARE(f->nav->topViewController(), screen);
        // Back on the list, the row's comment count is one higher.
        QCOMPARE(screen->dataArray().at(1).comment(),
                 QString::number(before.comment().toInt() + 1));
    }

    // A second tap while the count is on its way counts and opens once.
    void doubleTapOpensOnce() {
        search("集团要闻");
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 10, kWait);
        // The count reply is held back 300 ms, so the second tap lands while it is pending.
        f->server->script({{"path", kClick}, {"delay_ms", 300}});
        const qsizetype depth = f->nav->viewControllers().size();
        QWidget* cell = screen->resultTable()->cellForRowAtIndexPath({0, 0});
        tapOn(cell);
        tapOn(cell);
        QVERIFY(f->settle(kWait));
        QCOMPARE(f->server->requests(kClick).size(), 1);
        // Exactly one detail screen was pushed.
        QCOMPARE(f->nav->viewControllers().size(), depth + 1);
        QVERIFY(qobject_cast<WebLoadViewController*>(f->nav->topViewController()));

        // Back on the list, the next tap opens again.
        f->nav->popViewController(false);
        QTRY_COMPARE(f->nav->topViewController(), screen);
        tapOn(screen->resultTable()->cellForRowAtIndexPath({0, 1}));
        QTRY_COMPARE_WITH_TIMEOUT(f->nav->viewControllers().size(), depth + 1, kWait);
        // Back on the list, the tap on row 1 sent a second count request.
        QCOMPARE(f->server->requests(kClick).size(), 2);
    }

    void countReplyFailures_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<bool>("opens");
        QTest::newRow("refused") << Replies::refused("x") << true;
        QTest::newRow("not json") << QJsonObject{{"body", "oops"}} << true;
        // A closed connection is sent again by the client, giving two requests and no detail
        // screen.
        QTest::newRow("closed") << Replies::dropped() << false;
    }
    // A refused count still opens the item with its old counts; a lost one opens nothing.
    void countReplyFailures() {
        QFETCH(QJsonObject, script);
        QFETCH(bool, opens);
        search("集团要闻");
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultTable() && rows() == 10, kWait);
        const NewsModel before = screen->dataArray().at(0);
        script.insert("path", kClick);
        f->server->script(script);
        const Toasts::ToastRecorder toasts;
        tapOn(screen->resultTable()->cellForRowAtIndexPath({0, 0}));
        QTRY_COMPARE_WITH_TIMEOUT(f->server->requests(kClick).size(), opens ? 1 : 2, kWait);
        if (opens) {
            WebLoadViewController* detail = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                detail = qobject_cast<WebLoadViewController*>(f->nav->topViewController()), kWait);
            QCOMPARE(detail->model().clickOnThe(), before.clickOnThe());
        } else {
            QVERIFY(f->settle(kWait));
            QCOMPARE(f->nav->topViewController(), screen);
            // A lost count shows no failure toast.
            QVERIFY2(toasts.messages().filter("失败").isEmpty(),
                     qPrintable(toasts.texts().join(',')));
            // The lost count holds nothing up: the next tap counts and opens.
            tapOn(screen->resultTable()->cellForRowAtIndexPath({0, 0}));
            QTRY_VERIFY_WITH_TIMEOUT(
                qobject_cast<WebLoadViewController*>(f->nav->topViewController()), kWait);
            // Two requests came from the lost tap and one from this tap.
            QCOMPARE(f->server->requests(kClick).size(), 3);
        }
    }

    // Replies that come after the screen has gone do nothing.
    void lateRepliesAfterLeaving() {
        // The search reply is held back 500 ms, so it arrives after the screen has gone.
        f->server->script({{"path", kSearch}, {"delay_ms", 500}});
        search("集团要闻");
        // Nothing may be reported after leaving, and no second search is sent.
        QCOMPARE(f->leaveAndSettle(kWait), QStringList());
        QCOMPARE(f->server->requests(kSearch).size(), 1);
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
