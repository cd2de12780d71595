/*
 * Exercises WaitVC's text toasts and blocking spinner in a shown Window: layout, font, colour,
 * timing, stacking, fitting of long and empty messages, the dismiss button and its delegate. It
 * also checks what ReplyToast shows for each reply outcome, and what happens when the window is
 * closed or destroyed. Toasts are found through the Toasts helper and the tags WaitVC puts on its
 * views. init scales every timeout by 0.05, so toasts leave quickly. Tests that need a toast to
 * stay raise the scale, and cleanup restores 1, clears the shared delegate and destroys the window
 * before the environment.
 */
#include "core/net/QXNetworkItem.h"
#include "core/net/RequestListener.h"
#include "core/net/ServerAddress.h"
#include "core/net/Timeouts.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/Window.h"
#include "platform/views/HudView.h"
#include "platform/views/Tags.h"
#include "support/Markup.h"
#include "support/ReplyOutcome.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"
#include "support/Toasts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// Counts dismiss clicks and records whether the spinner's HUD was still in the window when the
// call came. That shows the delegate is told before the spinner closes.
struct CountingDelegate : WaitViewDelegate {
    int clicks = 0;
    bool hudPresentWhenCalled = false;
    // Window searched for the HUD tag on each click; it stays null unless a test sets it.
    QWidget* window = nullptr;
    void waitViewclickEvent() override {
        ++clicks;
        hudPresentWhenCalled = Tags::viewWithTag(window, WaitVC::kHudTag) != nullptr;
    }
};
} // namespace

class TestWaitToast : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Window> window;

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        window = std::make_unique<Window>();
        window->show();
        // A 100 ms toast at scale 0.05 means the unscaled toast life is 100 / 0.05 = 2000 ms.
        Timeouts::setScaleForTesting(0.05); // a 100 ms toast
    }
    void cleanup() {
        // The shared instance outlives every test, so its delegate is cleared here rather than
        // left pointing at a test's local delegate.
        WaitVC::sharedInstance().setWaitDelegate(nullptr);
        window.reset();
        Timeouts::setScaleForTesting(1);
        env.reset();
    }

    void textToastLooksAndLeaves() {
        WaitVC::showWaitViewWithMessage("加载中..");
        const QList<HudView*> shown = Toasts::all(window.get());
        QCOMPARE(shown.size(), 1);
        HudView* hud = shown.first();
        // A text toast's view fills the whole window. Its message goes to the details label, its
        // title stays empty and its spinner is hidden.
        QCOMPARE(hud->geometry(), window->rect());
        QCOMPARE(hud->detailsLabelText(), QString("加载中.."));
        QVERIFY(hud->labelText().isEmpty());
        QVERIFY(!hud->indicator()->isVisible());
        QCOMPARE(hud->boxRect().center(), window->rect().center());
        const QLabel* text = hud->detailsLabel();
        QVERIFY(text->font().bold());
        QCOMPARE(text->font().pixelSize(), 12);
        // The box is the label grown by kMargin on each side. A 60×16 label gives a box of (60 +
        // 2·kMargin) by (16 + 2·kMargin).
        QCOMPARE(hud->boxRect().size(),
                 text->size() + QSize(2 * HudView::kMargin, 2 * HudView::kMargin));
        // QTRY polls until the 100 ms toast has left on its own timer.
        QTRY_VERIFY(Toasts::all(window.get()).isEmpty());
    }

    // A server's message that looks like markup shows as it stands in its toast.
    void markupShowsAsItStands() {
        Timeouts::setScaleForTesting(1); // shown long enough to be looked at
        WaitVC::showWaitViewWithMessage(Markup::kText);
        const QList<HudView*> shown = Toasts::all(window.get());
        QCOMPARE(shown.size(), 1);
        // Waits for the fade-in to finish, so the label is checked as shown.
        QTRY_VERIFY(shown.first()->isVisible());
        QVERIFY(Markup::showsAsItStands(shown.first()->detailsLabel()));
    }

    void hudBoxIsDarkAndRounded() {
        // Shown without animation, so the grab that follows sees the final colours at once.
        HudView hud(window.get());
        hud.setMode(HudView::Mode::Text);
        hud.setDetailsLabelText("x");
        hud.showAnimated(false);
        const QImage shot = window->grab().toImage();
        const QRect box = hud.boxRect();
        // Sampled 3 px inside the box's left edge, on its centre row. 20 % of white's 255 is 51,
        // and a difference of up to 3 is allowed.
        const QColor inside = shot.pixelColor(box.left() + 3, box.center().y());
        QVERIFY2(qAbs(inside.red() - 51) <= 3, qPrintable(inside.name())); // 80 % black on white
        // The exact top-left pixel lies outside the rounded outline, and 2 px left of the box lies
        // outside it too, so both stay white.
        QCOMPARE(shot.pixelColor(box.topLeft()), QColor(Qt::white));       // rounded corner
        QCOMPARE(shot.pixelColor(box.left() - 2, box.center().y()), QColor(Qt::white));
    }

    void toastsStackAndLeaveOnTheirOwn() {
        // Long enough lives that a loaded machine still sees both toasts at once.
        Timeouts::setScaleForTesting(0.5);
        // At scale 0.5 each toast lives 1000 ms. After the 400 ms wait, the first still has about
        // 600 ms left when the second appears.
        WaitVC::showWaitViewWithMessage("一");
        QTest::qWait(400);
        WaitVC::showWaitViewWithMessage("二");
        QList<HudView*> shown = Toasts::all(window.get());
        QCOMPARE(shown.size(), 2);
        // Both boxes share one centre: the second toast is laid over the first, not moved aside.
        QCOMPARE(shown[0]->boxRect().center(), shown[1]->boxRect().center());
        // The newer one is drawn on top.
        QCOMPARE(window->children().indexOf(shown[1]) > window->children().indexOf(shown[0]), true);
        // The earlier toast leaves first, so for a while only the second remains.
        QTRY_COMPARE(Toasts::all(window.get()).size(), 1);
        QCOMPARE(Toasts::all(window.get()).first()->detailsLabelText(), QString("二"));
        QTRY_VERIFY(Toasts::all(window.get()).isEmpty());
    }

    void touchesPassThroughTextToast() {
        auto* button = new QPushButton("按钮", window.get());
        button->setGeometry(window->rect().center().x() - 50, window->rect().center().y() - 20, 100,
                            40);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        WaitVC::showWaitViewWithMessage("提示");
        // childAt at the centre finds the button under the toast, so the text toast takes no hits
        // and the click reaches the button.
        QWidget* hit = window->childAt(window->rect().center());
        QCOMPARE(hit, button);
        QTest::mouseClick(hit, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void closeRemovesEarliestOnly() {
        // With nothing shown, closeWaitView changes nothing and the delegate stays. Once toasts
        // exist, it removes only the earliest and clears the delegate.
        auto& vc = WaitVC::sharedInstance();
        CountingDelegate delegate;
        vc.setWaitDelegate(&delegate);
        WaitVC::closeWaitView(); // nothing shown: nothing changes
        QCOMPARE(vc.waitDelegate(), &delegate);

        WaitVC::showWaitViewWithMessage("1");
        WaitVC::showWaitViewWithMessage("2");
        WaitVC::showWaitViewWithMessage("3");
        WaitVC::closeWaitView();
        const QList<HudView*> left = Toasts::all(window.get());
        QCOMPARE(left.size(), 2);
        QCOMPARE(left[0]->detailsLabelText(), QString("2"));
        QCOMPARE(left[1]->detailsLabelText(), QString("3"));
        QCOMPARE(vc.waitDelegate(), nullptr);
    }

    void longAndEmptyMessages() {
        // 300 copies of one CJK character. The label must wrap no wider than the window less four
        // margins, run past three lines, and keep the box within the window height.
        WaitVC::showWaitViewWithMessage(QString(300, QChar(0x4E2D)));
        HudView* hud = Toasts::all(window.get()).first();
        QVERIFY(hud->detailsLabel()->width() <= window->width() - 4 * HudView::kMargin);
        QVERIFY(hud->detailsLabel()->height() > 3 * hud->detailsLabel()->fontMetrics().height());
        QVERIFY(hud->boxRect().height() <= window->height());
        WaitVC::closeWaitView();

        WaitVC::showWaitViewWithMessage(QString());
        // Even an empty message gets a 40×40 box; last() picks the toast just shown.
        QCOMPARE(Toasts::all(window.get()).last()->boxRect().size(), QSize(40, 40));
    }

    // A reply's message longer than the box can hold shows the part that fits, ending in "…";
    // one that fits shows whole.
    void messageBeyondTheBoxEndsInEllipsis_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QString("服务器繁忙，请稍后再试") << false;
        // 3 << 20 is 3,145,728 Latin letters with no break point. The next row's 1 << 20 CJK
        // characters take 3 bytes each in UTF-8, so that row is also about 3 MB.
        QTest::newRow("3 MB, no break") << QString(3 << 20, QLatin1Char('x')) << true;
        QTest::newRow("3 MB of Chinese") << QString(1 << 20, QChar(0x4E2D)) << true;
        QTest::newRow("many short lines") << QString("第一行\n").repeated(300) << true;
    }
    void messageBeyondTheBoxEndsInEllipsis() {
        QFETCH(QString, message);
        QFETCH(bool, cut);
        Timeouts::setScaleForTesting(1); // the toast stays while it is read
        // A refused reply (status 1) carrying the message is parsed and passed to ReplyToast with
        // default options, which show the refused message.
        const QByteArray body =
            QJsonDocument(QJsonObject{{"status", 1}, {"msg", message}}).toJson();
        ReplyToast::show(QXNetworkItem::parseReply(body), {});
        const QList<HudView*> shown = Toasts::all(window.get());
        QCOMPARE(shown.size(), 1);
        HudView* hud = shown.first();
        const QLabel* label = hud->detailsLabel();
        const QString text = label->text();
        QVERIFY(window->rect().contains(hud->boxRect()));
        // Every line of the text lies inside its label.
        const int needed =
            label->fontMetrics()
                .boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWrapAnywhere, text)
                .height();
        // The height the label's text needs when wrapped anywhere at the label's width, in an area
        // 1 << 20 high. It may exceed the label's height by at most 1 px, so no wrapped line is
        // clipped.
        QVERIFY2(needed <= label->height() + 1,
                 qPrintable(QString("%1 > %2").arg(needed).arg(label->height())));
        if (!cut) {
            QCOMPARE(text, message);
            return;
        }
        // A cut text ends in U+2026, and without that last character it is a prefix of the
        // original message.
        QVERIFY2(text.endsWith(QChar(0x2026)), qPrintable(text.right(20)));
        QVERIFY(message.startsWith(text.chopped(1)));
        // What fits is most of the window's height.
        QVERIFY2(label->height() > window->height() / 2,
                 qPrintable(QString::number(label->height())));
    }

    // A message with no break points wraps anywhere: twice the text draws twice the ink, on more
    // lines, all of it inside the box.
    void unbrokenTextWrapsAnywhere() {
        Timeouts::setScaleForTesting(1);
        // Shows the message and waits up to 1500 ms for idle, returning -2 on timeout. It then
        // counts bright pixels (gray above 160) inside the box inset by the corner radius,
        // returning -1 if any falls outside the label. Otherwise it stores the number of rows that
        // hold any bright pixel and returns the pixel count. It closes the toast so the next call
        // starts alone.
        auto inkOf = [this](const QString& message, int* lines) {
            WaitVC::showWaitViewWithMessage(message);
            HudView* hud = Toasts::all(window.get()).last();
            if (!QTest::qWaitFor([] { return ActivityMonitor::idle(); }, 1500))
                return -2; // still fading in
            const QLabel* text = hud->detailsLabel();
            const QImage shot = window->grab().toImage();
            const QRect area = text->geometry();
            // Inside the box, clear of its rounded corners.
            const int r = HudView::kCornerRadius;
            const QRect inside = hud->boxRect().adjusted(r, r, -r, -r);
            int ink = 0;
            int rows = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                bool rowInk = false;
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    if (qGray(shot.pixel(x, y)) > 160) {
                        ++ink;
                        rowInk = true;
                        if (!area.contains(x, y))
                            return -1; // text drawn outside its label
                    }
                }
                rows += rowInk ? 1 : 0;
            }
            *lines = rows;
            WaitVC::closeWaitView();
            return ink;
        };
        int shortRows = 0;
        int longRows = 0;
        const int shortInk = inkOf(QString(30, QLatin1Char('W')), &shortRows);
        const int longInk = inkOf(QString(60, QLatin1Char('W')), &longRows);
        QVERIFY(shortInk > 0);
        // Doubling 30 W to 60 W must give more than 1.8 times the bright pixels, spread over more
        // rows. That shows the longer text wrapped onto new lines instead of being cut off.
        QVERIFY2(longInk > 1.8 * shortInk, qPrintable(QString("%1 %2").arg(shortInk).arg(longInk)));
        QVERIFY(longRows > shortRows);
    }

    void spinnerBlocksAndDismisses() {
        CountingDelegate delegate;
        delegate.window = window.get();
        auto* below = new QPushButton("下面", window.get());
        below->setGeometry(0, 0, 100, 40);
        below->show();
        WaitVC::showWaitViewWithMessage("earlier");
        WaitVC::showWaitView(); // closes the earlier toast first
        // Set after showWaitView: closing a toast clears the delegate (see
        // closeRemovesEarliestOnly), and showWaitView has just closed the earlier one.
        WaitVC::sharedInstance().setWaitDelegate(&delegate);
        const QList<HudView*> shown = Toasts::all(window.get());
        QCOMPARE(shown.size(), 1);
        HudView* hud = shown.first();
        QCOMPARE(hud->labelText(), QString("加载中..."));
        QVERIFY(hud->indicator()->isVisible());
        // The spinner shows its title and a visible indicator, in a box at least 100×100.
        QVERIFY(hud->boxRect().width() >= 100 && hud->boxRect().height() >= 100);

        // Outside the centre the spinner swallows the touch.
        QCOMPARE(window->childAt(QPoint(50, 20)), hud);
        // On the centre sits the dismiss button.
        auto* dismiss = qobject_cast<QPushButton*>(window->childAt(window->rect().center()));
        QVERIFY(dismiss);
        QCOMPARE(Tags::tag(dismiss), WaitVC::kDismissButtonTag);
        // A 100×100 square centred on the window; in a 320×480 window it would sit at (110, 190).
        QCOMPARE(dismiss->geometry(),
                 QRect(window->width() / 2 - 50, window->height() / 2 - 50, 100, 100));
        QTest::mouseClick(dismiss, Qt::LeftButton);
        QCOMPARE(delegate.clicks, 1);
        QVERIFY(delegate.hudPresentWhenCalled); // told before closing
        // After the click, the HUD and the button are both gone and the delegate is cleared.
        QVERIFY(!Tags::viewWithTag(window.get(), WaitVC::kHudTag));
        QVERIFY(!Tags::viewWithTag(window.get(), WaitVC::kDismissButtonTag));
        QCOMPARE(WaitVC::sharedInstance().waitDelegate(), nullptr);
    }

    void spinnerStaysUntilClosed() {
        WaitVC::showWaitView();
        // Waits past a toast's full life plus two fades; the spinner is still there, so it does
        // not leave on the toast timer.
        QTest::qWait(Timeouts::toastMs() + 2 * HudView::kFadeMs);
        QVERIFY(Tags::viewWithTag(window.get(), WaitVC::kHudTag));
        WaitVC::dismissBtnAction(); // no delegate: just closes
        QVERIFY(!Tags::viewWithTag(window.get(), WaitVC::kHudTag));
    }

    // As the application wires it at start: a form action shows the loading toast until its
    // reply, and net's own messages show as text toasts.
    void requestsShowTheLoadingToastWhileTheyRun() {
        // From here, a request with showHUD shows the loading toast while it runs, and
        // RequestAnnouncer messages show as text toasts.
        WaitVC::followRequests();
        TestServer server;
        const QString action = QStringLiteral("test/item_app.do");
        // The 300 ms delay keeps the reply pending, so the loading toast is already there right
        // after start().
        server.script({{"path", action}, {"delay_ms", 300}, {"body", "{\"status\":0}"}});
        ReplyOutcome o;
        auto item = std::make_shared<QXNetworkItem>(ServerAddress::actionUrl(action), QVariantMap(),
                                                    QXNetworkItem::Options{.showHUD = true},
                                                    o.success(), o.failure());
        item->start();
        QCOMPARE(Toasts::texts(window.get(), true), QStringList{"加载中.."});
        QTRY_VERIFY(o.done());
        QCOMPARE(o.successes, 1);
        // Once the success callback has run, no loading toast remains.
        QCOMPARE(Toasts::loading(window.get()), 0);

        RequestAnnouncer::message(QStringLiteral("记录成功"));
        QCOMPARE(Toasts::texts(window.get(), true), QStringList{"记录成功"});
    }

    void goneDelegateIsForgotten() {
        {
            // The delegate is destroyed at the end of this block. The shared instance then reports
            // none, and dismissing afterwards has no delegate to call.
            CountingDelegate delegate;
            WaitVC::sharedInstance().setWaitDelegate(&delegate);
        }
        QCOMPARE(WaitVC::sharedInstance().waitDelegate(), nullptr);
        WaitVC::showWaitView();
        WaitVC::dismissBtnAction();
    }

    // What each outcome of a reply shows, as the screens ask for it.
    void replyToastPerOutcome_data() {
        using R = ReplyToast::Refusal;
        // Each row holds the reply body and how a refusal is shown. It also holds whether an
        // accepted reply's message shows, the text for an unreadable reply, the key read as the
        // status, and the expected outcome and toast texts.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<bool>("acceptedMessage");
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("shown");
        const QByteArray refusedMsg("{\"status\":1,\"msg\":\"不行\"}");
        const QByteArray refusedBare("{\"status\":\"1\"}");
        const QByteArray acceptedMsg("{\"status\":0,\"msg\":\"好了\"}");
        const int unreadable = int(Reply::Outcome::Unreadable);
        const int refused = int(Reply::Outcome::Refused);
        const int accepted = int(Reply::Outcome::Accepted);
        // A non-JSON body is Unreadable and shows the unreadable text. A JSON body without the
        // status key is Unreadable too, and with empty text nothing shows.
        QTest::newRow("not json") << QByteArray("<html>502</html>") << int(R::Message) << false
                                  << "加载失败"
                                  << "status" << unreadable << QStringList{"加载失败"};
        QTest::newRow("unreadable, no text")
            << QByteArray("{\"msg\":\"x\"}") << int(R::Message) << false << QString() << "status"
            << unreadable << QStringList{};
        QTest::newRow("message") << refusedMsg << int(R::Message) << false << "加载失败"
                                 << "status" << refused << QStringList{"不行"};
        // A refused reply without msg shows nothing under Message, while MessageEvenEmpty still
        // shows one empty toast.
        QTest::newRow("no message") << refusedBare << int(R::Message) << false << "加载失败"
                                    << "status" << refused << QStringList{};
        QTest::newRow("bare box") << refusedBare << int(R::MessageEvenEmpty) << false << "x"
                                  << "status" << refused << QStringList{""};
        // Text shows the configured refusedText in place of the reply's own msg; Silent shows
        // nothing at all.
        QTest::newRow("own text") << refusedMsg << int(R::Text) << false << "x"
                                  << "status" << refused << QStringList{"工号或身份证号错误"};
        QTest::newRow("silent") << refusedMsg << int(R::Silent) << false << "x"
                                << "status" << refused << QStringList{};
        // An accepted reply shows its msg only when acceptedMessage is set.
        QTest::newRow("accepted") << acceptedMsg << int(R::Message) << false << "x"
                                  << "status" << accepted << QStringList{};
        QTest::newRow("accepted with its message") << acceptedMsg << int(R::Message) << true << "x"
                                                   << "status" << accepted << QStringList{"好了"};
        // With key "state", the string "1" under that key reads as refused, just as "1" under
        // status does in refusedBare.
        QTest::newRow("state") << QByteArray("{\"state\":\"1\",\"msg\":\"m\"}") << int(R::Silent)
                               << false << "x"
                               << "state" << refused << QStringList{};
    }
    void replyToastPerOutcome() {
        QFETCH(QByteArray, body);
        QFETCH(int, refusal);
        QFETCH(bool, acceptedMessage);
        QFETCH(QString, unreadable);
        QFETCH(QString, key);
        QFETCH(int, outcome);
        QFETCH(QStringList, shown);
        Timeouts::setScaleForTesting(1); // the toasts stay while they are counted
        const Reply::Outcome got =
            ReplyToast::show(QXNetworkItem::parseReply(body),
                             {.unreadable = unreadable,
                              .refused = ReplyToast::Refusal(refusal),
                              .refusedText = QStringLiteral("工号或身份证号错误"),
                              .acceptedMessage = acceptedMessage},
                             key);
        QCOMPARE(int(got), outcome);
        QCOMPARE(Toasts::texts(window.get()), shown);
    }

    // A closed window keeps its toast until it leaves on its own; a destroyed one takes its
    // toasts and their timers with it, and with no window the calls make nothing anywhere.
    void closedOrDestroyedWindowIsHarmless() {
        // A closed window still receives the toast, and the toast leaves on its usual timer.
        window->close();
        WaitVC::showWaitViewWithMessage("closed");
        QCOMPARE(Toasts::texts(window.get()), QStringList{"closed"});
        QTRY_VERIFY(Toasts::all(window.get()).isEmpty());

        WaitVC::showWaitViewWithMessage("x");
        window.reset(); // the toast and its timer go with the window
        // With no current window, the three calls below create nothing: no widget anywhere carries
        // the HUD or dismiss-button tag.
        QCOMPARE(Window::current(), nullptr);
        WaitVC::showWaitViewWithMessage("no window");
        WaitVC::showWaitView();
        WaitVC::closeWaitView();
        for (QWidget* w : QApplication::allWidgets())
            QVERIFY2(Tags::tag(w) != WaitVC::kHudTag && Tags::tag(w) != WaitVC::kDismissButtonTag,
                     w->metaObject()->className());

        // A new window shows none of them, also once their time has passed: a toast of its own,
        // shown after them, has left by then.
        const Toasts::ToastRecorder shown;
        // The recorder was started before this window existed. Seeing only "new" shows that
        // nothing queued while there was no window turned up later.
        window = std::make_unique<Window>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        WaitVC::showWaitViewWithMessage("new");
        QTRY_VERIFY(Toasts::all(window.get()).isEmpty());
        QCOMPARE(shown.texts(), QStringList{"new"});
    }
};

QTEST_MAIN(TestWaitToast)
#include "tst_wait_toast.moc"
