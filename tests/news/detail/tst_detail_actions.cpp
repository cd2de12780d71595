/*
 * Tests the news detail screen's action bar and comment footer against the scripted server and a
 * scripted share provider. open pushes the detail and waits until the web view has height, the
 * comment table exists and the fixture is idle, so each test starts with the footer already built
 * from the list reply. Tests drive controls by object name and check the requests, toasts,
 * analytics events, labels and layout that follow. The provider is installed per test in init and
 * uninstalled in cleanup before the fixture goes, so recorded shares start empty.
 */
#include "core/net/QXNetworkItem.h"
#include "core/store/CommentContent.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "news/cells/MsgTableViewCell.h"
#include "news/comments/CommentViewController.h"
#include "news/detail/WebLoadViewController.h"
#include "platform/WebView.h"
#include "platform/services/Analytics.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "support/Contrast.h"
#include "support/DetailPage.h"
#include "support/Gestures.h"
#include "support/NewsScreens.h"
#include "support/Replies.h"
#include "support/RequestLog.h"
#include "support/ScreenFixture.h"
#include "support/ScriptedSocialProvider.h"
#include "support/Tap.h"
#include "support/WindowShot.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

namespace {
// Upper bound in milliseconds for steps that wait on a reply.
constexpr int kWait = 30000;
// The click-count endpoint that the directory's openDetail calls.
const QString kClick = QStringLiteral("newsClassification/newClickNum_app.do");

// News 13 of the sample data carries five comments, the second a reply.
NewsModel newsWithComments() {
    // The comment count "5" and click count "321" are the item's own values. After one saved
    // comment, the tests expect 6 to reach the opener and the info label.
    NewsModel model;
    model.setNewsid("13");
    model.setTitle("岚峰工厂开放日圆满结束");
    model.setBName("集团要闻");
    model.setComment("5");
    model.setClickOnThe("321");
    model.setToShare("1");
    model.setUrl("/news/page.html?id=13");
    model.setTheNewsContent("<body style='margin:0'><p>正文</p></body>");
    return model;
}

} // namespace

// The fixture and the share provider are rebuilt per test, so favourite state, scripts and shares
// never carry over.
class TestDetailActions : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Set in init; records each share the screen makes through the provider.
    ScriptedSocialProvider* scripted = nullptr;

    // Pushes a detail screen and waits until its footer shows the comment list's reply.
    WebLoadViewController* open(const NewsModel& model, bool fromCyc = false) {
        // The footer counts as ready once the web view is taller than 1, the comment table has
        // height and the fixture is idle. Returns whatever openDetail gives when that holds within
        // kWait.
        return openDetail(
            f->nav, model, fromCyc, false,
            [&](WebLoadViewController* screen) {
                auto* web = screen->findChild<WebView*>("webview");
                auto* table = screen->findChild<TableView*>("PLTableView");
                return web && web->height() > 1 && table && table->height() > 0 && f->idle();
            },
            kWait);
    }

    // Names in recording order, with repeats kept, so tests can count an event.
    QStringList events() const {
        QStringList names;
        for (const QVariantMap& e : Analytics::recordedEvents())
            names << e.value("event").toString();
        return names;
    }

    // Lookup by object name; null if the screen has no such child.
    template <typename T> T* in(WebLoadViewController* screen, const char* name) {
        return screen->findChild<T*>(name);
    }

    // Null when the table is missing, or when the cell is absent or not a MsgTableViewCell.
    MsgTableViewCell* row(WebLoadViewController* screen, int r) {
        auto* table = in<TableView>(screen, "PLTableView");
        return table ? qobject_cast<MsgTableViewCell*>(table->cellForRowAtIndexPath({0, r}))
                     : nullptr;
    }

private slots:
    void initTestCase() {
        defineNewsScreens();
        // Every test needs a web view; without the engine module the case fails at start.
        QVERIFY2(WebView::engineAvailable(), "web engine module");
    }

    void init() {
        f = std::make_unique<ScreenFixture>();
        QVERIFY(f->showStack());
        // Only these two platforms are offered, and the share test taps one of them by its
        // caption.
        scripted = ScriptedSocialProvider::install(
            "0000000000000", {SocialPlatform::SinaWeibo, SocialPlatform::WeChat});
    }
    void cleanup() {
        ScriptedSocialProvider::uninstall();
        f.reset();
    }

    // A guest gets the sign-in screen from every action that needs a user, and no request;
    // starting a reply needs no user.
    void guestIsSentToSignIn() {
        WebLoadViewController* screen = open(newsWithComments());
        QVERIFY(screen);
        // Even for a guest, opening asks for the favourite state, sending only the news id.
        QCOMPARE(f->fields("favore/getFavoreNews_app.do"), QJsonObject({{"newsid", "13"}}));
        // Baseline request count; none of the guarded controls may add to it.
        const int before = f->server->requests().size();

        auto* text = in<QPlainTextEdit>(screen, "textView");
        // Each control is looked up when tapped, after the previous sign-in screen was popped. The
        // submit entry types text first, so the redirect comes from the missing user, not from
        // empty text.
        const QList<std::function<QWidget*()>> controls{
            [&] { return in<QWidget>(screen, "zanBtn"); },
            [&] { return in<QWidget>(screen, "saveBtn"); },
            [&] { return in<QWidget>(screen, "shareBtn"); },
            [&] { return static_cast<QWidget*>(row(screen, 0)->btnDing()); },
            [&] {
                text->setPlainText("写点什么");
                return in<QWidget>(screen, "submitBtn");
            },
        };
        for (const auto& control : controls) {
            tapOn(control());
            QTRY_VERIFY_WITH_TIMEOUT(
                StandIns::nameOf(f->nav->topViewController()) == Screens::SignIn, kWait);
            f->nav->popViewController(false);
            QTRY_COMPARE(f->nav->topViewController(), screen);
        }
        QCOMPARE(f->server->requests().size(), before);

        // Starting a reply needs no user: the box takes focus with an "@" prefix and no screen is
        // pushed.
        tapOn(row(screen, 0)->back());
        QTRY_VERIFY(text->hasFocus());
        QVERIFY(text->toPlainText().startsWith("@"));
        QCOMPARE(f->nav->topViewController(), screen);
    }

    void signedInUserActs() {
        // The user is written straight into the defaults; the like request below sends this "id",
        // not the job number.
        UserDefaults::standard().set("jobNumber", "jz1001");
        UserDefaults::standard().set("id", "u1001");
        UserDefaults::standard().set("nickname", "立明");
        UserDefaults::standard().set("memberLevel", "2");
        QList<int> counts;
        WebLoadViewController* screen = open(newsWithComments());
        QVERIFY(screen);
        // Collects every count the screen reports to its opener.
        screen->setDiscussBlock([&](int n) { counts << n; });

        // Not a favourite yet: the button shows so.
        QCOMPARE(in<QWidget>(screen, "saveBtn")->property("imageName").toString(), "收藏a");

        // The short list: two of the five comments, then "更多评论"; the table's height follows.
        auto* table = in<TableView>(screen, "PLTableView");
        // Two comment rows plus the "more comments" row.
        QCOMPARE(table->numberOfRowsInSection(0), 3);
        QVERIFY(row(screen, 0) && row(screen, 1));
        QVERIFY(in<QLabel>(screen, "moreComments"));
        QCOMPARE(in<QLabel>(screen, "moreComments")->text(), QString("更多评论"));
        const auto list = f->server->requests("newsfeedback/feedback_applist.do");
        QCOMPARE(RequestLog::fields(list), QJsonObject({{"newsId", "13"}}));
        // At least 30 for the last row plus two rows of 76, so 182 or more.
        QVERIFY(table->height() >= 30 + 2 * 76);
        QCOMPARE(in<QWidget>(screen, "bgView")->y(), table->geometry().bottom() + 1);
        // The footer is 30 + 80 plus the table; a table of 182 gives 292.
        QCOMPARE(in<QWidget>(screen, "footView")->height(), 30 + 80 + table->height());

        // Like.
        tapOn(in<QWidget>(screen, "zanBtn"));
        // The like label reads "赞:" followed by the new count once the reply is in.
        QTRY_VERIFY_WITH_TIMEOUT(in<QLabel>(screen, "labelzan")->text().startsWith("赞:"), kWait);
        QCOMPARE(f->fields("newsClassification/getNewZan_app.do"),
                 QJsonObject({{"id", "13"}, {"userid", "u1001"}}));
        const QString liked = in<QLabel>(screen, "labelzan")->text();
        QVERIFY(liked.size() > 2);
        QTRY_VERIFY(f->toasts().contains("点赞成功"));
        QVERIFY(events().contains("Zan_Action"));

        // Favourite on, then off.
        QTRY_VERIFY(f->idle());
        tapOn(in<QWidget>(screen, "saveBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(in<QWidget>(screen, "saveBtn")->property("imageName").toString(),
                                  QString("收藏a1"), kWait);
        QTRY_VERIFY(f->toasts().contains("收藏成功"));
        QTRY_VERIFY(f->idle());
        tapOn(in<QWidget>(screen, "saveBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(in<QWidget>(screen, "saveBtn")->property("imageName").toString(),
                                  QString("收藏a"), kWait);
        QTRY_VERIFY(f->toasts().contains("取消收藏"));
        // On and then off records the favourite event once.
        QCOMPARE(events().count("Save_Action"), 1);
        QTRY_VERIFY(f->idle());
        // A third tap turns it back on, and the footer rebuild below is expected to keep this
        // state.
        tapOn(in<QWidget>(screen, "saveBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(in<QWidget>(screen, "saveBtn")->property("imageName").toString(),
                                  QString("收藏a1"), kWait);
        QTRY_VERIFY(f->idle());

        // Share through the sheet.
        tapOn(in<QWidget>(screen, "shareBtn"));
        QTRY_VERIFY(f->window->findChild<ActionSheet*>());
        QVERIFY(events().contains("News_Share"));
        // The share sheet offers one button per provider platform; tapping one hands the item's
        // title to the provider, and a confirmation alert follows.
        tapOn(buttonWithText(f->window.get(), "微信"));
        QTRY_COMPARE(scripted->shares.size(), 1);
        QCOMPARE(scripted->shares.first().content.title, QString("岚峰工厂开放日圆满结束"));
        QTRY_VERIFY(f->window->findChild<AlertView*>());
        tapOn(buttonWithText(f->window.get(), "确定"));
        QTRY_VERIFY(!f->window->findChild<AlertView*>());
        QTRY_VERIFY(f->idle());

        // Up-vote: the count shows one more, also after a second up-vote.
        MsgTableViewCell* first = row(screen, 0);
        const int ding = first->btnDingLabel()->text().toInt();
        for (int i = 0; i < 2; ++i) {
            tapOn(first->btnDing());
            QTRY_COMPARE_WITH_TIMEOUT(f->server->requests("newsfeedback/getDing_app.do").size(),
                                      i + 1, kWait);
            QTRY_VERIFY(f->idle());
            QTRY_COMPARE(first->btnDingLabel()->text(), QString::number(ding + 1));
        }
        QCOMPARE(f->fields("newsfeedback/getDing_app.do").value("jobNumber"), QJsonValue("jz1001"));

        // Nothing typed: no request.
        auto* text = in<QPlainTextEdit>(screen, "textView");
        // The box starts with the placeholder text; an empty submit clears it and sends no save.
        QCOMPARE(text->toPlainText(), WebLoadViewController::placeholder());
        tapOn(in<QWidget>(screen, "submitBtn"));
        QTRY_VERIFY(f->toasts().contains("请先输入评论！"));
        QCOMPARE(text->toPlainText(), QString());
        QVERIFY(f->server->requests("newsfeedback/getNewsMessageSave_app.do").isEmpty());

        // A reply to the first comment.
        const QString answeredName = first->titleLabel()->text();
        tapOn(first->back());
        QTRY_VERIFY(text->hasFocus());
        // The reply prefix for the answered nickname, built by CommentContent.
        QCOMPARE(text->toPlainText(), CommentContent::replyPrefix(answeredName));
        text->insertPlainText("说得对");
        tapOn(in<QWidget>(screen, "submitBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(
            f->server->requests("newsfeedback/getNewsMessageSave_app.do").size(), 1, kWait);
        const QJsonObject reply = f->fields("newsfeedback/getNewsMessageSave_app.do");
        QCOMPARE(reply.value("jobNumber"), QJsonValue("jz1001"));
        QCOMPARE(reply.value("userName"), QJsonValue("立明"));
        QCOMPARE(reply.value("newsId"), QJsonValue("13"));
        QCOMPARE(reply.value("args5"), QJsonValue("2"));
        QVERIFY(!reply.value("bhfJobNumber").toString().isEmpty());
        // The saved content splits into three parts: the typed text, "||" with the answered name
        // and a colon, and a third part.
        const QStringList parts = CommentContent::split(reply.value("content").toString());
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.first(), QString("说得对"));
        QCOMPARE(parts.at(1), "||" + answeredName + ":");

        // Saved: the counts rise, the opener hears it, the footer is built again with the new
        // comment first, and the message record is written.
        QTRY_COMPARE_WITH_TIMEOUT(counts, QList<int>{6}, kWait);
        QTRY_VERIFY(f->toasts().contains("评论成功"));
        QVERIFY(events().contains("Discuss_Action"));
        // The info label starts with the new comment count, 6.
        QTRY_VERIFY_WITH_TIMEOUT(
            screen->theNewsInfo() && screen->theNewsInfo()->text().startsWith("评论数:6"), kWait);
        // A save also writes one message record, sent with messageType "3".
        QTRY_COMPARE_WITH_TIMEOUT(f->server->requests("messagecenter/getMessageSave_app.do").size(),
                                  1, kWait);
        QCOMPARE(f->fields("messagecenter/getMessageSave_app.do").value("messageType"),
                 QJsonValue("3"));
        // The footer is built again with the new comment as the first row.
        QTRY_VERIFY_WITH_TIMEOUT(row(screen, 0) && row(screen, 0)->messageContent() &&
                                     row(screen, 0)->messageContent()->text().startsWith("说得对"),
                                 kWait);
        // The rebuilt footer keeps the like and favourite state.
        QCOMPARE(in<QLabel>(screen, "labelzan")->text(), liked);
        QCOMPARE(in<QWidget>(screen, "saveBtn")->property("imageName").toString(), "收藏a1");

        // A plain comment right after sends no addressee.
        QTRY_VERIFY(f->idle());
        // Looked up again, since the footer holding the box was rebuilt.
        text = in<QPlainTextEdit>(screen, "textView");
        text->setFocus();
        QTRY_COMPARE(text->toPlainText(), QString());
        text->insertPlainText("好文章");
        tapOn(in<QWidget>(screen, "submitBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(
            f->server->requests("newsfeedback/getNewsMessageSave_app.do").size(), 2, kWait);
        // A plain comment sends exactly these fields, with an empty addressee.
        QCOMPARE(f->fields("newsfeedback/getNewsMessageSave_app.do"),
                 QJsonObject({{"jobNumber", "jz1001"},
                              {"userName", "立明"},
                              {"content", "好文章"},
                              {"newsId", "13"},
                              {"bhfJobNumber", ""},
                              {"args5", "2"}}));
        QTRY_COMPARE_WITH_TIMEOUT(counts, (QList<int>{6, 7}), kWait);
    }

    // The favourite state failing still builds the footer, not a favourite; a comment list that
    // is not JSON leaves the table empty and says so; an item without comments shows only the
    // last row.
    void failuresStillBuildTheFooter() {
        // The favourite request's connection is dropped and the list reply is HTML, not JSON.
        f->server->script("favore/getFavoreNews_app.do", Replies::dropped());
        f->server->script(
            {{"path", "newsfeedback/feedback_applist.do"}, {"body", "<html>错误</html>"}});
        // Built by hand rather than through open, whose wait needs a table with height, which this
        // failing list never gives.
        auto* screen = new WebLoadViewController;
        screen->setModel(newsWithComments());
        f->push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains("加载失败"), kWait);
        QCOMPARE(in<QWidget>(screen, "saveBtn")->property("imageName").toString(), "收藏a");
        auto* table = in<TableView>(screen, "PLTableView");
        QCOMPARE(table->height(), 0);
        // With an empty table the footer is 30 + 80 + 0 = 110.
        QCOMPARE(in<QWidget>(screen, "footView")->height(), 110);

        // A footer built again (after a comment) asks again; this item has no comments now.
        UserDefaults::standard().set("jobNumber", "jz1001");
        UserDefaults::standard().set("nickname", "立明");
        // An empty list, so the rebuilt footer has no comments, only the last row.
        f->server->script({{"path", "newsfeedback/feedback_applist.do"},
                           {"body", "{\"status\":\"0\",\"data\":[]}"}});
        auto* text = in<QPlainTextEdit>(screen, "textView");
        text->setFocus();
        QTRY_COMPARE(text->toPlainText(), QString());
        text->insertPlainText("第一条");
        QTRY_VERIFY(f->idle());
        tapOn(in<QWidget>(screen, "submitBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(in<TableView>(screen, "PLTableView") &&
                                     in<TableView>(screen, "PLTableView")->height() == 30,
                                 kWait);
        table = in<TableView>(screen, "PLTableView");
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        // The table holds only its 30-point last row, so the footer is 30 + 80 + 30 = 140.
        QCOMPARE(in<QWidget>(screen, "footView")->height(), 140);
    }

    // Every part of a comment row lies inside the row, and the content label is as tall as the
    // text it draws, for one line and for many, in Latin and Chinese text.
    void commentRowsHoldWhatTheyDraw_data() {
        QTest::addColumn<QString>("content");
        QTest::newRow("one Chinese line") << "很好";
        QTest::newRow("one Latin line") << "good news";
        QTest::newRow("one line wider than 100") << "岚峰工厂开放日圆满结束";
        QTest::newRow("Latin lines") << QString("words that wrap ").repeated(12);
        QTest::newRow("Chinese lines") << QString("工厂开放日圆满结束").repeated(8);
        QTest::newRow("reply") << "回复内容||王五:被回复的评论内容很长很长很长很长很长很长";
        QTest::newRow("empty") << "";
    }
    void commentRowsHoldWhatTheyDraw() {
        QFETCH(QString, content);
        const AppFont font;
        // Two identical records, so the checks see two rows of the same content.
        const QJsonObject record{{"id", "1"},          {"nickname", "王五"},
                                 {"content", content}, {"time", "2015-03-02 10:20"},
                                 {"dingCount", "3"},   {"photo", ""}};
        f->server->script(
            {{"path", "newsfeedback/feedback_applist.do"},
             {"body",
              QString::fromUtf8(
                  QJsonDocument(QJsonObject{{"status", "0"}, {"data", QJsonArray{record, record}}})
                      .toJson(QJsonDocument::Compact))}});
        WebLoadViewController* screen = open(newsWithComments());
        QVERIFY(screen);
        auto* table = in<TableView>(screen, "PLTableView");
        QTRY_VERIFY(row(screen, 0) && row(screen, 0)->isVisible());
        for (int r = 0; r < 2; ++r) {
            MsgTableViewCell* cell = row(screen, r);
            QVERIFY(cell);
            // The row's rectangle in table coordinates, the same space each part is mapped into.
            const QRect rowRect(cell->mapTo(table, QPoint(0, 0)), cell->size());
            const QList<QWidget*> parts{
                cell->icon(),        cell->titleLabel(), cell->messageContent(),
                cell->messageTime(), cell->btnDing(),    cell->btnDingLabel(),
                cell->back()};
            for (QWidget* part : parts) {
                const QRect at(part->mapTo(table, QPoint(0, 0)), part->size());
                QVERIFY2(rowRect.contains(at),
                         qPrintable(QString("%1 at %2,%3 %4x%5 outside row %6..%7")
                                        .arg(part->objectName())
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(at.width())
                                        .arg(at.height())
                                        .arg(rowRect.top())
                                        .arg(rowRect.bottom())));
            }
            AttributedLabel* text = cell->messageContent();
            // One point of slack between the height the text needs and the label's height.
            QVERIFY(text->heightForWidth(text->width()) <= text->height() + 1);
            // The controls sit below the text, not over it.
            QVERIFY(cell->messageTime()->y() >= text->geometry().bottom());
        }
        // The table holds its rows.
        QVERIFY(table->height() >= 30 + row(screen, 0)->height() + row(screen, 1)->height());
    }

    // The bar above the comments is black at night: "收藏", the like count and the counts are
    // drawn light on it; by day dark on its light picture.
    void footerBarReadable_data() {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void footerBarReadable() {
        QFETCH(bool, night);
        const AppFont font;
        // Set before open so the footer bar is built in the chosen mode.
        UserDefaults::standard().set(Keys::DayOrNight, night);
        WebLoadViewController* screen = open(newsWithComments());
        QVERIFY(screen);
        QWidget* head = in<QWidget>(screen, "headview");
        QVERIFY(head && head->isVisible());
        // The bar in view, below the top bar.
        auto* scroll = in<ScrollView>(screen, "scroll");
        // Scrolls so the bar sits 100 points below the view's top, clear of the top bar. A bar at
        // content y 900 gives offset 800; one higher than 100 gives 0.
        scroll->setContentOffset(
            {0, std::max(0, head->mapTo(scroll->contentView(), QPoint()).y() - 100)});
        const QImage shot = windowShot(head);
        for (const char* name : {"saveCaption", "labelzan", "theNewsInfo"}) {
            auto* label = in<QLabel>(screen, name);
            QVERIFY2(label && !label->text().isEmpty(), name);
            const QRect text = frameInWindow(label).intersected(frameInWindow(head));
            // The bar's own colour below the text (the labels take its top 20 points).
            const QColor background =
                shot.pixelColor(text.left() + 2, frameInWindow(head).top() + 26);
            // The best contrast among the text's pixels, lighter than the bar at night and darker
            // by day, must reach 4.5.
            const double contrast = Contrast::best(
                shot, text, background, night ? Contrast::Ink::Lighter : Contrast::Ink::Darker);
            QVERIFY2(
                contrast >= 4.5,
                qPrintable(QString("%1: %2 on %3").arg(name).arg(contrast).arg(background.name())));
        }
    }

    // From the carousel no opener hears the count; the submit's fields end at the first absent
    // one.
    void carouselAndAbsentFields() {
        // Only a job number is stored, with no nickname.
        UserDefaults::standard().set("jobNumber", "dealer01");
        NewsModel model = newsWithComments();
        model.setComment("2");
        QList<int> counts;
        WebLoadViewController* screen = open(model, true);
        QVERIFY(screen);
        screen->setDiscussBlock([&](int n) { counts << n; });
        // The model's count goes from 2 to 3, but a screen opened from the carousel does not tell
        // the opener.
        screen->chengeNub();
        QCOMPARE(screen->model().comment(), QString("3"));
        QVERIFY(counts.isEmpty());

        auto* text = in<QPlainTextEdit>(screen, "textView");
        text->setFocus();
        QTRY_COMPARE(text->toPlainText(), QString());
        text->insertPlainText("没有昵称");
        tapOn(in<QWidget>(screen, "submitBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(
            f->server->requests("newsfeedback/getNewsMessageSave_app.do").size(), 1, kWait);
        // With the nickname absent, the save carries only the job number, and the failure toast
        // follows.
        QCOMPARE(f->fields("newsfeedback/getNewsMessageSave_app.do"),
                 QJsonObject({{"jobNumber", "dealer01"}}));
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains("评论失败请稍后再试"), kWait);
    }

    // A swipe that begins on the like button scrolls the page and leaves the button drawn as it
    // was, with nothing sent.
    void swipeFromTheLikeButtonLeavesIt() {
        ScreenFixture::signIn({.jobNumber = "jz1001", .id = "u1001"});
        NewsModel model = newsWithComments();
        // Sixty paragraphs make the page tall enough to scroll.
        model.setTheNewsContent("<body style='margin:0'>" + QString("<p>正文</p>").repeated(60) +
                                "</body>");
        WebLoadViewController* screen = open(model);
        QVERIFY(screen);
        QWidget* zan = in<QWidget>(screen, "zanBtn");
        ScrollView* page = nullptr;
        // Walks up from the like button to the scroll view that holds it.
        for (QWidget* w = zan; w && !page; w = w->parentWidget())
            page = qobject_cast<ScrollView*>(w);
        QVERIFY(page);
        page->scrollRectToVisible(QRect(zan->mapTo(page->contentView(), QPoint()), zan->size()),
                                  false);
        const QImage before = zan->grab().toImage();
        const QPoint offset = page->contentOffset();
        const qsizetype sent = f->server->requests().size();
        const QPoint at = zan->rect().center();
        // Starts on the button's centre and drags 150 points down.
        slowDrag(zan, at, at + QPoint(0, 150));
        QVERIFY(f->settle(kWait));
        // The page moved, the button looks exactly as before and no request went out.
        QVERIFY(page->contentOffset() != offset);
        QCOMPARE(zan->grab().toImage(), before);
        QCOMPARE(f->server->requests().size(), sent);
    }

    // A comment of 2,000 characters, the form's own signs among them, reaches the server as
    // typed.
    void longCommentArrivesAsTyped() {
        ScreenFixture::signIn({.jobNumber = "jz1001", .id = "u1001", .nickname = "立明"});
        WebLoadViewController* screen = open(newsWithComments());
        QVERIFY(screen);
        // "+", "&", "=" and "%" carry meaning in a form body, so they must arrive unchanged within
        // the 2,000 characters cut from the repeated line.
        const QString typed =
            QString("岚峰汽车报的新车发布会很精彩a+b&c=100%。").repeated(80).left(2000);
        auto* text = in<QPlainTextEdit>(screen, "textView");
        text->setFocus();
        QTRY_COMPARE(text->toPlainText(), QString());
        text->insertPlainText(typed);
        tapOn(in<QWidget>(screen, "submitBtn"));
        const QString save = "newsfeedback/getNewsMessageSave_app.do";
        QTRY_COMPARE_WITH_TIMEOUT(f->seen(save), 1, kWait);
        QCOMPARE(f->fields(save).value("content").toString(), typed);
    }

    // A second tap while the first request is on its way sends nothing more: one like, one
    // favourite turn, one up-vote, one comment list.
    void doubleTapsActOnce() {
        ScreenFixture::signIn({.jobNumber = "jz1001", .id = "u1001"});
        WebLoadViewController* screen = open(newsWithComments());
        QVERIFY(screen);
        // Each entry pairs an endpoint, its scripted reply and the control that calls it.
        const struct {
            QString action;
            QString body;
            std::function<QWidget*()> control;
        } taps[] = {
            {"newsClassification/getNewZan_app.do", R"({"status":"0","data":{"appreciation":"8"}})",
             [&] { return in<QWidget>(screen, "zanBtn"); }},
            {"newsClassification/getLike_app.do", R"({"status":"0","data":"收藏成功"})",
             [&] { return in<QWidget>(screen, "saveBtn"); }},
            {"newsfeedback/getDing_app.do", R"({"status":"0","msg":"点赞成功"})",
             [&] { return row(screen, 0)->btnDing(); }},
        };
        QStringList sentTwice;
        for (const auto& t : taps) {
            // Each reply is held back 300 ms, so the second tap lands while the first request is
            // on its way.
            f->server->script({{"path", t.action}, {"delay_ms", 300}, {"body", t.body}});
            tapOn(t.control());
            tapOn(t.control());
            QVERIFY(f->settle(kWait));
            // Any action not sent exactly once is collected, so one failure names all offenders.
            if (f->server->requests(t.action).size() != 1)
                sentTwice << t.action;
        }
        QCOMPARE(sentTwice, QStringList());
        // The single favourite tap leaves the item a favourite.
        QCOMPARE(in<QWidget>(screen, "saveBtn")->property("imageName").toString(), "收藏a1");

        const qsizetype depth = f->nav->viewControllers().size();
        tapOn(in<QLabel>(screen, "moreComments"));
        tapOn(in<QLabel>(screen, "moreComments"));
        QVERIFY(f->settle(kWait));
        // Two taps on "more comments" push one list screen, not two.
        QCOMPARE(f->nav->viewControllers().size(), depth + 1);
        QVERIFY(qobject_cast<CommentViewController*>(f->nav->topViewController()));
    }

    // "更多评论" opens the comment list of the item; each comment saved there raises the count
    // the opener is told.
    void moreCommentsOpensTheList() {
        ScreenFixture::signIn({.jobNumber = "jz1002", .nickname = "海燕"});
        WebLoadViewController* screen = open(newsWithComments());
        QVERIFY(screen);
        QList<int> counts;
        screen->setDiscussBlock([&](int n) { counts << n; });
        tapOn(in<QLabel>(screen, "moreComments"));
        QTRY_VERIFY(qobject_cast<CommentViewController*>(f->nav->topViewController()));
        auto* list = static_cast<CommentViewController*>(f->nav->topViewController());
        // The list opens for this item's id and title.
        QCOMPARE(list->model().newsid(), QString("13"));
        QCOMPARE(list->model().title(), QString("岚峰工厂开放日圆满结束"));
        QTRY_VERIFY(f->settled(list));
        auto* text = list->findChild<QPlainTextEdit*>("textView");
        QVERIFY(text);
        const QStringList comments{"第一条", "第二条"};
        // Each saved comment is awaited in counts before the next is typed.
        for (qsizetype i = 0; i < comments.size(); ++i) {
            text->setFocus();
            QTRY_COMPARE(text->toPlainText(), QString());
            text->insertPlainText(comments.at(i));
            tapOn(list->findChild<QWidget*>("submitBtn"));
            QTRY_COMPARE_WITH_TIMEOUT(counts.size(), i + 1, kWait);
        }
        // The counts rise from 5 to 6 and then 7, and the detail's own model follows.
        QCOMPARE(counts, (QList<int>{6, 7}));
        QCOMPARE(screen->model().comment(), QString("7"));
    }

    void openDetailCountsTheClick_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("clicks");
        QTest::newRow("counted")
            << QJsonObject{{"body", R"({"status":"0","data":{"clickOnThe":"400","comment":"5"}})"}}
            << 1 << "400";
        QTest::newRow("refused") << Replies::refused("x") << 1 << "321";
        QTest::newRow("not json") << QJsonObject{{"body", "oops"}} << 1 << "321";
        // An accepted reply sets the click count to 400. A refusal or a non-JSON body keeps the
        // item's 321 after one request; a dropped connection is expected to bring two.
        QTest::newRow("closed") << Replies::dropped() << 2 << "321";
    }
    // The directory's way in from another subsystem: the detail opens at once, the click is
    // counted and the counts of an accepted reply show in it; a failed count keeps the item's.
    void openDetailCountsTheClick() {
        QFETCH(QJsonObject, script);
        QFETCH(int, requests);
        QFETCH(QString, clicks);
        script.insert("path", kClick);
        f->server->script(script);
        // Opened through the screen directory from whatever screen is on top.
        QVERIFY(Screens::openDetail(f->nav->topViewController(), newsWithComments()));
        QTRY_VERIFY(qobject_cast<WebLoadViewController*>(f->nav->topViewController()));
        auto* screen = static_cast<WebLoadViewController*>(f->nav->topViewController());
        QTRY_COMPARE_WITH_TIMEOUT(f->server->requests(kClick).size(), requests, kWait);
        // The first click request names the item by id.
        QCOMPARE(RequestLog::fields(f->server->requests(kClick), 0).value("id").toString(),
                 QString("13"));
        // The last network item has finished, so the label below reflects the final reply.
        QTRY_VERIFY_WITH_TIMEOUT(!QXNetworkItem::lastRequest()->isRunning(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(screen->theNewsInfo(), kWait);
        // The label reads "评论数:5  点击量:" followed by the clicks, such as 400 once counted.
        QTRY_COMPARE_WITH_TIMEOUT(screen->theNewsInfo()->text(),
                                  QString("评论数:5  点击量:%1").arg(clicks), kWait);
        QCOMPARE(screen->model().clickOnThe(), clicks);
    }
};

QTEST_MAIN(TestDetailActions)
#include "tst_detail_actions.moc"
