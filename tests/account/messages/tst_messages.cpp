/*
 * Drives the message centre, the feedback form and the system-message page through taps, drags and
 * scripted server replies. It checks request paths and fields, stored settings, toasts, alerts,
 * row heights, text wrapping and drawn contrast by day and night. Before each test slot, init
 * gives a fresh ScreenFixture with its stack shown. signIn stores a member, and openCentre pushes
 * the centre and waits for its comments table and an idle fixture. Tabs are numbered as the tests
 * use them: 1 comments, 2 system messages, 3 prizes, 4 feedback. Replies for a path are scripted
 * before the screen that asks for them opens; a "delay_ms" entry holds a reply so that second taps
 * and departures land first.
 */
#include "account/messages/FeedbackRepliesTab.h"
#include "account/messages/FeedbackViewController.h"
#include "account/messages/MessageCell.h"
#include "account/messages/MessageCenterViewController.h"
#include "account/messages/MessageFeedbackCell.h"
#include "account/messages/SystemMessageViewController.h"
#include "core/store/DataMessageManager.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "platform/services/Config.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/Keyboard.h"
#include "platform/views/TableView.h"
#include "platform/views/WrappingLabel.h"
#include "support/AccountScreens.h"
#include "support/DrawnInk.h"
#include "support/Gestures.h"
#include "support/ListEnd.h"
#include "support/Markup.h"
#include "support/OneLine.h"
#include "support/Phone.h"
#include "support/Replies.h"
#include "support/RequestLog.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/Toasts.h"
#include "support/WholeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

namespace {
// Timeout in milliseconds for waits that depend on a server reply; other waits use QTRY's default
// of five seconds.
constexpr int kWait = 30000;
// Request paths as the fixture server logs them; tests script replies for these paths and count
// the requests made to them.
const char* const kList = "messagecenter/messagecenterList_app.do";
const char* const kFavore = "favore/getFavoreMessage_app.do";
const char* const kModify = "newsfeedback/modify.do.do";
const char* const kFeedbackList = "feedback/feedbackList_app.do";

// A list reply of one record.
QString oneRecord(const QJsonObject& record) {
    // Wraps one record in the list reply shape the tabs read: status "0" and a data array.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"status", "0"}, {"data", QJsonArray{record}}}).toJson());
}
QJsonObject comment(const QString& name, const QString& content) {
    // A comment record by jz1002 whose bhfJobNumber is jz1001, the job number signIn stores, so it
    // reads as a reply to the signed-in member.
    return {{"id", "5"},          {"newsId", "12"},          {"jobNumber", "jz1002"},
            {"userName", name},   {"content", content},      {"args1", "2026-03-01"},
            {"newTitle", "新闻"}, {"bhfJobNumber", "jz1001"}};
}
QJsonObject feedback(const QString& title, const QString& text) {
    // state "0", with reply and updateTime filled, the same shape as the answered row that
    // feedbackRowsReadable opens.
    return {{"title", title}, {"content", text}, {"createTime", "2026-02-20 08:15:00"},
            {"state", "0"},   {"reply", text},   {"updateTime", "2026-02-21 10:00:00"}};
}
} // namespace

class TestMessages : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    void signIn(bool withName = true) {
        // With withName false, an empty name is stored; the "no stored name" row of
        // feedbackSending then expects only content and title to be sent.
        ScreenFixture::signIn({.jobNumber = "jz1001",
                               .level = "2",
                               .nickname = "立明",
                               .name = withName ? "陈立明" : ""});
    }
    template <typename T> T* push(T* screen) {
        // Returns the screen as its own type, so tests can call its methods after pushing it.
        f->push(screen);
        return screen;
    }
    static TableView* table(QWidget* screen, int tab) {
        // A tab's table is named table1 to table4; null means that tab has not built its table,
        // which several tests assert.
        return screen->findChild<TableView*>(QStringLiteral("table%1").arg(tab));
    }
    // Opens the message centre and waits for its comments table.
    MessageCenterViewController* openCentre() {
        auto* centre = push(new MessageCenterViewController);
        // qWaitFor is used instead of QTRY because QTRY's early return cannot leave a function
        // that returns a pointer; callers QVERIFY the null instead.
        if (!QTest::qWaitFor([&] { return table(centre, 1) && f->idle(); }, kWait))
            return nullptr;
        return centre;
    }
    void tapTab(MessageCenterViewController* centre, int tab) {
        // Taps the tab button named tab1 to tab4 through the window, as a finger would.
        tapOn(centre->findChild<Button*>(QStringLiteral("tab%1").arg(tab)));
    }
    // The first row of a tab once it is shown.
    static TableViewCell* firstRow(MessageCenterViewController* centre, int tab) {
        TableView* t = table(centre, tab);
        // Null until the tab's table exists and is visible, so callers can wait on the result.
        return t && t->isVisible() ? t->cellForRowAtIndexPath({0, 0}) : nullptr;
    }

private slots:
    void initTestCase() {
        defineAccountScreens();
        // Installed once for the whole run.
        Keyboard::install();
    }
    void init() {
        f = std::make_unique<ScreenFixture>();
        // Each test starts from a fresh fixture and a shown stack; tests that choose a phone width
        // call showStack again after Phone::use.
        QVERIFY(f->showStack());
    }
    void cleanup() { f.reset(); }

    // The title field starts as "问题：" and is cleared by the first tap; once something has been
    // typed, tapping away and back keeps the typed text.
    void feedbackTitleClearsOnlyItsStartingText() {
        signIn();
        auto* form = push(new FeedbackViewController);
        auto* title = form->findChild<QPlainTextEdit*>("problemTV");
        QTRY_VERIFY(title && title->isVisible());
        QCOMPARE(title->toPlainText(), "问题：");
        tapOn(title);
        QTRY_COMPARE(title->toPlainText(), QString());
        title->insertPlainText("夜间模式");
        tapOn(form->findChild<QPlainTextEdit*>("infoTV"));
        tapOn(title);
        QCOMPARE(title->toPlainText(), "夜间模式");
    }

    // fields lists, in alphabetical order, the keys the sent request must carry, and is empty when
    // nothing may be sent; pops says whether the form leaves the stack.
    void feedbackSending_data() {
        QTest::addColumn<bool>("withName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("pops");
        // Empty text is stopped by the form with its own toast, and nothing is sent.
        QTest::newRow("empty text")
            << true << "" << QJsonObject() << QStringList() << "请输入内容!" << false;
        QTest::newRow("member") << true << "正文" << QJsonObject()
                                << QStringList{"content", "jobNumber", "title", "userName"}
                                << "反馈成功" << true;
        // 2,000 characters with the form's own signs among them, stored as typed.
        QTest::newRow("long text")
            << true << QString("岚峰汽车报的夜间模式请再亮一些a+b&c=100%。").repeated(80).left(2000)
            << QJsonObject() << QStringList{"content", "jobNumber", "title", "userName"}
            << "反馈成功" << true;
        // Without a stored name, the request carries neither jobNumber nor userName.
        QTest::newRow("no stored name") << false << "正文" << QJsonObject()
                                        << QStringList{"content", "title"} << "反馈成功" << true;
        // A refusal's message becomes the toast, and the form stays with the text still in it.
        QTest::newRow("refused") << true << "正文" << Replies::refused("系统维护中")
                                 << QStringList{"content", "jobNumber", "title", "userName"}
                                 << "系统维护中" << false;
        // An HTTP 500 with an HTML body and a dropped connection both give the form's generic
        // failure toast.
        QTest::newRow("not json") << true << "正文"
                                  << QJsonObject{{"http_status", 500},
                                                 {"body", "<html>错误</html>"}}
                                  << QStringList{"content", "jobNumber", "title", "userName"}
                                  << "反馈信息提交失败!" << false;
        QTest::newRow("connection closed")
            << true << "正文" << Replies::dropped()
            << QStringList{"content", "jobNumber", "title", "userName"} << "反馈信息提交失败!"
            << false;
    }
    void feedbackSending() {
        QFETCH(bool, withName);
        QFETCH(QString, text);
        QFETCH(QJsonObject, script);
        QFETCH(QStringList, fields);
        QFETCH(QString, toast);
        QFETCH(bool, pops);
        signIn(withName);
        if (!script.isEmpty()) {
            // The row's reply object has no path, so one is added before scripting.
            script.insert("path", "feedback/save_app.do");
            f->server->script(script);
        }
        auto* form = push(new FeedbackViewController);
        auto* info = form->findChild<QPlainTextEdit*>("infoTV");
        QTRY_VERIFY(info && info->isVisible());
        // The text is set directly rather than typed, so the 2,000-character row costs no key
        // events.
        info->setPlainText(text);
        tapOn(form->findChild<QWidget*>("submitBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains(toast), kWait);
        const QJsonArray sent = f->server->requests("feedback/save_app.do");
        // A request exists exactly when the row lists fields to send.
        QCOMPARE(sent.isEmpty(), fields.isEmpty());
        if (!fields.isEmpty()) {
            QCOMPARE(RequestLog::fields(sent).keys(), fields);
            // The title was never tapped, so its starting text is what goes out.
            QCOMPARE(RequestLog::fields(sent)["title"].toString(), "问题：");
            QCOMPARE(RequestLog::fields(sent)["content"].toString(), text);
        }
        // Success pops the form; a failure keeps both the form and its text.
        QTRY_COMPARE(f->nav->topViewController() != form, pops);
        if (!pops)
            QCOMPARE(info->toPlainText(), text);
    }

    // A second tap while the feedback is on its way sends it no second time.
    void feedbackDoubleTapSendsOnce() {
        signIn();
        // The delay holds the reply while the second tap lands.
        f->server->script("feedback/save_app.do",
                          {{"body", R"({"status":"0","msg":""})"}, {"delay_ms", 300}});
        auto* form = push(new FeedbackViewController);
        auto* info = form->findChild<QPlainTextEdit*>("infoTV");
        QTRY_VERIFY(info && info->isVisible());
        info->setPlainText("正文");
        tapOn(form->findChild<QWidget*>("submitBtn"));
        tapOn(form->findChild<QWidget*>("submitBtn"));
        QTRY_VERIFY_WITH_TIMEOUT(f->nav->topViewController() != form, kWait);
        QVERIFY(f->settle());
        // seen counts the requests the server logged for the path.
        QCOMPARE(f->seen("feedback/save_app.do"), 1);
    }

    // The title is the text before the first colon and the info is the text after the last one.
    // With no colon both are the whole text, and an empty message gives two empty parts.
    void systemMessageSplit_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("info");
        QTest::newRow("one colon") << "维护通知:今晚停机"
                                   << "维护通知"
                                   << "今晚停机";
        QTest::newRow("two colons") << "通知:中间:最后"
                                    << "通知"
                                    << "最后";
        QTest::newRow("no colon") << "全部文字"
                                  << "全部文字"
                                  << "全部文字";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void systemMessageSplit() {
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, info);
        // split is static, so no screen is built here.
        const auto parts = SystemMessageViewController::split(message);
        QCOMPARE(parts.title, title);
        QCOMPARE(parts.info, info);
    }

    // The body wraps over as many lines as it needs.
    void systemMessagePageWrapsItsBody() {
        // A body many times one line long, so the label has to wrap.
        const QString body = QString("今晚二十二点起系统升级维护，").repeated(8);
        auto* page = qobject_cast<SystemMessageViewController*>(
            Screens::systemMessage().make("维护通知", body, "03-02"));
        QVERIFY(page);
        push(page);
        auto* info = page->findChild<QLabel*>("infoLabel");
        QTRY_VERIFY(info && info->isVisible());
        QCOMPARE(page->findChild<QLabel*>("titleLabel")->text(), "维护通知");
        // Taller than three lines of its font means the body wrapped rather than being cut to one
        // line; wholeTextFault must then report nothing.
        QVERIFY(info->height() > 3 * info->fontMetrics().height());
        QVERIFY2(wholeTextFault(info).isEmpty(), qPrintable(wholeTextFault(info)));
    }

    // At night the page's title, time and body stand out from the night grey.
    void systemMessagePageReadableAtNight_data() { Phone::addWidths(); }
    void systemMessagePageReadableAtNight() {
        QFETCH(int, width);
        // Phone::use sets the width and night mode, and showStack is called again so the window
        // takes that width.
        Phone::use(width, true);
        QVERIFY(f->showStack()); // a window of that width
        ViewController* page =
            push(Screens::systemMessage().make("维护通知", "今晚二十二点起系统升级维护", "03-02"));
        // The picture is taken only once the page has settled.
        QTRY_VERIFY(f->settled(page));
        f->shoot("system-message-night");
        for (const char* name : {"titleLabel", "timeLabel", "infoLabel"}) {
            auto* label = page->findChild<QLabel*>(name);
            QVERIFY2(label && label->isVisible(), name);
            const DrawnInk::Trace ink = DrawnInk::of(label);
            // Each label must draw some ink, with a contrast of at least 3 against what lies
            // behind it.
            QVERIFY2(ink.pixels > 0 && ink.contrast >= 3,
                     qPrintable(QString("%1: %2").arg(name).arg(ink.contrast)));
        }
    }

    // A 2,000-character body on a small phone: swiped up by the finger until it stops, the page
    // shows the body's last line (a short one after a line break) within the screen, drawn.
    void systemMessageLongBodyShowsItsEnd_data() {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void systemMessageLongBodyShowsItsEnd() {
        QFETCH(bool, night);
        // The smallest phone: 320 wide, with the screen height set to 480 before the window is
        // made.
        Phone::use(320, night);
        Config::instance().set("device/screenHeight", 480);
        QVERIFY(f->showStack());
        QString body;
        // The body is built to exactly 2,000 characters, and then a line break and one character
        // are added, so the last line is known to hold only that character.
        while (body.size() < 2000)
            body += "岚峰汽车系统将于今晚二十二点起升级维护，期间 App 暂停服务。";
        body.truncate(2000);
        ViewController* page =
            push(Screens::systemMessage().make("维护通知", body + "\n完", "03-02"));
        QTRY_VERIFY(f->settled(page));
        auto* info = page->findChild<WrappingLabel*>("infoLabel");
        QVERIFY(info && info->isVisible());
        QVERIFY2(wholeTextFault(info).isEmpty(), qPrintable(wholeTextFault(info)));
        // The wrapped height of the 2,000 characters alone, breaking at any character at the
        // label's width, is where the last line begins; linesHeight minus that gives the last
        // line's height.
        const int top = int(WrappingLabel::textHeight(body, info->font(), info->width(),
                                                      WrappingLabel::Breaks::AnyCharacter));
        const QRect lastLine(0, top, info->width(), int(info->linesHeight()) - top);
        // The last line must be more than 10 pixels high, so the containment checks below test a
        // real line.
        QVERIFY(lastLine.height() > 10);
        const auto lastLineInWindow = [&] {
            return QRect(info->mapTo(info->window(), lastLine.topLeft()), lastLine.size());
        };
        QWidget* window = f->window.get();
        // Each drag starts 20 pixels above the window's bottom and ends at y 100 in the same
        // column.
        const QPoint from(window->width() / 2, window->height() - 20), to(from.x(), 100);
        // At most 20 drags, stopping as soon as the last line lies inside the window.
        for (int i = 0; i < 20 && !window->rect().contains(lastLineInWindow()); ++i) {
            QWidget* under = window->childAt(from);
            QVERIFY(under);
            // The drag goes to whatever widget is under the start point, in that widget's own
            // coordinates, as a finger's would.
            slowDrag(under, under->mapFrom(window, from), under->mapFrom(window, to));
            // Scrolling must come to rest before the line's position is measured again.
            QTRY_COMPARE(ActivityMonitor::animations(), 0);
        }
        f->shoot(night ? "system-message-end-night" : "system-message-end");
        const QRect below(0, 84, window->width(), window->height() - 84); // under the top bar
        // The last line must lie wholly between the top bar and the window's bottom; the failure
        // message gives where it was.
        QVERIFY2(below.contains(lastLineInWindow()),
                 qPrintable(QString("the last line lies at %1, the screen shows %2 to %3")
                                .arg(lastLineInWindow().top())
                                .arg(below.top())
                                .arg(below.bottom())));
        // Ink is read only inside the last line's rectangle.
        const DrawnInk::Trace ink = DrawnInk::of(info, lastLine);
        QVERIFY2(ink.pixels > 0, "the last line is not drawn");
        QVERIFY(ink.bounds.width() < 30); // "完" alone, not a line cut from the text before it
        QVERIFY(ink.contrast >= 3);
    }

    // The status request goes first; the comments list follows with the member's fields, and its
    // rows have the comment rule's heights.
    void openingLoadsComments() {
        signIn();
        // Opening the centre must remove a stored new-message flag.
        UserDefaults::standard().set(Keys::HaveNewMessage, "1");
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        QVERIFY(!UserDefaults::standard().contains(Keys::HaveNewMessage));
        const QJsonArray all = f->server->requests();
        QStringList paths;
        for (const auto& r : all)
            paths << r.toObject()["path"].toString().section('/', -2);
        // Both go out at once on their own connections, so the server may log either first.
        paths = paths.mid(0, 2);
        paths.sort();
        QCOMPARE(paths, (QStringList{"messagecenter/messagecenterList_app.do",
                                     "newsfeedback/modifyMsgStatusByJobNumber.do"}));
        // The status request carries only the member's job number.
        QCOMPARE(f->fields("newsfeedback/modifyMsgStatusByJobNumber.do"),
                 (QJsonObject{{"jobNumber", "jz1001"}}));
        // The comments list sends the member level as jurisdiction, message type "3", and the job
        // number as args1.
        QCOMPARE(f->fields(kList),
                 (QJsonObject{{"jurisdiction", "2"}, {"messageType", "3"}, {"args1", "jz1001"}}));
        const QVariantList comments = centre->list(MessageTab::Comments);
        QVERIFY(comments.size() >= 2);
        TableView* t = table(centre, 1);
        QCOMPARE(t->numberOfRowsInSection(0), int(comments.size()));
        // The first two rows must match commentHeight for a 320-by-568 screen to within one pixel.
        for (int row = 0; row < 2; ++row) {
            const QRect rect = t->rectForRowAtIndexPath({0, row});
            QVERIFY(qAbs(rect.height() -
                         MessageCell::commentHeight(comments.at(row).toMap(), 320, 568)) <= 1);
        }
    }

    void commentRowHeights_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("quote");
        // ξξξ|| separates the new text from a quote of the form name:ξξξtext; a lone ξξξ without
        // the bars is plain text.
        QTest::newRow("plain") << "好文章" << false;
        QTest::newRow("reply") << "同意ξξξ||海燕:ξξξ原文" << true;
        QTest::newRow("one separator typed") << "aξξξb" << false;
    }
    void commentRowHeights() {
        QFETCH(QString, content);
        QFETCH(bool, quote);
        const QVariantMap record{{"content", content}, {"userName", "海燕"}, {"newTitle", "标题"}};
        // The cell is built on its own, 320 wide, with no table around it.
        MessageCell cell;
        cell.resize(320, 200);
        cell.initWithData(record, true, 1);
        auto* text = cell.findChild<QLabel*>("contentLabel");
        // h1 is the content label's height, the base of both height rules below.
        const double h1 = text->height();
        QCOMPARE(bool(cell.findChild<QWidget*>("quoteBox")), quote);
        auto* link = cell.findChild<Button*>("newsLink");
        if (quote) {
            auto* box = cell.findChild<QWidget*>("quoteBox");
            QCOMPARE(cell.findChild<QLabel*>("quoteHeadLabel")->text(), "@海燕:");
            QCOMPARE(cell.findChild<QLabel*>("quoteLabel")->text(), "原文");
            // QRect::bottom is one less than top plus height, so adding 1 puts the link flush
            // below the box.
            QCOMPARE(link->y(), box->geometry().bottom() + 1);
            // A quote adds at least 112 to the text height; a plain comment is exactly 78 more
            // once rounded.
            QVERIFY(MessageCell::commentHeight(record, 320, 568) >= h1 + 112);
        } else {
            QCOMPARE(link->y(), text->geometry().bottom() + 1);
            QCOMPARE(qRound(MessageCell::commentHeight(record, 320, 568)), qRound(h1 + 78));
        }
        // The link's text begins with "新闻链接：" followed by the record's newTitle.
        QVERIFY(link->text().startsWith("新闻链接：标题"));
    }

    // A comment holding a long model code wraps it inside its label, at 320 and 375 wide, by day
    // and by night: more than one line of ink, none at the label's right edge, the news link
    // below it.
    void latinDigitCommentWraps_data() { Phone::addWidthsByDayAndNight(); }
    void latinDigitCommentWraps() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QVERIFY(f->showStack());
        signIn();
        // A long run of Latin letters and digits with no spaces, so there is no word boundary to
        // break at.
        const QString content = "零件号LF7A2B3C4D5E6F7G8H9J0K1L2M3N4P5Q6R7S8T9U";
        const QJsonObject record{{"jobNumber", "jz1001"}, {"userName", "海燕"},
                                 {"content", content},    {"args1", "03-02 10:20"},
                                 {"newTitle", "标题"},    {"newsId", "1"}};
        const QJsonObject body{{"status", "0"}, {"msg", ""}, {"data", QJsonArray{record}}};
        f->server->script({{"path", kList}, {"body", QString(QJsonDocument(body).toJson())}});
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        TableView* t = table(centre, 1);
        QTRY_VERIFY(t->cellForRowAtIndexPath({0, 0}));
        // Waits until no toast is showing before the ink is read.
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().isEmpty(), kWait);
        auto* text = t->cellForRowAtIndexPath({0, 0})->findChild<QLabel*>("contentLabel");
        QCOMPARE(text->text(), content);
        const DrawnInk::Trace ink = DrawnInk::of(text);
        // Ink taller than one line of the font means the text wrapped.
        QVERIFY(ink.bounds.height() > text->fontMetrics().height());
        QVERIFY(ink.contrast >= 3);
        // No ink in the label's rightmost pixel column, so no text runs to its edge.
        QCOMPARE(DrawnInk::of(text, QRect(text->width() - 1, 0, 1, text->height())).pixels, 0);
        const QWidget* link = t->cellForRowAtIndexPath({0, 0})->findChild<QWidget*>("newsLink");
        QCOMPARE(link->y(), text->geometry().bottom() + 1);
    }

    // An empty list is zero rows; a first record without a job number empties the table and
    // says so.
    void emptyCommentLists_data() {
        // The first row is a truly empty list. The second has one record with an empty jobNumber,
        // which must also give zero rows and, in addition, the "暂无评论消息" toast.
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("toast");
        QTest::newRow("no records") << R"({"status":"0","msg":"","data":[]})" << false;
        QTest::newRow("placeholder record")
            << R"({"status":"0","msg":"","data":[{"jobNumber":"","content":"x"}]})" << true;
    }
    void emptyCommentLists() {
        QFETCH(QString, body);
        QFETCH(bool, toast);
        signIn();
        f->server->script({{"path", kList}, {"body", body}});
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        // Both replies leave the comments table at zero rows.
        QCOMPARE(table(centre, 1)->numberOfRowsInSection(0), 0);
        // Each count of the rows says it again.
        const Toasts::ToastRecorder toasts;
        // The recorder exists before the reload, so only toasts the reload gives are counted.
        table(centre, 1)->reloadData();
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages().contains("暂无评论消息"), toast);
    }

    // A second tap on a tab while its list is on its way asks no second time.
    void tabTappedTwiceAsksOnce_data() {
        // Tab 3 reads prizes from the shared list path, and tab 4 reads from the feedback list
        // path.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("body");
        QTest::newRow("prizes") << 3 << kList
                                << oneRecord(
                                       {{"messageHeader", "中奖"}, {"messageContent", "一等奖"}});
        QTest::newRow("feedback") << 4 << kFeedbackList << oneRecord(feedback("问题", "正文"));
    }
    void tabTappedTwiceAsksOnce() {
        QFETCH(int, tab);
        QFETCH(QString, action);
        QFETCH(QString, body);
        signIn();
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        QVERIFY(f->settle());
        // Requests already made for the path are counted first, since opening the centre may have
        // used it.
        const int before = f->seen(action);
        f->server->script(action, {{"body", body}, {"delay_ms", 300}});
        tapTab(centre, tab);
        tapTab(centre, tab);
        QTRY_VERIFY_WITH_TIMEOUT(table(centre, tab), kWait);
        QVERIFY(f->settle());
        // Two taps must add exactly one request, and the single scripted record becomes one row.
        QCOMPARE(f->seen(action), before + 1);
        QCOMPARE(table(centre, tab)->numberOfRowsInSection(0), 1);
    }

    // A refused, broken or failed list builds no table; the next tap on the tab tries again.
    void tabsLoadOnceAndRetryAfterFailure_data() {
        // The refused row expects no particular toast; the other two expect "加载失败".
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << Replies::refused("忙") << "";
        QTest::newRow("not json") << QJsonObject{{"body", "<html>500</html>"}} << "加载失败";
        QTest::newRow("wrong types")
            << QJsonObject{{"body", R"({"status":[0],"data":"x"})"}} << "加载失败";
    }
    void tabsLoadOnceAndRetryAfterFailure() {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, toast);
        signIn();
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        fault.insert("path", kList);
        // times 1 limits the fault to one reply, so later requests get the server's own reply.
        fault.insert("times", 1);
        f->server->script(fault);
        const int before = f->server->requests(kList).size();
        tapTab(centre, 3);
        // Only rows that name a toast wait for one.
        if (!toast.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains(toast), kWait);
        // Waits until the failed request is logged and the fixture is idle, so the absence of a
        // table below is final.
        QTRY_VERIFY_WITH_TIMEOUT(f->server->requests(kList).size() == before + 1 && f->idle(),
                                 kWait);
        QVERIFY(!table(centre, 3));
        QVERIFY(table(centre, 1)); // what was shown stays
        // Leaving the tab and coming back retries the load, which now gets the server's own reply.
        tapTab(centre, 1);
        tapTab(centre, 3);
        QTRY_VERIFY_WITH_TIMEOUT(table(centre, 3), kWait);
        // The prize list is asked for with messageType "2", and the server's own reply has two
        // rows.
        QCOMPARE(f->fields(kList)["messageType"].toString(), "2");
        QCOMPARE(table(centre, 3)->numberOfRowsInSection(0), 2);
        // Once the tab has loaded, returning to it asks nothing more: one request for the failure
        // and one for the success.
        tapTab(centre, 1);
        tapTab(centre, 3);
        QTRY_VERIFY(f->idle());
        QCOMPARE(f->server->requests(kList).size(), before + 2);
    }

    // System messages come from the push store: none gives the toast and no table; a stored
    // message opens its page with the title before the first ":" and the text after the last.
    void systemTab() {
        signIn();
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        // With nothing in the push store, the tab shows a toast and builds no table.
        tapTab(centre, 2);
        QTRY_VERIFY(f->toasts().contains("没有最新消息!"));
        QVERIFY(!table(centre, 2));
        // One message is added to the push store, and the tab is left and reopened to read it.
        DataMessageManager::sharedInstance().initDataThePlist(QString("维护通知:今晚停机"));
        tapTab(centre, 1);
        tapTab(centre, 2);
        QTRY_VERIFY(table(centre, 2));
        TableView* t = table(centre, 2);
        // System rows are 30 high.
        QCOMPARE(t->rectForRowAtIndexPath({0, 0}).height(), 30);
        QTRY_VERIFY(t->cellForRowAtIndexPath({0, 0}));
        // Tapping the row pushes the message's page.
        tapOn(t->cellForRowAtIndexPath({0, 0}));
        auto* page = qobject_cast<SystemMessageViewController*>(f->nav->topViewController());
        QTRY_VERIFY(page = qobject_cast<SystemMessageViewController*>(f->nav->topViewController()));
        QCOMPARE(page->title(), "维护通知");
        QCOMPARE(page->info(), "今晚停机");
    }

    // Texts that look like markup show as they stand on every tab: a comment's author, text
    // and quote, a system message's row and page, a prize record, a feedback's question and
    // answer.
    void markupShowsAsItStands() {
        signIn();
        // One text that looks like markup fills every shown field on every tab.
        const QString m = Markup::kText;
        // Two replies are scripted for the same list path, taken in the order the centre asks: the
        // comments list on opening, then the prize list for tab 3.
        f->server->script(
            {{"path", kList}, {"body", oneRecord(comment(m, m + "ξξξ||立明:ξξξ" + m))}});
        f->server->script(
            {{"path", kList},
             {"body",
              oneRecord({{"messageHeader", m}, {"messageContent", m}, {"messagetime", "03-01"}})}});
        f->server->script({{"path", kFeedbackList}, {"body", oneRecord(feedback(m, m))}});
        DataMessageManager::sharedInstance().initDataThePlist(m);
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        // Each named label under the given widget must show its text exactly as given, not as
        // formatting.
        const auto check = [&](QWidget* in, const QStringList& names) {
            for (const QString& name : names) {
                auto* label = in->findChild<QLabel*>(name);
                QVERIFY2(Markup::showsAsItStands(label), qPrintable(name));
            }
        };
        QTRY_VERIFY(firstRow(centre, 1));
        check(firstRow(centre, 1), {"nameLabel", "contentLabel", "quoteLabel"});

        tapTab(centre, 2);
        QTRY_VERIFY(firstRow(centre, 2));
        // The row shows one line of the message: its start, tags and all.
        auto* row = firstRow(centre, 2)->findChild<QLabel*>("titleLabel");
        QVERIFY(Markup::showsAsItStands(row, "X<b>粗</b><i>斜</i>"));
        tapOn(firstRow(centre, 2));
        SystemMessageViewController* page = nullptr;
        QTRY_VERIFY((page = f->top<SystemMessageViewController>()) && f->settled(page));
        check(page, {"titleLabel", "infoLabel"});
        // The page is popped without animation, and the centre must settle before the next tab.
        f->nav->popViewController(false);
        QTRY_VERIFY(f->settled(centre));

        tapTab(centre, 3);
        QTRY_VERIFY_WITH_TIMEOUT(firstRow(centre, 3), kWait);
        check(firstRow(centre, 3), {"titleLabel", "infoLabel"});

        tapTab(centre, 4);
        QTRY_VERIFY_WITH_TIMEOUT(firstRow(centre, 4), kWait);
        auto* asked = qobject_cast<MessageFeedbackCell*>(firstRow(centre, 4));
        // The arrow opens the answer; the row is looked up again until its answer label exists.
        tapOn(asked->pullButton());
        QTRY_VERIFY((asked = qobject_cast<MessageFeedbackCell*>(firstRow(centre, 4))) &&
                    asked->answerLabel());
        check(asked, {"titleLabel", "questionLabel", "answerLabel"});
    }

    // A long author's name, a long quoted name and a long feedback title each end with "…"
    // inside the screen.
    void longNamesEndWithAnEllipsis() {
        signIn();
        // A name far too long for one line of a row.
        const QString name = QString("岚峰汽车华东大区经销商服务中心").repeated(2);
        f->server->script(
            {{"path", kList}, {"body", oneRecord(comment(name, "同意ξξξ||" + name + ":ξξξ原话"))}});
        f->server->script(
            {{"path", kFeedbackList},
             {"body", oneRecord(feedback("问题：" + name + "的夜间模式", "再亮些"))}});
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        QTRY_VERIFY(firstRow(centre, 1));
        // Both the author's name and the quoted name must fit on one line, ending with "…";
        // oneLineFault must report nothing for either.
        for (const char* part : {"nameLabel", "quoteHeadLabel"}) {
            auto* label = firstRow(centre, 1)->findChild<QLabel*>(part);
            QVERIFY2(label && oneLineFault(label).isEmpty(),
                     qPrintable(QString("%1: %2").arg(part, label ? oneLineFault(label) : "none")));
        }
        tapTab(centre, 4);
        QTRY_VERIFY_WITH_TIMEOUT(firstRow(centre, 4), kWait);
        QLabel* title = qobject_cast<MessageFeedbackCell*>(firstRow(centre, 4))->titleLabel();
        QVERIFY2(oneLineFault(title).isEmpty(), qPrintable(oneLineFault(title)));
    }

    // Answered feedback opens and closes; an unanswered one gives the alert and stays closed.
    void feedbackTab() {
        signIn();
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        tapTab(centre, 4);
        QTRY_VERIFY_WITH_TIMEOUT(table(centre, 4), kWait);
        TableView* t = table(centre, 4);
        const QVariantList records = centre->list(MessageTab::Feedback);
        // The server's own feedback list has three records, with at least one answered and one
        // not.
        QCOMPARE(records.size(), 3);
        int answered = -1, open = -1;
        for (int row = 0; row < records.size(); ++row)
            (MessageFeedbackCell::isAnswered(records.at(row).toMap()) ? answered : open) = row;
        QVERIFY(answered >= 0 && open >= 0);
        auto arrow = [&](int row) {
            auto* cell = qobject_cast<MessageFeedbackCell*>(t->cellForRowAtIndexPath({0, row}));
            return cell ? cell->pullButton() : nullptr;
        };
        QTRY_VERIFY(arrow(answered));
        // The closed height is taken before opening, for comparison after.
        const int closedHeight = t->rectForRowAtIndexPath({0, answered}).height();
        tapOn(arrow(answered));
        // Opening shows the answer box, selects the arrow and makes the row taller.
        QTRY_VERIFY(centre->isOpen(answered));
        auto* cell = qobject_cast<MessageFeedbackCell*>(t->cellForRowAtIndexPath({0, answered}));
        QVERIFY(cell->findChild<QWidget*>("answerBox"));
        QVERIFY(cell->pullButton()->isSelected());
        QVERIFY(t->rectForRowAtIndexPath({0, answered}).height() > closedHeight);
        tapOn(arrow(answered));
        QTRY_VERIFY(!centre->isOpen(answered));
        // A row without an answer gives an alert instead of opening.
        tapOn(arrow(open));
        AlertView* alert = nullptr;
        QTRY_VERIFY(alert = f->window->findChild<AlertView*>());
        QCOMPARE(alert->title(), "提示");
        QCOMPARE(alert->message(), "暂无反馈内容!");
        QVERIFY(!centre->isOpen(open));
        // isOpen answers false for FeedbackRepliesTab::kOpenFlags and for -1, as it does for the
        // unanswered row.
        QVERIFY(!centre->isOpen(FeedbackRepliesTab::kOpenFlags));
        QVERIFY(!centre->isOpen(-1));
    }

    // A failed feedback list says so and builds no table; the next tap on the tab tries again.
    void feedbackTabFailures_data() {
        // A refusal shows its own message, an error page or broken JSON shows the generic load
        // failure, and a dropped connection shows the disconnect message.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << Replies::refused("忙") << "忙";
        QTest::newRow("error page") << Replies::errorPage() << "加载失败";
        QTest::newRow("not json") << QJsonObject{{"body", R"({"status":0,)"}} << "加载失败";
        QTest::newRow("connection closed") << Replies::dropped() << "网络连接已断开";
    }
    void feedbackTabFailures() {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, toast);
        signIn();
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        f->server->script(kFeedbackList, fault);
        tapTab(centre, 4);
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains(toast), kWait);
        QVERIFY(f->settle());
        QVERIFY(!table(centre, 4));
        f->server->reset(); // no retry of a dropped request left over
        tapTab(centre, 1);
        tapTab(centre, 4);
        QTRY_VERIFY_WITH_TIMEOUT(table(centre, 4), kWait);
        // The retry gets the server's own three records.
        QCOMPARE(table(centre, 4)->numberOfRowsInSection(0), 3);
    }

    // Sixty feedback rows dragged up as far as a finger goes: the tab strip looks as it did
    // before, its buttons whole (the chosen one's red reaches its bottom edge, no row drawn
    // there), and the last row is on the screen.
    void feedbackRowsStayBelowTheTabs_data() { Phone::addWidthsByDayAndNight(); }
    void feedbackRowsStayBelowTheTabs() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QVERIFY(f->showStack());
        signIn();
        QJsonArray rows;
        // Sixty rows, far more than one screen shows.
        for (int i = 0; i < 60; ++i)
            rows.append(QJsonObject{{"title", QString("问题%1").arg(i + 1)},
                                    {"content", "夜间模式下正文的字有点暗，能否调亮一些？"},
                                    {"createTime", "2026-02-20 08:15:00"},
                                    {"state", "1"}});
        f->server->script(
            {{"path", "feedback/feedbackList_app.do"},
             {"body", QString::fromUtf8(QJsonDocument(QJsonObject{{"status", "0"}, {"data", rows}})
                                            .toJson(QJsonDocument::Compact))}});
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        tapTab(centre, 4);
        QTRY_VERIFY_WITH_TIMEOUT(table(centre, 4) && f->idle(), kWait);
        TableView* t = table(centre, 4);
        auto* strip = centre->findChild<QWidget*>("sortScroll");
        auto* chosen = centre->findChild<Button*>("tab4");
        QVERIFY(strip && chosen && chosen->isSelected());
        // The strip's frame in window coordinates; the picture taken before dragging is cropped to
        // it for a pixel-for-pixel comparison afterwards.
        const QRect stripFrame = frameInWindow(strip);
        const QImage before = windowShot(strip).copy(stripFrame);
        // lastRowAfterDragging drags the table up to 20 times and gives the last row's rectangle,
        // which must be non-empty and end above the window's bottom.
        const QRect last = lastRowAfterDragging(t, 20);
        QVERIFY(!last.isEmpty());
        QVERIFY2(last.bottom() < f->window->height(),
                 qPrintable(QString("last row ends at %1").arg(last.bottom() + 1)));
        const QImage after = windowShot(strip);
        // The strip's pixels must be identical before and after, so no row has been drawn over it.
        QVERIFY(after.copy(stripFrame) == before);
        const QRect button = frameInWindow(chosen);
        // The colour 2 pixels below the chosen button's top must also be found 2 pixels above its
        // bottom, so its red reaches down to the edge.
        const QRgb red = after.pixel(button.center().x(), button.top() + 2);
        QCOMPARE(after.pixel(button.center().x(), button.bottom() - 2), red);
    }

    // Feedback rows as a user reads them, by day and by night at both widths: each question's
    // time below all of its lines and inside its row, every text and the arrow standing out
    // from what lies behind them, the opened answer too.
    void feedbackRowsReadable_data() { Phone::addWidthsByDayAndNight(); }
    void feedbackRowsReadable() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        QVERIFY(f->showStack()); // a window of that width
        signIn();
        // The question is doubled so it wraps over several lines.
        const QString question = QString("夜间模式下正文的字有点暗，能否调亮一些？").repeated(2);
        // Row 0 is answered with a reply, while row 1 has state "1" and no reply, so one row can
        // be opened and the other stays closed.
        f->server->script(
            {{"path", "feedback/feedbackList_app.do"},
             {"body",
              QString(
                  R"({"status":"0","data":[)"
                  R"({"title":"问题：夜间模式","content":"%1","createTime":"2026-02-20 08:15:00",)"
                  R"("state":"0","reply":"感谢反馈，下一版已调亮夜间模式的正文颜色。",)"
                  R"("updateTime":"2026-02-21 10:00:00"},)"
                  R"({"title":"问题：字体","content":"再多一档","createTime":"2026-02-28 09:00:00",)"
                  R"("state":"1","reply":"","updateTime":""}]})")
                  .arg(question)}});
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        tapTab(centre, 4);
        QTRY_VERIFY_WITH_TIMEOUT(table(centre, 4), kWait);
        TableView* t = table(centre, 4);
        auto cell = [&](int row) {
            return qobject_cast<MessageFeedbackCell*>(t->cellForRowAtIndexPath({0, row}));
        };
        QTRY_VERIFY(cell(0) && cell(1));
        tapOn(cell(0)->pullButton());
        QTRY_VERIFY(cell(0) && cell(0)->answerLabel());
        // Waits until no toast is showing before reading ink.
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().isEmpty(), kWait);
        for (int row = 0; row < 2; ++row) {
            MessageFeedbackCell* c = cell(row);
            const DrawnInk::Trace asked = DrawnInk::of(c->questionLabel());
            const DrawnInk::Trace time = DrawnInk::of(c->askTimeLabel());
            QVERIFY(asked.pixels > 0 && time.pixels > 0);
            // The time's ink must start below the question's last ink.
            QVERIFY2(time.bounds.top() > asked.bounds.bottom(),
                     qPrintable(QString("row %1: time from %2, question to %3")
                                    .arg(row)
                                    .arg(time.bounds.top())
                                    .arg(asked.bounds.bottom())));
            // The row's rectangle is mapped from the table's content view into the window, the
            // same coordinates the ink bounds are compared in.
            const QRect rowRect(t->contentView()->mapTo(
                                    f->window.get(), t->rectForRowAtIndexPath({0, row}).topLeft()),
                                t->rectForRowAtIndexPath({0, row}).size());
            QVERIFY(rowRect.contains(time.bounds));
            QList<QWidget*> drawn{c->titleLabel(), c->questionLabel(), c->askTimeLabel()};
            // The closed row shows its arrow; the opened row shows the answer, its time and the
            // admin label instead.
            if (row == 1)
                drawn << c->pullButton(); // closed
            else
                drawn << c->answerLabel() << c->answerTimeLabel()
                      << c->findChild<QLabel*>("adminLabel");
            for (QWidget* view : drawn) {
                const DrawnInk::Trace ink = DrawnInk::of(view);
                QVERIFY2(ink.pixels > 0, qPrintable(view->objectName()));
                QVERIFY2(ink.contrast >= 3, qPrintable(QString("row %1 %2: %3")
                                                           .arg(row)
                                                           .arg(view->objectName())
                                                           .arg(ink.contrast)));
            }
        }
    }

    // At night every text of the comment, system-message and prize rows stands out from what
    // lies behind it, the quote box's too.
    void messageRowsReadableAtNight_data() { Phone::addWidths(); }
    void messageRowsReadableAtNight() {
        QFETCH(int, width);
        Phone::use(width, true);
        QVERIFY(f->showStack()); // a window of that width
        signIn();
        DataMessageManager::sharedInstance().initDataThePlist(QString("维护通知:今晚停机"));
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        // Tab 1 is already showing, so only the other tabs are tapped. Only views with height that
        // lie wholly inside the table are read, and at least atLeast of them must be checked.
        const auto check = [&](int tab, const QStringList& names, int atLeast) {
            if (tab != 1)
                tapTab(centre, tab);
            QTRY_VERIFY_WITH_TIMEOUT(table(centre, tab), kWait);
            TableView* t = table(centre, tab);
            QTRY_VERIFY(t->cellForRowAtIndexPath({0, 0}));
            QTRY_VERIFY_WITH_TIMEOUT(f->toasts().isEmpty(), kWait);
            int checked = 0;
            for (const IndexPath& row : t->indexPathsForVisibleRows()) {
                TableViewCell* c = t->cellForRowAtIndexPath(row);
                for (const QString& name : names) {
                    QWidget* view = c->findChild<QWidget*>(name);
                    if (!view || view->height() == 0 ||
                        !t->rect().contains(QRect(view->mapTo(t, QPoint()), view->size())))
                        continue;
                    const DrawnInk::Trace ink = DrawnInk::of(view);
                    QVERIFY2(ink.contrast >= 3, qPrintable(QString("tab %1 row %2 %3: %4")
                                                               .arg(tab)
                                                               .arg(row.row)
                                                               .arg(name)
                                                               .arg(ink.contrast)));
                    ++checked;
                }
            }
            QVERIFY2(checked >= atLeast, qPrintable(QString("tab %1: %2").arg(tab).arg(checked)));
        };
        // At least eight views must be read on tab 1, one system row title on tab 2, and six prize
        // views on tab 3.
        check(
            1,
            {"nameLabel", "timeLabel", "contentLabel", "quoteHeadLabel", "quoteLabel", "newsLink"},
            8);
        // A failed QVERIFY inside the lambda returns only from the lambda, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        check(2, {"titleLabel"}, 1);
        if (QTest::currentTestFailed())
            return;
        check(3, {"titleLabel", "infoLabel", "dateLabel"}, 6);
    }

    // A comment-row tap opens the reply field with "@" + author; the reply quotes only the
    // answered record's own text and goes to its author.
    void replyFromAMessage() {
        signIn();
        // The record answered here is itself a reply: its content holds new text, then ξξξ||, then
        // a quote, and its args5 is "2".
        const QString record =
            R"({"id":"5","newsId":"12","jobNumber":"jz1002","userName":"海燕",)"
            R"("content":"我同意ξξξ||立明:ξξξ原来的话","args1":"2026-03-01","newTitle":"新闻",)"
            R"("bhfJobNumber":"jz1001","args5":"2"})";
        f->server->script(
            {{"path", kList}, {"body", QString(R"({"status":"0","data":[%1]})").arg(record)}});
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        TableView* t = table(centre, 1);
        QTRY_VERIFY(t->cellForRowAtIndexPath({0, 0}));
        // Tapping the author's name focuses the reply field, with "@" and the author's name as its
        // placeholder.
        tapOn(t->cellForRowAtIndexPath({0, 0})->findChild<QLabel*>("nameLabel"));
        auto* field = centre->findChild<QLineEdit*>("hfTextField");
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->placeholderText(), "@海燕:");
        // The reply bar must end above y 568.
        QTRY_VERIFY(centre->findChild<QWidget*>("hfViewBG")->geometry().bottom() < 568);
        // Sending with an empty field gives a toast and no request.
        tapOn(centre->findChild<QWidget*>("hfButton"));
        QTRY_VERIFY(f->toasts().contains("评论不能为空，请您输入内容"));
        QVERIFY(f->server->requests("newsfeedback/getNewsMessageSave_app.do").isEmpty());
        field->setText("谢谢");
        // The second send calls hfBtnPressed through invokeMethod on the centre instead of tapping
        // hfButton.
        QMetaObject::invokeMethod(centre, [centre] { centre->hfBtnPressed(); });
        QTRY_VERIFY_WITH_TIMEOUT(
            f->server->requests("newsfeedback/getNewsMessageSave_app.do").size() == 1, kWait);
        const QJsonObject sent = f->fields("newsfeedback/getNewsMessageSave_app.do");
        // The content is the new text, the separator, the author's name and the record's own text
        // without its quote. bhfJobNumber is the author's job number, and args5 is carried over.
        QCOMPARE(sent, (QJsonObject{{"jobNumber", "jz1001"},
                                    {"userName", "立明"},
                                    {"content", "谢谢ξξξ||海燕:ξξξ我同意"},
                                    {"newsId", "12"},
                                    {"bhfJobNumber", "jz1002"},
                                    {"args5", "2"}}));
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().contains("评论成功"), kWait);
        // The field keeps its text after a successful send.
        QCOMPARE(field->text(), "谢谢");
    }

    // The news link marks the message read, fetches the item and opens its detail. A refused
    // mark leaves the message unread but still opens the item; only a failed or unreadable
    // mark stops with "状态置位失败"; a refused item opens nothing. The detail is another
    // subsystem's: here a stand-in shows what it was opened with.
    void newsLink_data() {
        QTest::addColumn<QJsonObject>("modify");
        QTest::addColumn<QJsonObject>("favore");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("toast");
        // An item reply with id 12, a title and a click count, all of which the opened detail's
        // model must carry.
        const QJsonObject item{
            {"body", R"({"status":"0","data":{"id":"12","title":"岚峰新车","bName":"集团要闻",)"
                     R"("theNewsContent":"<p>正文</p>","comment":"3","clickOnThe":"9"}})"}};
        QTest::newRow("opens") << QJsonObject() << item << true << true << "";
        QTest::newRow("mark refused") << Replies::refused("失败") << item << false << true << "";
        QTest::newRow("mark broken")
            << QJsonObject{{"body", "<html>"}} << item << false << false << "状态置位失败";
        QTest::newRow("mark failed")
            << Replies::dropped() << item << false << false << "状态置位失败";
        QTest::newRow("item refused")
            << QJsonObject() << Replies::refused("无") << true << false << "";
        // An accepted item reply whose data is an empty array opens nothing and shows no toast.
        QTest::newRow("item without data")
            << QJsonObject() << QJsonObject{{"body", R"({"status":"0","data":[]})"}} << true
            << false << "";
    }
    void newsLink() {
        QFETCH(QJsonObject, modify);
        QFETCH(QJsonObject, favore);
        QFETCH(bool, read);
        QFETCH(bool, opens);
        QFETCH(QString, toast);
        signIn();
        // The mark is scripted only when the row gives a reply; otherwise the server's own reply
        // serves it.
        if (!modify.isEmpty()) {
            modify.insert("path", kModify);
            f->server->script(modify);
        }
        favore.insert("path", kFavore);
        f->server->script(favore);
        MessageCenterViewController* centre = openCentre();
        QVERIFY(centre);
        int row = -1;
        // The first comment with args5 "2" is the one the link acts on.
        for (int r = 0; r < centre->list(MessageTab::Comments).size() && row < 0; ++r)
            if (centre->list(MessageTab::Comments).at(r).toMap().value("args5") == "2")
                row = r;
        QVERIFY(row >= 0);
        const QString id =
            centre->list(MessageTab::Comments).at(row).toMap().value("id").toString();
        // The recorder exists before the link is opened, so only the link's toasts count.
        const Toasts::ToastRecorder toasts;
        // openNews is called for the row directly instead of tapping the link.
        centre->openNews(row);
        QTRY_VERIFY_WITH_TIMEOUT(f->server->requests(kModify).size() >= 1, kWait);
        // The mark sends the record's id with args5 set to "1".
        QCOMPARE(f->fields(kModify), (QJsonObject{{"id", id}, {"args5", "1"}}));
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages(), toast.isEmpty() ? QStringList() : QStringList{toast});
        // The item is fetched exactly once, unless the mark stopped with a toast.
        QCOMPARE(f->server->requests(kFavore).size(), toast.isEmpty() ? 1 : 0);
        QCOMPARE(f->nav->topViewController() != centre, opens);
        if (opens) {
            // The pushed screen is the detail, and its model carries the item's id, title and
            // click count.
            QCOMPARE(StandIns::nameOf(f->nav->topViewController()), StandIns::kDetail);
            const NewsModel& model = static_cast<NamedScreen*>(f->nav->topViewController())->model;
            QCOMPARE(model.newsid(), "12");
            QCOMPARE(model.title(), "岚峰新车");
            QCOMPARE(model.clickOnThe(), "9");
        }
        // A successful mark sets the row's args5 to "1"; otherwise it stays "2".
        QCOMPARE(centre->list(MessageTab::Comments).at(row).toMap().value("args5").toString(),
                 read ? "1" : "2");
    }

    // Replies that arrive after the screen is gone do nothing.
    void lateRepliesAfterLeaving() {
        signIn();
        // Both opening requests are held for 400 ms, so the centre can be left before their
        // replies arrive.
        f->server->script({{"path", kList}, {"delay_ms", 400}});
        f->server->script(
            {{"path", "newsfeedback/modifyMsgStatusByJobNumber.do"}, {"delay_ms", 400}});
        QPointer<MessageCenterViewController> centre = push(new MessageCenterViewController);
        QTRY_VERIFY(centre->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(f->server->requests(kList).size() == 1, kWait);
        // leaveAndSettle must report nothing, and the centre must have been deleted.
        QCOMPARE(f->leaveAndSettle(), QStringList());
        QVERIFY(!centre);
    }
};

// Builds the application object, runs the test slots and exits with their result.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
