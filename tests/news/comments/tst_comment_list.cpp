/*
 * Tests the comment list screen against a scripted server, with a fresh fixture for every test.
 * Each test may script replies, sign in or switch to night mode, then calls open. open asks the
 * screen directory for the list and waits for its single list request to settle. The test then
 * checks the table's rows, layout or pixels, and the requests the server logged. The saved counter
 * is fed by the opener callback given in open, so it counts the comments the screen reported since
 * the test began.
 */
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "news/cells/MsgTableViewCell.h"
#include "news/comments/CommentViewController.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Keyboard.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/TableView.h"
#include "support/Contrast.h"
#include "support/ListEnd.h"
#include "support/NewsScreens.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

namespace {
// Upper bound in milliseconds for steps that wait on a reply; QTRY macros written without a
// timeout keep Qt's default, which is much shorter.
constexpr int kWait = 30000;
// Paths the fake server keys on, both for scripting a reply and for reading back the requests it
// got.
const char* const kList = "newsfeedback/feedback_applist.do";
const char* const kSave = "newsfeedback/getNewsMessageSave_app.do";
const char* const kDing = "newsfeedback/getDing_app.do";

// A list reply of count one-line comments.
QString oneLiners(int count) {
    // Record ids and contents are numbered from 1, so oneLiners(3) yields ids "1".."3". A count of
    // 0 yields an empty data array.
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(QJsonObject{{"id", QString::number(i + 1)},
                                {"jobNumber", "dealer01"},
                                {"nickname", "华东经销商"},
                                {"content", QString("第%1条评论").arg(i + 1)},
                                {"time", "2026-03-01 10:00:00"},
                                {"dingCount", "1"}});
    // Status "0" is the reply these tests treat as accepted; the refusal case scripts "1". Compact
    // JSON keeps the body to one string for the script.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"status", "0"}, {"data", data}}).toJson(QJsonDocument::Compact));
}
} // namespace

// The fixture is rebuilt in init and dropped in cleanup, so scripts, toasts and pushed screens
// never carry over from one test to the next.
class TestCommentList : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Comments the list reported saved to its opener.
    int saved = 0;

    // Nothing is loading, fading toasts counted.
    bool idle() const { return !f->toasts().contains("加载中.."); }
    // News 13 of the sample data has five comments, the second a reply.
    CommentViewController* open(const QString& newsId = "13") {
        // Only the id and title are set, which is all the list request and these checks use.
        NewsModel news;
        news.setNewsid(newsId);
        news.setTitle("开放日");
        // The lambda is the opener callback; each time the screen reports a saved comment, it
        // raises saved.
        auto* list = qobject_cast<CommentViewController*>(
            Screens::commentList().make(news, [this] { ++saved; }));
        if (!list)
            return nullptr;
        f->push(list);
        // Waiting for exactly one list request means open returns null if the screen loads the
        // list twice. The wait also needs the loading toast gone, so rows are in place when open
        // returns.
        if (!QTest::qWaitFor([&] { return f->server->requests(kList).size() == 1 && idle(); },
                             kWait))
            return nullptr;
        return list;
    }
    static TableView* table(CommentViewController* list) {
        // Found by object name, so the screen's table must keep the name "tableView".
        return list->findChild<TableView*>("tableView");
    }
    MsgTableViewCell* row(CommentViewController* list, int r) {
        // qobject_cast gives null when the cell at section 0, row r is absent or of another type.
        // Tests therefore poll row() with QTRY_VERIFY before using it.
        return qobject_cast<MsgTableViewCell*>(table(list)->cellForRowAtIndexPath({0, r}));
    }
    static void signIn() { ScreenFixture::signIn({.jobNumber = "jz1002", .nickname = "海燕"}); }

private slots:
    // Runs once, before any fixture: screens are registered and the keyboard installed for every
    // test.
    void initTestCase() {
        defineNewsScreens();
        Keyboard::install();
    }
    void init() {
        f = std::make_unique<ScreenFixture>();
        saved = 0;
        // The stack must be on screen before a test pushes the list onto it.
        QVERIFY(f->showStack());
    }
    void cleanup() { f.reset(); }

    void listsEveryComment() {
        CommentViewController* list = open();
        QVERIFY(list);
        // The list request carries the news id and nothing else.
        QCOMPARE(f->fields(kList), (QJsonObject{{"newsId", "13"}}));
        // The sample item has five comments, so five rows.
        QTRY_COMPARE(table(list)->numberOfRowsInSection(0), 5);
        // The table starts 64 points down, below the top bar, and is 464 tall, so its last pixel
        // row is y 527.
        QCOMPARE(table(list)->geometry(), QRect(0, 64, 320, 464));
        QTRY_VERIFY(row(list, 1));
        // The first row's title shows the nickname of the first record the screen holds.
        QCOMPARE(row(list, 0)->titleLabel()->text(), list->records().first().toMap()["nickname"]);
    }

    // Dragged up as far as a finger goes, the list stops at its last row: a short list does not
    // move, a long one ends with its last row at the list's bottom edge, above the comment bar.
    void listEndsAtItsLastRow_data() {
        QTest::addColumn<int>("count"); // 0: the sample's five comments, one of them a reply
        QTest::newRow("five") << 0;
        QTest::newRow("twelve") << 12;
    }
    void listEndsAtItsLastRow() {
        QFETCH(int, count);
        // Held for the whole test so rows are measured in the application's font.
        const AppFont font;
        // With no script the sample's five comments load; otherwise count one-liners replace them.
        if (count > 0)
            f->server->script({{"path", kList}, {"body", oneLiners(count)}});
        CommentViewController* list = open();
        QVERIFY(list);
        TableView* t = table(list);
        const int rows = t->numberOfRowsInSection(0);
        QVERIFY(rows >= 5);
        const QRect frame = frameInWindow(t);
        // Height of all rows together: one past the last row's bottom pixel.
        const int content = t->rectForRowAtIndexPath({0, rows - 1}).bottom() + 1;
        const QRect last = lastRowAfterDragging(t, 6);
        QVERIFY(!last.isEmpty());
        // With a 464-tall frame, twelve rows overflow it, so the last row must end at frame.top()
        // + 463. Five short rows fit, so they must stay where laid out, ending at frame.top() +
        // content - 1.
        QCOMPARE(last.bottom(), frame.top() + std::min(content, frame.height()) - 1);
        // bgView is the comment bar; the last row must end above it, not behind it.
        QVERIFY(last.bottom() < frameInWindow(list->findChild<QWidget*>("bgView")).top());
    }

    // A one-line comment measures a little over 20 points in the application's font: its row
    // grows to hold the whole line, and its time, like and reply still lie inside the row, above
    // the separator, below the text.
    void rowsHoldTheirControls() {
        const AppFont font;
        f->server->script({{"path", kList}, {"body", oneLiners(3)}});
        CommentViewController* list = open();
        QVERIFY(list);
        QTRY_VERIFY(row(list, 2));
        for (int r = 0; r < 3; ++r) {
            MsgTableViewCell* cell = row(list, r);
            // A row is at least 76 tall, even though its one line of text needs only about 20.
            QVERIFY(cell->height() >= 76);
            // With a row 80 tall, inside spans y 0..78, leaving y 79 to the separator.
            const QRect inside(0, 0, cell->width(), cell->height() - 1); // the separator below
            const AttributedLabel* text = cell->messageContent();
            for (QWidget* part : QList<QWidget*>{cell->messageTime(), cell->btnDing(),
                                                 cell->btnDingLabel(), cell->back()}) {
                const QRect at(part->mapTo(cell, QPoint(0, 0)), part->size());
                QVERIFY2(inside.contains(at), qPrintable(QString("%1 ends at %2 in a row of %3")
                                                             .arg(part->objectName())
                                                             .arg(at.bottom() + 1)
                                                             .arg(cell->height())));
                // Strictly below the text's last pixel row, so no control overlaps the comment.
                QVERIFY(at.top() > text->mapTo(cell, QPoint(0, text->height() - 1)).y());
            }
            // A label needing more height than it has would clip its last line.
            QVERIFY(text->heightForWidth(text->width()) <= text->height());
        }
    }

    // At night a reply's quote shows on the night grey at a contrast that can be read.
    void replyQuoteReadableAtNight() {
        const AppFont font;
        // Set before open so the screen is built in night colours.
        UserDefaults::standard().set(Keys::DayOrNight, true);
        CommentViewController* list = open();
        QVERIFY(list);
        int r = 0;
        // The first record whose content holds "||", the marker of a reply, is the row with a
        // quote.
        while (r < list->records().size() &&
               !list->records().at(r).toMap().value("content").toString().contains("||"))
            ++r;
        QTRY_VERIFY(row(list, r) && row(list, r)->isVisible());
        MsgTableViewCell* reply = row(list, r);
        const QString shown = reply->messageContent()->text();
        QVERIFY2(shown.contains("||"), qPrintable(shown));
        const QImage shot = windowShot(list);
        const QRect text = frameInWindow(reply->messageContent());
        // Sampled 3 points in from the row's top-right corner, away from any text, to read the
        // row's own background.
        const QColor background = shot.pixelColor(frameInWindow(reply).topRight() + QPoint(-3, 3));
        QCOMPARE(background, QColor(128, 128, 128));
        // The own text and the name are dark; the quote is the text drawn lighter than the grey.
        const int quoteInk =
            Contrast::pixelsAbove(shot, text, background, 3.0, Contrast::Ink::Lighter);
        // More than 40 lighter pixels at contrast 3.0 or better means the quote was drawn, not
        // washed out.
        QVERIFY2(quoteInk > 40, qPrintable(QString::number(quoteInk)));
        // The quoted author's name, in blue, stands out from the grey too.
        int nameInk = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Blue more than 40 above red picks the blue name. A pixel of (40, 80, 200)
                // passes; the grey (128, 128, 128) gives 0 and is skipped.
                if (c.blue() - c.red() > 40 && Contrast::ratio(c, background) >= 3.0)
                    ++nameInk;
            }
        QVERIFY2(nameInk > 20, qPrintable(QString::number(nameInk)));
    }

    void emptyListIsZeroRows() {
        // An empty array still ends the load, so open succeeds and the table shows zero rows.
        f->server->script({{"path", kList}, {"body", R"({"status":"0","data":[]})"}});
        CommentViewController* list = open();
        QVERIFY(list);
        QCOMPARE(table(list)->numberOfRowsInSection(0), 0);
    }

    // The pull-down indicator ends whatever the reply; only a good list replaces the rows.
    void refreshEndsOnEveryOutcome_data() {
        QTest::addColumn<QJsonObject>("fault");
        // Expected rows after the refresh: only the good reply replaces the five from the first
        // load.
        QTest::addColumn<int>("rows");
        QTest::newRow("good") << QJsonObject{{"body", R"({"status":"0","data":[{"id":"1"}]})"}}
                              << 1;
        QTest::newRow("refused") << Replies::refused("忙") << 5;
        QTest::newRow("not json") << QJsonObject{{"body", "<html>502</html>"}} << 5;
        QTest::newRow("wrong types") << QJsonObject{{"body", R"({"status":"0","data":7})"}} << 5;
        QTest::newRow("closed") << Replies::dropped() << 5;
        // Held back 1.5 seconds with no body given; the refresh must still end within kWait, and
        // five rows are expected.
        QTest::newRow("late") << QJsonObject{{"delay_ms", 1500}} << 5;
    }
    void refreshEndsOnEveryOutcome() {
        QFETCH(QJsonObject, fault);
        QFETCH(int, rows);
        CommentViewController* list = open();
        QVERIFY(list);
        // The path is added here so data rows stay path-free. The script is installed after open,
        // so the first load still gets the sample.
        fault.insert("path", kList);
        f->server->script(fault);
        auto* header = list->findChild<RefreshHeader*>("refreshHeader");
        QVERIFY(header);
        // Started directly rather than by a drag; isRefreshing must turn true at once, then false
        // whatever the reply.
        header->beginRefreshing();
        QVERIFY(header->isRefreshing());
        QTRY_VERIFY_WITH_TIMEOUT(!header->isRefreshing(), kWait);
        QCOMPARE(table(list)->numberOfRowsInSection(0), rows);
    }

    void guestIsSentToSignIn() {
        CommentViewController* list = open();
        QVERIFY(list);
        QTRY_VERIFY(row(list, 0));
        tapOn(row(list, 0)->btnDing());
        // Up-voting as a guest pushes the sign-in screen instead of sending.
        QTRY_VERIFY(StandIns::nameOf(f->nav->topViewController()) == Screens::SignIn);
        f->nav->popViewController(false);
        QTRY_COMPARE(f->nav->topViewController(), list);
        // The submit is tapped with nothing typed, and still goes to sign-in: the user check comes
        // before the empty-text check.
        tapOn(list->findChild<QWidget*>("submitBtn"));
        QTRY_VERIFY(StandIns::nameOf(f->nav->topViewController()) == Screens::SignIn);
        QVERIFY(f->server->requests("newsfeedback/getDing_app.do").isEmpty());
        QVERIFY(f->server->requests(kSave).isEmpty());
    }

    void upVote() {
        signIn();
        CommentViewController* list = open();
        QVERIFY(list);
        QTRY_VERIFY(row(list, 0));
        // toInt gives 0 for a label that is not a number, so a blank count would read as 0.
        const int before = row(list, 0)->btnDingLabel()->text().toInt();
        tapOn(row(list, 0)->btnDing());
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains("点赞成功"), kWait);
        // After the success toast the row's count is exactly one higher.
        QCOMPARE(row(list, 0)->btnDingLabel()->text().toInt(), before + 1);
        tapOn(row(list, 0)->btnDing());
        // A second up-vote of the same comment gets the "already liked" toast.
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains("您已经赞过了"), kWait);
    }

    // A second tap while the up-vote is on its way sends it once, so no refusal follows.
    void upVoteDoubleTapSendsOnce() {
        signIn();
        CommentViewController* list = open();
        QVERIFY(list);
        QTRY_VERIFY(row(list, 0));
        // Scripted after open so only the up-vote is held back 300 ms, and both taps land while it
        // is on its way.
        f->server->script(
            {{"path", kDing}, {"delay_ms", 300}, {"body", R"({"status":"0","msg":"点赞成功"})"}});
        tapOn(row(list, 0)->btnDing());
        tapOn(row(list, 0)->btnDing());
        QVERIFY(f->settle(kWait));
        QCOMPARE(f->server->requests(kDing).size(), 1);
        QVERIFY(f->toasts().contains("点赞成功"));
        QVERIFY(!f->toasts().contains("您已经赞过了"));
    }

    // A reply quotes the answered author; a plain comment after it is addressed to nobody; each
    // saved comment reloads the list and tells the opener.
    void replyThenPlainComment() {
        signIn();
        CommentViewController* list = open();
        QVERIFY(list);
        auto* text = list->findChild<QPlainTextEdit*>("textView");
        tapOn(list->findChild<QWidget*>("submitBtn"));
        // Submitting empty text toasts and sends no save.
        QTRY_VERIFY(f->toasts().contains("请先输入评论！"));
        QVERIFY(f->server->requests(kSave).isEmpty());

        QTRY_VERIFY(row(list, 0));
        const QVariantMap answered = list->records().first().toMap();
        // The reply control fills the box with "@" plus the answered nickname and a colon.
        tapOn(row(list, 0)->back());
        QTRY_COMPARE(text->toPlainText(), "@" + answered["nickname"].toString() + ":");
        text->moveCursor(QTextCursor::End);
        text->insertPlainText("同意");
        tapOn(list->findChild<QWidget*>("submitBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(saved == 1, kWait);
        QJsonObject sent = f->fields(kSave);
        QCOMPARE(sent["bhfJobNumber"].toString(), answered["jobNumber"].toString());
        // The sent content is the typed text, then "ξξξ||", the answered nickname, ":ξξξ" and
        // more. Answering a nickname N with "同意" starts "同意ξξξ||N:ξξξ".
        QVERIFY(sent["content"].toString().startsWith("同意ξξξ||" +
                                                      answered["nickname"].toString() + ":ξξξ"));
        QCOMPARE(sent["newsId"].toString(), "13");
        QCOMPARE(sent["args5"].toString(), "2");
        // A save reloads the list: a second list request, then six rows.
        QTRY_VERIFY_WITH_TIMEOUT(f->server->requests(kList).size() == 2 && idle(), kWait);
        QTRY_COMPARE(table(list)->numberOfRowsInSection(0), 6);

        text->setFocus();
        // After the save the box comes back empty on focus.
        QTRY_COMPARE(text->toPlainText(), QString());
        text->insertPlainText("第二条");
        tapOn(list->findChild<QWidget*>("submitBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(saved == 2, kWait);
        sent = f->fields(kSave);
        // The answered author is cleared, so the plain comment that follows goes to nobody.
        QCOMPARE(sent["bhfJobNumber"].toString(), "");
        QCOMPARE(sent["content"].toString(), "第二条");
    }

    void refusedCommentKeepsTheList() {
        signIn();
        CommentViewController* list = open();
        QVERIFY(list);
        // Status "1" is a refusal; no save is reported, no reload follows and the five rows stay.
        f->server->script({{"path", kSave}, {"body", R"({"status":"1","msg":"x"})"}});
        auto* text = list->findChild<QPlainTextEdit*>("textView");
        text->setFocus();
        QTRY_COMPARE(text->toPlainText(), QString());
        text->insertPlainText("被拒");
        tapOn(list->findChild<QWidget*>("submitBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains("评论失败请稍后再试"), kWait);
        QCOMPARE(saved, 0);
        QCOMPARE(table(list)->numberOfRowsInSection(0), 5);
        QCOMPARE(f->server->requests(kList).size(), 1);
    }
};

QTEST_MAIN(TestCommentList)
#include "tst_comment_list.moc"
