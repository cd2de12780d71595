/*
 * Tests the favourites list screen and its saved-item page against a scripted server. Each test
 * signs in a sample member, opens the screen through the fixture, and waits for the list table
 * before acting. The filter is worked through the bar: it opens a tagged list under the background
 * image, and a tapped entry narrows `selectedArray` from `dataArray` by channel name. Replies are
 * scripted per path, with delays, error pages and dropped connections, to check deletes, list
 * failures, page loading, styling at night and with a large font, scrolling and drawn text.
 */
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "news/favorites/FavoriteCell.h"
#include "news/favorites/FavoriteDetailViewController.h"
#include "news/favorites/MyFavoriteViewController.h"
#include "platform/WebView.h"
#include "platform/screens/Device.h"
#include "platform/services/Config.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/Tags.h"
#include "support/Contrast.h"
#include "support/Gestures.h"
#include "support/ListEnd.h"
#include "support/Markup.h"
#include "support/NewsScreens.h"
#include "support/Phone.h"
#include "support/Readable.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/WebPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {
// Timeout in milliseconds for every wait on a server reply, a screen push or settling.
constexpr int kWait = 30000;
// Request paths the server is scripted on and asked for its recorded requests: the list, a delete
// and an item's page.
const QString kList = QStringLiteral("favore/getFavore_app.do");
const QString kDelete = QStringLiteral("favore/deleteFavoreNews_app.do");
const QString kPage = QStringLiteral("favore/getFavoreMessage_app.do");
// The sample members' ids: jz1001 keeps twelve items, jz1002 three, dealer01 none.
const QString kTwelve = QStringLiteral("1"), kNone = QStringLiteral("3");

// Serialises a reply as compact UTF-8 JSON text, which the server script takes as its `body`
// string.
QString json(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace

class TestFavorites : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    // The job number is "jz" plus the id, so `signIn(kTwelve)` signs in jz1001 with id "1".
    static void signIn(const QString& memberId) {
        ScreenFixture::signIn({.jobNumber = "jz" + memberId, .id = memberId});
    }
    // Pushes the favourites screen and returns it without waiting for its list, so tests of empty
    // or failed lists can use it.
    MyFavoriteViewController* open() {
        return f->open<MyFavoriteViewController>(Screens::Favorites, {}, kWait);
    }
    // Opens the screen and waits for the list of a member with favourites.
    MyFavoriteViewController* openList() {
        // Returns null when the screen never appears or its table is never built; callers check
        // with QVERIFY.
        MyFavoriteViewController* screen = open();
        if (!screen || !QTest::qWaitFor([&] { return screen->listTable() != nullptr; }, kWait))
            return nullptr;
        return screen;
    }
    // The filter bar is found by object name; tapping it opens or closes the filter list.
    static QWidget* bar(MyFavoriteViewController* s) { return s->findChild<QWidget*>("filterBar"); }
    // The open filter list is found by tag under the background image and is null once the filter
    // is shut.
    static TableView* filterList(MyFavoriteViewController* s) {
        return qobject_cast<TableView*>(
            Tags::viewWithTag(s->bgImage(), MyFavoriteViewController::kFilterTag));
    }
    // Opens the filter and taps the entry with this text.
    void choose(MyFavoriteViewController* s, const QString& entry) {
        tapOn(bar(s));
        // The list grows to 150 points; tapping before it has reached that height could miss the
        // cell.
        QTRY_VERIFY(filterList(s) && filterList(s)->height() == 150);
        // The row is the entry's index in `sectionArray`, the same order the filter list shows.
        const int row = int(s->sectionArray().indexOf(entry));
        QVERIFY(row >= 0);
        TableView* list = filterList(s);
        // Scrolls the row into view first, since a row outside the 150-point list may have no cell
        // yet.
        list->scrollRectToVisible(list->rectForRowAtIndexPath({0, row}), false);
        TableViewCell* cell = nullptr;
        QTRY_VERIFY(cell = list->cellForRowAtIndexPath({0, row}));
        tapOn(cell);
        // Choosing an entry closes the filter, so the next `choose` starts from a shut bar.
        QTRY_VERIFY(!filterList(s));
    }
    // Collects each shown record's `args1`, the title the detail page receives as `newsTitle`.
    static QStringList titles(MyFavoriteViewController* s) {
        QStringList out;
        for (const QVariant& r : s->selectedArray())
            out << r.toMap().value("args1").toString();
        return out;
    }
    // Below the filter bar down to the screen's bottom edge.
    static double usable() { return Device::screenSize().height() - 20 - 44 - 40; }

private slots:
    // Builds the news screens once for all tests, and stops at once if no web engine is present,
    // since the page tests need one.
    void initTestCase() {
        defineNewsScreens();
        QVERIFY(WebView::engineAvailable());
    }
    void init() {
        // Each test gets a fresh fixture with its own server and navigation stack.
        f = std::make_unique<ScreenFixture>();
        QVERIFY(f->showStack());
    }
    void cleanup() {
        // Clears the system-browser handler before the fixture goes, so a closure capturing a
        // test's locals is not left installed.
        SystemBrowser::setHandler({});
        f.reset();
    }

    // The first saved channel is replaced by the all-channels entry whichever name it has; no
    // value or a value that is not a list leaves only that entry.
    void filterEntries_data() {
        QTest::addColumn<QVariant>("allSecond");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("as the home screen stores them")
            << QVariant(QStringList{"推荐", "集团要闻", "媒体聚焦"})
            << QStringList{"--全部--", "集团要闻", "媒体聚焦"};
        QTest::newRow("today's recommendation")
            << QVariant(QStringList{"今日推荐", "集团要闻", "媒体聚焦"})
            << QStringList{"--全部--", "集团要闻", "媒体聚焦"};
        QTest::newRow("none saved") << QVariant() << QStringList{"--全部--"};
        QTest::newRow("not a list") << QVariant(42) << QStringList{"--全部--"};
    }
    void filterEntries() {
        QFETCH(QVariant, allSecond);
        QFETCH(QStringList, entries);
        // The channels are stored before the screen opens because the filter entries are built
        // from them when it opens.
        UserDefaults::standard().set(Keys::AllSecond, allSecond);
        signIn(kTwelve);
        MyFavoriteViewController* s = open();
        QVERIFY(s);
        QCOMPARE(s->sectionArray(), entries);
        QCOMPARE(s->selectedLb()->text(), QString("--全部--"));
        // The bar sits 10 points in from each side, for example 300 points wide on a 320-point
        // screen.
        QCOMPARE(bar(s)->geometry(),
                 QRectF(10, 49, Device::screenSize().width() - 20, 40).toRect());
    }

    // Twelve favourites fill the usable height; the filter opens with the arrow turned, narrows
    // the list to a channel and back, and an empty channel is a list of height 0.
    void listAndFilter() {
        UserDefaults::standard().set(Keys::AllSecond,
                                     QStringList{"推荐", "集团要闻", "媒体聚焦", "员工风采"});
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        // The list request carries the signed-in member's id.
        QCOMPARE(f->fields(kList, 0).value("id").toString(), kTwelve);
        const double w = Device::screenSize().width();
        QCOMPARE(s->dataArray().size(), 12);
        // Twelve rows of 65 points (780) exceed the usable height, so the table is capped to it.
        QCOMPARE(s->listTable()->geometry(), QRectF(0, 84, w, usable()).toRect());

        tapOn(bar(s));
        QVERIFY(s->isPushed());
        QVERIFY(filterList(s));
        QCOMPARE(filterList(s)->geometry().topLeft(), QPoint(10, 84));
        QTRY_COMPARE(filterList(s)->height(), 150);
        QTRY_COMPARE(s->arrowAngle(), M_PI);
        // Four rows: the all-channels entry in place of the first saved channel, then the other
        // three.
        QCOMPARE(filterList(s)->numberOfRowsInSection(0), 4);
        tapOn(bar(s)); // closes again; the list goes when shut
        QTRY_VERIFY(!filterList(s));
        QCOMPARE(s->arrowAngle(), 0.0);

        // Each entry with the count it should show: two, three and zero favourites in the three
        // channels, twelve in all.
        const QList<std::pair<QString, int>> steps{
            {"媒体聚焦", 2}, {"--全部--", 12}, {"集团要闻", 3}, {"员工风采", 0}, {"--全部--", 12}};
        for (const auto& [entry, count] : steps) {
            choose(s, entry);
            QCOMPARE(s->selectedLb()->text(), entry);
            QCOMPARE(s->selectedArray().size(), count);
            // The table is 65 points a row, capped by the usable height: two rows give 130, none
            // gives 0, twelve give `usable()`.
            QCOMPARE(s->listTable()->height(), int(std::min(65.0 * count, usable())));
            // Every row of a narrowed list belongs to the chosen channel through its `bName`.
            if (entry != "--全部--")
                for (const QVariant& r : s->selectedArray())
                    QCOMPARE(r.toMap().value("bName").toString(), entry);
        }
    }

    // A delete removes the record it was sent for, even when the filter changed before the
    // reply; changing the filter afterwards does not bring it back.
    void deleteNamesItsRecord() {
        UserDefaults::standard().set(Keys::AllSecond, QStringList{"推荐", "媒体聚焦"});
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        // Under the all-channels filter the first shown record is row 0, the one whose delete is
        // tapped.
        const QVariantMap victim = s->selectedArray().at(0).toMap();
        // The 800 ms delay leaves time to change the filter between the request and its reply.
        f->server->script({{"path", kDelete},
                           {"delay_ms", 800},
                           {"body", json({{"status", "0"}, {"msg", "删除成功"}})}});
        auto* cell = qobject_cast<FavoriteCell*>(s->listTable()->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell);
        tapOn(cell->deleteBtn());
        QTRY_COMPARE_WITH_TIMEOUT(f->server->requests(kDelete).size(), 1, kWait);
        // The delete request names the record's own id.
        QCOMPARE(f->fields(kDelete, 0).value("id").toString(), victim.value("id").toString());
        choose(s, "媒体聚焦");
        // Taken after narrowing but before the reply, so the check below shows the delete did not
        // reshuffle this channel's rows.
        const QStringList shownBefore = titles(s);
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains("删除成功"), kWait);
        QTRY_COMPARE(s->dataArray().size(), 11);
        QCOMPARE(titles(s), shownBefore); // the shown channel kept its own rows
        for (const QVariant& r : s->dataArray())
            QVERIFY(r.toMap().value("id") != victim.value("id"));
        // Going back to all channels rebuilds the shown rows from `dataArray`, which must no
        // longer hold the deleted record.
        choose(s, "--全部--");
        QCOMPARE(s->selectedArray().size(), 11);
        for (const QVariant& r : s->selectedArray())
            QVERIFY(r.toMap().value("id") != victim.value("id"));
    }

    void deleteFailures_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        // A refusal shows the server's own message; an error page or a dropped connection shows
        // the generic failure message.
        QTest::newRow("refused") << QJsonObject{{"body",
                                                 json({{"status", "1"}, {"msg", "收藏不存在"}})}}
                                 << "收藏不存在";
        QTest::newRow("error page") << Replies::errorPage(502) << "删除失败";
        QTest::newRow("closed") << Replies::dropped() << "删除失败";
    }
    // Only a success removes the row; the message tells why not.
    void deleteFailures() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        // The row's path is added here so each data row only carries the reply's shape.
        script.insert("path", kDelete);
        f->server->script(script);
        // Row 2 is deleted so a failure cannot be confused with the first row vanishing.
        auto* cell = qobject_cast<FavoriteCell*>(s->listTable()->cellForRowAtIndexPath({0, 2}));
        tapOn(cell->deleteBtn());
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains(toast), kWait);
        // Both the data and the table keep all twelve rows.
        QCOMPARE(s->dataArray().size(), 12);
        QCOMPARE(s->listTable()->numberOfRowsInSection(0), 12);
    }

    // A second tap while the first acts deletes once, and opens one page.
    void doubleTapsActOnce() {
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        // The 500 ms delay keeps the first delete in flight while the second tap arrives.
        f->server->script({{"path", kDelete},
                           {"delay_ms", 500},
                           {"body", json({{"status", "0"}, {"msg", "删除成功"}})}});
        auto* cell = qobject_cast<FavoriteCell*>(s->listTable()->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell);
        tapOn(cell->deleteBtn());
        tapOn(cell->deleteBtn());
        QVERIFY(f->settle(kWait));
        // One request and one removed row, not two.
        QCOMPARE(f->server->requests(kDelete).size(), 1);
        QCOMPARE(s->dataArray().size(), 11);

        // Measured before tapping the row, so exactly one pushed detail page is expected.
        const qsizetype depth = f->nav->viewControllers().size();
        TableViewCell* row = s->listTable()->cellForRowAtIndexPath({0, 0});
        tapOn(row);
        tapOn(row);
        QVERIFY(f->settle(kWait));
        QCOMPARE(f->nav->viewControllers().size(), depth + 1);
        QVERIFY(qobject_cast<FavoriteDetailViewController*>(f->nav->topViewController()));
    }

    void emptyOrFailedList_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        // Each row gives the member, the list reply if scripted, and the toast expected; an empty
        // toast means none is checked.
        QTest::newRow("no favourites") << kNone << QJsonObject() << "您还没有收藏新闻o!";
        QTest::newRow("refused") << kTwelve
                                 << QJsonObject{{"body", json({{"status", "1"}, {"msg", "x"}})}}
                                 << QString();
        QTest::newRow("not json") << kTwelve << QJsonObject{{"body", "<html>"}} << QString();
        // A numeric status with `data` as text is treated as an empty list and gives the same
        // message as a member with none.
        QTest::newRow("wrong types")
            << kTwelve << QJsonObject{{"body", json({{"status", 0}, {"data", "none"}})}}
            << "您还没有收藏新闻o!";
        QTest::newRow("closed") << kTwelve << Replies::dropped() << QString();
    }
    // No list: the filter bar stays, and it still opens and closes.
    void emptyOrFailedList() {
        QFETCH(QString, member);
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        // Without a script the server answers from its sample data, so the no-favourites row uses
        // a member with none.
        if (!script.isEmpty()) {
            script.insert("path", kList);
            f->server->script(script);
        }
        signIn(member);
        MyFavoriteViewController* s = open();
        QVERIFY(s);
        // A dropped reply carries a `close` key and is followed by one retry, hence two list
        // requests; every other row sends one.
        QTRY_COMPARE_WITH_TIMEOUT(f->server->requests(kList).size(),
                                  script.contains("close") ? 2 : 1, kWait);
        if (!toast.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains(toast), kWait);
        // Settling before the check makes sure a late retry could not still build the table.
        QVERIFY(f->settle(kWait));
        QVERIFY(!s->listTable());
        // Opening the filter and choosing its only guaranteed entry must work without a table and
        // must not build one.
        choose(s, "--全部--");
        QVERIFY(!s->listTable());
    }

    void guestIsSentToSignIn() {
        // No member is signed in here, unlike the other tests.
        ViewController* s = nullptr;
        QVERIFY(Screens::push(f->nav->topViewController(), Screens::Favorites));
        QTRY_COMPARE(StandIns::nameOf(f->nav->topViewController()), Screens::SignIn);
        // The favourites screen stays second in the stack, under the sign-in screen pushed over
        // it.
        s = f->nav->viewControllers().at(1);
        QVERIFY(qobject_cast<MyFavoriteViewController*>(s));
        // A guest never asks for the list.
        QVERIFY(f->server->requests(kList).isEmpty());
    }

    // The kept items' titles and times can be read, by day and by night.
    void rowsReadable_data() { Phone::addWidthsByDayAndNight(); }
    void rowsReadable() {
        QFETCH(int, width);
        QFETCH(bool, night);
        // Applies the row's width and day or night before the window is shown again at that width.
        Phone::use(width, night);
        QVERIFY(f->showStack()); // a window of that width
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        QVERIFY(f->settle());
        // Waits until no toast is shown, so the shot and the readability check see the rows alone.
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().isEmpty(), kWait);
        f->shoot(night ? "favourites-night" : "favourites-day");
        // Each text in the list that fails the readability check for this mode is named in the
        // failure message.
        const QStringList faults = unreadableTexts(s->listTable(), night);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // A row opens the item's stored page with the chosen text size and colours; a tapped
    // link goes to the system browser and the page stays.
    void openPage() {
        signIn(kTwelve);
        // Font and colours are set before the page opens; with these values the body is expected
        // at 150% in white on black.
        UserDefaults::standard().set(Keys::Font, "大");
        UserDefaults::standard().set(Keys::DayOrNight, true);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        const QVariantMap record = s->selectedArray().at(0).toMap();
        // The only link expected to reach the system browser.
        const QUrl link("https://example.com/a.html");
        // The page body holds an ordinary paragraph, one with its own 16px size and light
        // background, a web link and a file link, each link a 40-point block so it can be clicked.
        f->server->script(
            {{"path", kPage},
             {"body",
              json({{"status", "0"},
                    {"data", QJsonObject{{"url", "/news/page.html?id=1"},
                                         {"theNewsContent",
                                          QString("<body style='margin:0'><p>正文</p>"
                                                  "<p id='pasted' style='background:#fff;"
                                                  "font-size:16px'>粘贴</p>"
                                                  "<a id='a' href='%1' style='display:"
                                                  "block;height:40px'>链接</a><a id='f' "
                                                  "href='file:///etc/passwd' style='display:"
                                                  "block;height:40px'>本地</a></body>")
                                              .arg(link.toString())}}}})}});
        QList<QUrl> opened;
        // Collects the URLs passed to the system browser instead of opening them.
        SystemBrowser::setHandler([&](const QUrl& url) { opened << url; });
        tapOn(s->listTable()->cellForRowAtIndexPath({0, 0}));
        FavoriteDetailViewController* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            page = qobject_cast<FavoriteDetailViewController*>(f->nav->topViewController()), kWait);
        // The page gets the record's `newsid` and `args1`, and the page request sends that
        // `newsid` as its id.
        QCOMPARE(page->newsId(), record.value("newsid").toString());
        QCOMPARE(page->newsTitle(), record.value("args1").toString());
        QCOMPARE(page->titleLB()->text(), QString("收藏详情"));
        QTRY_COMPARE_WITH_TIMEOUT(f->server->requests(kPage).size(), 1, kWait);
        QCOMPARE(f->fields(kPage, 0).value("id").toString(), record.value("newsid").toString());
        WebView* web = page->webView();
        // Down to the screen's bottom edge.
        QCOMPARE(frameInWindow(page->scrollView()).bottom(), f->window->height() - 1);
        QVERIFY(!web->javaScriptEnabled());
        // Waiting for the link text makes sure the stored HTML has loaded before its styles are
        // read.
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("链接"), kWait);
        const auto eval = [&](const QString& script) { return WebPage::eval(web, script, kWait); };
        QTRY_COMPARE_WITH_TIMEOUT(eval("document.body.style.background"), QString("black"), kWait);
        QCOMPARE(eval("document.body.style.fontSize"), QString("150%"));
        QCOMPARE(eval("document.body.style.webkitTextFillColor"), QString("white"));
        // Text of its own size takes the setting too, and keeps no light background at night.
        QCOMPARE(eval("getComputedStyle(document.getElementById('pasted')).fontSize"),
                 QString("24px"));
        QCOMPARE(eval("getComputedStyle(document.getElementById('pasted')).backgroundColor"),
                 QString("rgba(0, 0, 0, 0)"));

        // The file link is tapped first: were it reported, it would come before the web link.
        QVERIFY(WebPage::clickElement(web, "f", kWait));
        QVERIFY(WebPage::clickElement(web, "a", kWait));
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), kWait);
        // Only the web link is passed on; the file link never is.
        QCOMPARE(opened, QList<QUrl>{link});
        // The link element still being there shows the page was not navigated away.
        QTRY_COMPARE_WITH_TIMEOUT(eval("document.getElementById('a') ? 'stayed' : ''"),
                                  QString("stayed"), kWait);
    }

    // The sample's longest kept page moves under a finger as the news detail's does: dragged up
    // as far as a finger goes, it shows its last paragraph whole below the title bar.
    void longPageMovesUnderAFinger_data() {
        QTest::addColumn<QSize>("screen");
        // Two screen sizes, each width with its height.
        QTest::newRow("320") << QSize(320, 568);
        QTest::newRow("375") << QSize(375, 667);
    }
    void longPageMovesUnderAFinger() {
        QFETCH(QSize, screen);
        // Sets the screen size before the stack is shown again, so the window takes it.
        Config::instance().set("device/screenWidth", screen.width());
        Config::instance().set("device/screenHeight", screen.height());
        QVERIFY(f->showStack());
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        tapOn(s->listTable()->cellForRowAtIndexPath({0, 0}));
        FavoriteDetailViewController* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            page = qobject_cast<FavoriteDetailViewController*>(f->nav->topViewController()), kWait);
        ScrollView* scroll = page->scrollView();
        WebView* web = page->webView();
        // Loaded and sized: the scroll view holds the whole page.
        QTRY_VERIFY_WITH_TIMEOUT(web->visibleText().contains("第40段") &&
                                     scroll->contentSize().height() == web->height() &&
                                     web->height() > 3 * scroll->height(),
                                 kWait);
        // A finger moves the page once its slide is over.
        QTRY_VERIFY_WITH_TIMEOUT(f->settled(page), kWait);
        // Drags go to the page's drawing surface, as a finger's would.
        QWidget* surface = WebPage::surface(web);
        QVERIFY(surface);
        const int x = scroll->width() / 2;
        // At most twenty drags; the loop ends early when a drag no longer moves the page, that is,
        // at its end.
        for (int i = 0; i < 20; ++i) {
            const int before = scroll->contentOffset().y();
            // The surface is as tall as the page, so the current offset is added to keep both
            // points in the visible band, 10 points from its bottom and top.
            slowDrag(surface, QPoint(x, before + scroll->height() - 10), QPoint(x, before + 10));
            // Waits for any slide after release to finish before the offset is read.
            QTRY_VERIFY(ActivityMonitor::animations() == 0);
            if (i == 0)
                QVERIFY2(scroll->contentOffset().y() > before, "the first drag moved nothing");
            if (scroll->contentOffset().y() == before)
                break;
        }
        // The last paragraph's top and bottom within the page, as two comma-joined numbers.
        const QStringList box =
            WebPage::eval(web,
                          "(function(){var r=document.getElementById('end')"
                          ".getBoundingClientRect();return r.top+','+r.bottom;})()",
                          kWait)
                .split(',');
        QCOMPARE(box.size(), 2);
        const int top = web->mapTo(f->window.get(), QPoint(0, int(box[0].toDouble()))).y();
        const int bottom = web->mapTo(f->window.get(), QPoint(0, int(box[1].toDouble()))).y();
        // The whole paragraph lies between the scroll view's top and the window's bottom.
        QVERIFY2(top >= frameInWindow(scroll).top() && bottom <= f->window->height(),
                 qPrintable(QString("last paragraph %1..%2").arg(top).arg(bottom)));
        // Its text is drawn there.
        const QImage shot = windowShot(scroll);
        const QRect line(0, top, scroll->width(), bottom - top);
        // Contrast above 3 against white in the paragraph's band shows text is drawn there, not
        // just laid out.
        QVERIFY(Contrast::best(shot, line, Qt::white) > 3);
    }

    void pageFailures_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << QJsonObject{{"body",
                                                 json({{"status", "1"}, {"msg", "新闻不存在"}})}}
                                 << "新闻不存在";
        // Text that is not JSON and a dropped connection both give the generic failure message.
        QTest::newRow("not json") << QJsonObject{{"body", "nope"}} << "获取详情失败!";
        QTest::newRow("closed") << Replies::dropped() << "获取详情失败!";
    }
    void pageFailures() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        script.insert("path", kPage);
        f->server->script(script);
        // The detail page is pushed on its own with news id "1", with no list behind it.
        auto* page = new FavoriteDetailViewController;
        page->setNewsId("1");
        f->push(page);
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains(toast), kWait);
        // No page is shown after any of these failures.
        QVERIFY(page->webView()->visibleText().isEmpty());
    }

    // A page reply after the page was left does nothing.
    void latePageReply() {
        // A refusal whose reply is delayed 500 ms, so it arrives after the page has been left.
        f->server->script({{"path", kPage},
                           {"delay_ms", 500},
                           {"body", json({{"status", "1"}, {"msg", "迟到"}})}});
        auto* page = new FavoriteDetailViewController;
        page->setNewsId("1");
        f->push(page);
        QTRY_COMPARE_WITH_TIMEOUT(f->server->requests(kPage).size(), 1, kWait);
        // `leaveAndSettle` must return an empty list once the late refusal has come in.
        QCOMPARE(f->leaveAndSettle(kWait), QStringList());
    }

    // Dragged up as far as a finger goes, the list stops with its last row on the screen: a
    // short list does not move, a long one ends at the screen's bottom edge.
    void listEndsAtItsLastRow_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("rows");
        // Each row gives the screen, the filter entry and the rows expected: twelve fill the list,
        // two do not.
        QTest::newRow("320, all") << QSize(320, 568) << "--全部--" << 12;
        QTest::newRow("320, two") << QSize(320, 568) << "媒体聚焦" << 2;
        QTest::newRow("375, all") << QSize(375, 667) << "--全部--" << 12;
    }
    void listEndsAtItsLastRow() {
        QFETCH(QSize, screen);
        QFETCH(QString, entry);
        QFETCH(int, rows);
        Config::instance().set("device/screenWidth", screen.width());
        Config::instance().set("device/screenHeight", screen.height());
        QVERIFY(f->showStack());
        UserDefaults::standard().set(Keys::AllSecond, QStringList{"推荐", "媒体聚焦"});
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        // The all-channels entry is shown on opening, so it is only chosen for a narrower channel.
        if (entry != "--全部--")
            choose(s, entry);
        QCOMPARE(s->selectedArray().size(), rows);
        TableView* list = s->listTable();
        const QRect frame = frameInWindow(list);
        const QRect last = lastRowAfterDragging(list);
        QVERIFY(!last.isEmpty());
        // The last row ends at 65 points a row or the table's bottom, whichever comes first; for
        // example two rows end 130 points below the table's top.
        QCOMPARE(last.bottom(), frame.top() + std::min(rows * 65, frame.height()) - 1);
        QVERIFY2(last.bottom() < f->window->height(),
                 qPrintable(QString("last row ends at %1").arg(last.bottom() + 1)));
    }

    // A kept item's title and a channel name in the filter that look like markup show as they
    // stand.
    void markupShowsAsItStands() {
        // Every stored item's title on the server becomes the markup-like text.
        f->server->setColumn("news", "title", Markup::kText);
        UserDefaults::standard().set("allSecond", QStringList{"推荐", Markup::kText});
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        QTRY_VERIFY(!s->listTable()->visibleCells().isEmpty());
        auto* cell = qobject_cast<FavoriteCell*>(s->listTable()->visibleCells().first());
        // The first visible row's title shows the markup text as written.
        QVERIFY(Markup::showsAsItStands(cell->titleLabel()));
        tapOn(bar(s));
        QTRY_VERIFY(filterList(s) && filterList(s)->height() == 150);
        // The filter list shows the markup-like channel name as written.
        QTRY_VERIFY(Markup::shownAsItStands(filterList(s)));
    }

    // At 320 points a title too long for its row ends with "…" where the row's title stops,
    // not inside a character at the label's edge.
    void longTitlesEndWithAnEllipsis() {
        const AppFont font;
        signIn(kTwelve);
        MyFavoriteViewController* s = openList();
        QVERIFY(s);
        const QImage shot = windowShot(s);
        int cut = 0;
        for (TableViewCell* visible : s->listTable()->visibleCells()) {
            auto* cell = qobject_cast<FavoriteCell*>(visible);
            auto* title = qobject_cast<Label*>(cell->titleLabel());
            QVERIFY(title);
            // Skips titles that fit their label, and labels outside the shot, whose pixels cannot
            // be read.
            if (title->fontMetrics().horizontalAdvance(title->text()) <= title->width() ||
                !shot.rect().contains(frameInWindow(title)))
                continue;
            ++cut;
            const QString shown = title->shownText();
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            // The shown text, less its ellipsis, is the start of the full title.
            QVERIFY(title->text().startsWith(shown.chopped(1)));
            // Nothing is drawn in the last two columns of the label.
            const QRect frame = frameInWindow(title);
            // The background is sampled 5 points right of the label, on its middle line.
            const QColor background = shot.pixelColor(frame.right() + 5, frame.center().y());
            const QRect edge(frame.right() - 1, frame.top(), 2, frame.height());
            // Contrast below 1.5 against the background shows nothing is drawn in those last two
            // columns.
            QVERIFY2(Contrast::best(shot, edge, background) < 1.5, qPrintable(title->text()));
        }
        // At least one title must have been cut, or the test checked nothing.
        QVERIFY(cut > 0);
    }
};

QTEST_MAIN(TestFavorites)
#include "tst_favorites.moc"
