/*
 * Exercises the sweepstakes draw screen in both its spinning-wheel and scratch-card kinds under Qt
 * Test, against scripted replies on the draw endpoint and a scripted social provider. Each test
 * gets a fresh ScreenFixture from init, pushes the draw screen with openDraw, drives it with taps
 * and mouse strokes, then checks pop-up texts, widget frames, the draw count, toasts, recorded
 * analytics events and share content. cleanup restores the timeout scale, uninstalls the social
 * provider and drops the fixture, so no state carries into the next test. Data-driven cases pair a
 * _data slot with a same-named slot that QFETCHes each row.
 */
#include "activity/draw/SweepstakesViewController.h"
#include "core/net/Timeouts.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/services/Analytics.h"
#include "platform/services/Config.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Fonts.h"
#include "platform/views/StrokeMaskView.h"
#include "platform/views/WrappingLabel.h"
#include "support/DrawnInk.h"
#include "support/Markup.h"
#include "support/Phone.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/ScriptedSocialProvider.h"
#include "support/Tap.h"
#include "support/Toasts.h"
#include "support/WindowShot.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QtTest>
#include <memory>

class TestDraw : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Set in init from the provider install and read for its recorded shares; cleanup uninstalls
    // the provider, so the pointer is only meaningful inside one test.
    ScriptedSocialProvider* social = nullptr;
    // Every server script, request-field check and request count in the file keys on this endpoint
    // path.
    const QString draw = "prize/getDraw.do";

    // Picks which block openDraw wires into the screen; None leaves turntableBlock unset, so
    // neither a wheel nor a card is built.
    enum Kind { Wheel, Card, None };

    // The draw screen on top of the list, page, quiz and result it follows.
    SweepstakesViewController* openDraw(Kind kind, const QString& share = "1") {
        // backLandsOnTheList relies on this stack depth when it expects a single back tap to leave
        // two entries.
        for (int i = 0; i < 4; ++i)
            f->push(new ActivityCenterRootViewController);
        auto* s = new SweepstakesViewController;
        s->draw.isAllowToShare = share;
        s->draw.shareUrl = f->server->base() + "/upload/activity/spring.png";
        // The blocks capture a QPointer that follows the screen's lifetime instead of holding the
        // raw pointer.
        QPointer<SweepstakesViewController> weak(s);
        if (kind == Wheel) {
            s->draw.name = "岚峰春季大转盘";
            s->draw.is_show = "1";
            s->draw.args_5 = "/upload/activity/wheel.png";
            s->turntableBlock = [weak] { weak->theTurntableSweepstakes("活动抽奖"); };
        } else if (kind == Card) {
            s->draw.name = "安全驾驶刮刮乐";
            s->draw.is_show = "2";
            s->draw.nextString = "<p>一等奖：行车记录仪一台</p>";
            s->turntableBlock = [weak] { weak->theHangAwardSweepstakes("活动抽奖"); };
        }
        f->nav->pushViewController(s, true);
        // QTRY macros return void on failure, which cannot compile inside a function returning a
        // pointer, so an immediately invoked lambda gives them a void scope. A failure returns
        // only from the lambda, but the test is still marked failed.
        [&] { QTRY_VERIFY(f->settled(s)); }();
        return s;
    }

    // Searches recursively by objectName and returns null when no child has that name, which
    // several tests use to assert that a widget was removed rather than hidden.
    QWidget* named(QWidget* s, const char* name) { return s->findChild<QWidget*>(name); }

    // Returns title then info while the pop-up is shown, and an empty list when it is absent or
    // hidden, so data rows can use an empty QStringList to mean that no pop-up appeared.
    QStringList popupTexts(SweepstakesViewController* s) {
        if (!s->showview() || !s->showview()->isVisible())
            return {};
        return {s->showview()->title()->text(), s->showview()->theInfo()->text()};
    }

    // Filters the recorded analytics events by name and keeps only their attribute maps, in
    // recorded order.
    QList<QVariantMap> events(const QString& name) {
        QList<QVariantMap> out;
        for (const QVariantMap& e : Analytics::recordedEvents())
            if (e.value("event") == name)
                out << e.value("attributes").toMap();
        return out;
    }

    // Picks WeChat in the action sheet, waits until exactly one share is recorded, then confirms
    // and waits for the confirm button to go. Callers read social->shares.first() afterwards.
    void shareThroughTheSheet() {
        [&] { QTRY_VERIFY(buttonWithText(f->window.get(), "微信")); }();
        tapOn(buttonWithText(f->window.get(), "微信"));
        [&] { QTRY_COMPARE(social->shares.size(), 1); }();
        [&] { QTRY_VERIFY(buttonWithText(f->window.get(), "确定")); }();
        tapOn(buttonWithText(f->window.get(), "确定"));
        [&] { QTRY_VERIFY(!buttonWithText(f->window.get(), "确定")); }();
    }

    // Starts the wheel and waits for its end.
    void spin(SweepstakesViewController* s, const QString& toast = {}) {
        // Waits for the spin to start before looking for the optional toast, because the toast can
        // only follow the tap.
        tapOn(named(s, "beginButton"));
        auto* wheel = s->findChild<RotatingImageView*>("wheel");
        [&] { QTRY_VERIFY(wheel->isSpinning()); }();
        if (!toast.isEmpty())
            [&] { QTRY_VERIFY(f->shownToasts().contains(toast)); }();
        // Raises the five-second default QTRY timeout to six seconds so the spin has time to
        // finish.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!wheel->isSpinning(), 6000); }();
    }

private slots:
    void init() {
        // Each test gets a new fixture and a signed-in user whose job number jz1001 later appears
        // in the draw request fields and in Prize_Have attributes.
        f = std::make_unique<ScreenFixture>();
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2"});
        QVERIFY(f->showStack(new QXBaseViewController));
        social = ScriptedSocialProvider::install("0000000000000", {SocialPlatform::WeChat});
    }
    void cleanup() {
        // Undoes the scaling set by drawsSlowerThanTheSpin before the fixture is dropped, so later
        // tests run with normal timeouts.
        Timeouts::setScaleForTesting(1);
        ScriptedSocialProvider::uninstall();
        f.reset();
    }

    // Runs with no script, so the draw gets the server's default winning reply, 车载冰箱. Sharing is
    // refused with a toast before any draw, and only goes through after the result.
    void wheelWinsThenShares() {
        SweepstakesViewController* s = openDraw(Wheel);
        QCOMPARE(s->findChild<QLabel*>("titleLB")->text(), "活动抽奖");
        QCOMPARE(named(s, "wheel")->geometry(), QRect(0, 64, 320, 320));
        // The pointer is centred on the wheel: 132+56/2 = 160 is half of 320, and 168+112/2 = 224
        // is 64+320/2.
        QCOMPARE(named(s, "wheelPointer")->geometry(), QRect(132, 168, 56, 112));
        QVERIFY(named(s, "shareButton")->isVisible());
        tapOn(named(s, "shareButton"));
        QTRY_VERIFY(f->shownToasts().contains("您还没有抽奖,请先去抽奖吧"));
        QVERIFY(social->shares.isEmpty());

        spin(s);
        // The draw request carries exactly two fields: the activity name and the signed-in job
        // number.
        QCOMPARE(f->fields(draw),
                 QJsonObject({{"activity_name", "岚峰春季大转盘"}, {"jobNumber", "jz1001"}}));
        QCOMPARE(popupTexts(s), QStringList({"恭喜您中奖了", "车载冰箱"}));
        // The pop-up is parented to the top window, not to the draw screen, so it covers the whole
        // window.
        QCOMPARE(s->showview()->parentWidget(), f->window.get());
        auto* begin = qobject_cast<QAbstractButton*>(named(s, "beginButton"));
        QCOMPARE(begin->text(), "抽奖结束");
        QVERIFY(!begin->isEnabled());
        // One draw has been spent, leaving none.
        QCOMPARE(s->count(), 0);
        QCOMPARE(events("Prize_Have"),
                 QList<QVariantMap>({{{"工号", "jz1001"},
                                      {"活动名称", "岚峰春季大转盘"},
                                      {"活动类型", "1"},
                                      {"奖品名称", "车载冰箱"},
                                      {"活动时间", "2015-03-01至2015-03-31"}}}));

        // A touch on the screen closes the pop-up; then the share goes out.
        tapAt(f->window.get(), QPoint(300, 540));
        // Closing the pop-up makes showview() null, not merely hidden.
        QTRY_VERIFY(!s->showview());
        tapOn(named(s, "shareButton"));
        shareThroughTheSheet();
        const ShareContent shared = social->shares.first().content;
        QCOMPARE(shared.title, "岚峰春季大转盘");
        QCOMPARE(shared.image, s->draw.shareUrl);
        // The share takes its image from the draw's shareUrl but its link from the configured
        // download page.
        QCOMPARE(shared.url, Config::instance().string("app/downloadPage"));
        QCOMPARE(events("Active_Share").size(), 1);
        QCOMPARE(events("Active_Share").first().value("活动名称").toString(), "岚峰春季大转盘");
    }

    // Status may arrive as a number or a string. Empty text, an object without a prize, or a list
    // all fall back to the consolation text, and a number shows as its decimal text. Only the
    // status 1 row records Prize_Have, even though its prize is empty. A reply with neither msg
    // nor data shows no pop-up.
    void drawRepliesGiveThePartsTexts_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("popup");
        QTest::addColumn<bool>("prizeEvent");
        QTest::newRow("prize as text, status 0") << R"({"status":0,"msg":"中奖啦","data":"雨伞"})"
                                                 << QStringList{"中奖啦", "雨伞"} << false;
        QTest::newRow("prize as text, status -1")
            << R"({"status":"-1","msg":"中奖啦","data":"雨伞"})" << QStringList{"中奖啦", "雨伞"}
            << false;
        QTest::newRow("empty text") << R"({"status":1,"msg":"谢谢","data":""})"
                                    << QStringList{"谢谢", "很遗憾,你没有中奖!"} << true;
        QTest::newRow("record without prize")
            << R"({"status":0,"msg":"谢谢","data":{"args_1":"x"}})"
            << QStringList{"谢谢", "很遗憾,你没有中奖!"} << false;
        QTest::newRow("data a list") << R"({"status":0,"msg":"谢谢","data":[1,2]})"
                                     << QStringList{"谢谢", "很遗憾,你没有中奖!"} << false;
        QTest::newRow("data a number")
            << R"({"status":0,"msg":"号码","data":8})" << QStringList{"号码", "8"} << false;
        QTest::newRow("no msg, no prize") << R"({"status":0})" << QStringList() << false;
    }
    void drawRepliesGiveThePartsTexts() {
        QFETCH(QString, body);
        QFETCH(QStringList, popup);
        QFETCH(bool, prizeEvent);
        f->server->script(draw, {{"body", body}});
        SweepstakesViewController* s = openDraw(Wheel);
        spin(s);
        QCOMPARE(popupTexts(s), popup);
        QCOMPARE(events("Prize_Have").size(), prizeEvent ? 1 : 0);
        QCOMPARE(s->count(), 0);
        tapOn(named(s, "beginButton"));
        // After a result, a further tap on the begin button must not reach the server.
        if (popup.isEmpty()) {
            // Nothing to show: the no-result notice, the button still works but no draw is left.
            QTRY_VERIFY(f->shownToasts().contains("没有抽奖次数了!"));
        } else {
            QVERIFY(f->settle());
            // The count stays at one, which proves the second tap sent no request.
            QCOMPARE(f->seen(draw), 1);
        }
    }

    // Only the status 5 reply spends the draw and toasts a retry message. An HTTP 500, a non-JSON
    // body and a dropped connection leave the draw unspent and show no toast.
    void failedDrawsLeaveTheWheelUsable_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<bool>("spent");
        QTest::addColumn<QString>("toast");
        QTest::newRow("other status")
            << QJsonObject{{"body", R"({"status":5,"msg":"忙"})"}} << true << "请稍后再试";
        QTest::newRow("error page")
            << QJsonObject{{"http_status", 500}, {"body", "<p>x</p>"}} << false << QString();
        QTest::newRow("not JSON") << QJsonObject{{"body", "prize"}} << false << QString();
        QTest::newRow("closed") << Replies::dropped() << false << QString();
    }
    void failedDrawsLeaveTheWheelUsable() {
        QFETCH(QJsonObject, script);
        QFETCH(bool, spent);
        QFETCH(QString, toast);
        f->server->script(draw, script);
        SweepstakesViewController* s = openDraw(Wheel);
        // Created after openDraw, so it records only the toasts raised from the spin onward.
        const Toasts::ToastRecorder toasts;
        spin(s, toast);
        QVERIFY(popupTexts(s).isEmpty());
        QTRY_VERIFY(named(s, "noWebLabel") && named(s, "noWebLabel")->isVisible());
        QCOMPARE(qobject_cast<QLabel*>(named(s, "noWebLabel"))->text(),
                 "亲，断网喽！您还没抽到奖品呦!");
        // The no-network label must disappear, not just hide, within four seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!named(s, "noWebLabel"), 4000);
        QVERIFY(f->settle());
        // Exactly the expected toast is recorded, or none at all.
        QCOMPARE(toasts.messages(), toast.isEmpty() ? QStringList() : QStringList{toast});
        QCOMPARE(s->count(), spent ? 0 : 1);
        QVERIFY(named(s, "beginButton")->isEnabled());
        // Even after a failed draw, the test expects sharing to stay allowed.
        QVERIFY(s->isAllowToshare());
        if (!spent) {
            // The rerun expects the default prize, so the scripted failure covers only the first
            // request.
            spin(s);
            QCOMPARE(popupTexts(s), QStringList({"恭喜您中奖了", "车载冰箱"}));
        }
    }

    // A second tap while the draw is on its way sends nothing: one draw, its result, no draw
    // left and none owed.
    void secondTapWhileDrawingSendsNothing() {
        // The script allows two replies, so a second request, if one were sent, would be answered
        // and counted; a count of one shows the second tap sent nothing.
        f->server->script(draw, {{"delay_ms", 1000},
                                 {"times", 2},
                                 {"body", R"({"status":0,"msg":"恭喜您中奖了","data":"雨伞"})"}});
        SweepstakesViewController* s = openDraw(Wheel);
        auto* wheel = s->findChild<RotatingImageView*>("wheel");
        tapOn(named(s, "beginButton"));
        QTRY_VERIFY(wheel->isSpinning());
        tapOn(named(s, "beginButton"));
        QTRY_COMPARE_WITH_TIMEOUT(popupTexts(s), QStringList({"恭喜您中奖了", "雨伞"}), 6000);
        QVERIFY(f->settle());
        QCOMPARE(f->seen(draw), 1);
        QCOMPARE(s->count(), 0);
    }

    // A reply slower than the wheel's spin shows its result when it comes, with no
    // no-network notice; a draw that times out after the spin gets the notice then.
    void drawsSlowerThanTheSpin_data() {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<double>("timeoutScale");
        QTest::addColumn<QStringList>("popup");
        // The 4.5 s delay outlasts the spin, but the reply still arrives before the request gives
        // up.
        QTest::newRow("reply 4.5 s late") << 4500 << 1.0 << QStringList{"恭喜您中奖了", "车载冰箱"};
        // The request gives up 4.5 s after it went out, 2 s after the spin.
        QTest::newRow("time-out after the spin") << 6500 << 0.15 << QStringList();
    }
    void drawsSlowerThanTheSpin() {
        QFETCH(int, delayMs);
        QFETCH(double, timeoutScale);
        QFETCH(QStringList, popup);
        Timeouts::setScaleForTesting(timeoutScale);
        f->server->script(draw,
                          {{"delay_ms", delayMs},
                           {"body", R"({"status":1,"msg":"恭喜您中奖了","data":"车载冰箱"})"}});
        SweepstakesViewController* s = openDraw(Wheel);
        spin(s);
        // Right after the spin ends the reply is still pending, so neither the notice nor the
        // pop-up may be showing yet.
        QVERIFY(!named(s, "noWebLabel"));
        QVERIFY(popupTexts(s).isEmpty());
        auto* begin = qobject_cast<QAbstractButton*>(named(s, "beginButton"));
        if (!popup.isEmpty()) {
            // Waits up to ten seconds for the late reply to produce the pop-up.
            QTRY_COMPARE_WITH_TIMEOUT(popupTexts(s), popup, 10000);
            QVERIFY(!named(s, "noWebLabel"));
            QCOMPARE(begin->text(), "抽奖结束");
            QCOMPARE(s->count(), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(named(s, "noWebLabel") && named(s, "noWebLabel")->isVisible(),
                                     10000);
            QVERIFY(popupTexts(s).isEmpty());
            QVERIFY(begin->isEnabled());
            // The timed-out draw is not spent and the button stays usable.
            QCOMPARE(s->count(), 1);
        }
    }

    // A prize of a sentence shows whole in the pop-up, below its red title, the pop-up grown
    // to hold it and on the screen; a short prize keeps the pop-up's usual frames.
    void prizeShowsWholeBelowTheTitle_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("prize");
        // Each width gets one short prize and one long sentence, which must wrap.
        for (int width : {320, 375}) {
            QTest::addRow("short %d", width) << width << "车载冰箱";
            QTest::addRow("sentence %d", width) << width
                                                << "一等奖：岚峰新能源SUV一辆（含三年免费保养与全车"
                                                   "贴膜），由岚峰汽车总部统一送达到府";
        }
    }
    void prizeShowsWholeBelowTheTitle() {
        QFETCH(int, width);
        QFETCH(QString, prize);
        // Changing the width needs the stack shown again, so this call replaces the one made in
        // init.
        Phone::setWidth(width);
        QVERIFY(f->showStack(new QXBaseViewController));
        const QJsonObject reply{{"status", 1}, {"msg", "恭喜您中奖了"}, {"data", prize}};
        // The reply is built with QJsonDocument so the prize text is escaped into valid JSON.
        f->server->script(draw, {{"body", QString::fromUtf8(QJsonDocument(reply).toJson())}});
        SweepstakesViewController* s = openDraw(Wheel);
        spin(s);
        QTRY_COMPARE(popupTexts(s), QStringList({"恭喜您中奖了", prize}));
        ShowUIVIEW* popup = s->showview();
        auto* info = qobject_cast<WrappingLabel*>(popup->theInfo());
        QVERIFY(info);
        QVERIFY(info->height() >= info->linesHeight());
        QVERIFY(popup->rect().contains(info->geometry()));
        QVERIFY(f->window->rect().contains(popup->geometry()));
        // The short prize has four characters, well under the threshold of 10, so only it is held
        // to the fixed frames.
        if (prize.size() < 10) {
            // A 221-wide pop-up is centred horizontally: at 320, (320-221)/2 = 49.5 and toRect
            // rounds it to 50; at 375 it gives 77.
            QCOMPARE(popup->geometry(), QRectF((width - 221) / 2.0, 170, 221, 121).toRect());
            QCOMPARE(info->geometry(), QRect(0, 45, 221, 40));
        } else {
            QVERIFY(info->lineCount() > 1);
            QVERIFY(info->geometry().top() > popup->title()->geometry().bottom());
        }
        // Screenshot names carry the prize length, keeping each row's file apart.
        f->shoot(QString("draw-prize-%1").arg(prize.size()));
    }

    void backLandsOnTheList() {
        SweepstakesViewController* s = openDraw(Wheel);
        spin(s);
        QVERIFY(s->showview());
        QPointer<ShowUIVIEW> popup = s->showview();
        // Back pops the draw screen and lands on the list, and the pop-up is destroyed with it,
        // which the QPointer shows by becoming null.
        tapOn(s->leftBtn());
        QTRY_COMPARE(f->nav->viewControllers().size(), 2);
        QTRY_VERIFY(!popup);
    }

    void noShareButtonWhenTheActivityIsNotShared() {
        // Pops back to the root between the two kinds, so each openDraw starts from the same
        // stack.
        for (Kind kind : {Wheel, Card}) {
            SweepstakesViewController* s = openDraw(kind, "0");
            QVERIFY(!named(s, "shareButton")->isVisible());
            f->nav->popToRootViewController(false);
        }
    }

    // Without a block, no wheel or card is built, the back button stays visible and no draw
    // request is sent.
    void noBlockShowsOnlyTheBar() {
        SweepstakesViewController* s = openDraw(None);
        QVERIFY(!named(s, "beginButton"));
        QVERIFY(!named(s, "scratchCard"));
        QVERIFY(s->leftBtn()->isVisible());
        QVERIFY(f->settle());
        QCOMPARE(f->seen(draw), 0);
    }

    // The card draws as soon as it opens, with no tap. The default reply gives 行车记录仪, and sharing
    // stays refused until the card is scratched.
    void scratchCardDrawsAtOnceAndOpensTheShare() {
        SweepstakesViewController* s = openDraw(Card);
        QTRY_COMPARE(f->seen(draw), 1);
        QTRY_VERIFY(!s->prizeImage().isNull());
        QCOMPARE(s->data(), "行车记录仪");
        QCOMPARE(named(s, "scratchCard")->geometry(), QRect(88, 191, 218, 32));
        // The image is 200 wide, 18 narrower than the card's 218-wide frame.
        QCOMPARE(s->scratchCardView->image().size(), QSize(200, 32));
        tapOn(named(s, "shareButton"));
        QTRY_VERIFY(f->shownToasts().contains("您还没有抽奖,请先去抽奖吧"));

        QWidget* layer = s->scratchCardView->imageLayer();
        // A horizontal stroke along the card's middle row, y = 16 of 32, from x 20 to 100 in steps
        // of 10, is enough to open sharing.
        QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(20, 16));
        for (int x = 30; x <= 100; x += 10)
            QTest::mouseMove(layer, QPoint(x, 16));
        QTest::mouseRelease(layer, Qt::LeftButton, {}, QPoint(100, 16));
        QTRY_VERIFY(s->isAllowToshare());
        tapOn(named(s, "shareButton"));
        shareThroughTheSheet();
        QCOMPARE(social->shares.first().content.title, "安全驾驶刮刮乐");
    }

    // The card lies in the slot drawn for it at every width: on the card's middle row the
    // slot's red edge shows just left and just right of the card, and nowhere else.
    void scratchCardSitsInItsSlot_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("320") << 320 << 568;
        QTest::newRow("375") << 375 << 667;
    }
    void scratchCardSitsInItsSlot() {
        QFETCH(int, width);
        QFETCH(int, height);
        // The screen size is set in config before the stack is shown again, so the new window
        // takes that size.
        Config::instance().set("device/screenWidth", width);
        Config::instance().set("device/screenHeight", height);
        QVERIFY(f->showStack(new QXBaseViewController));
        SweepstakesViewController* s = openDraw(Card);
        QWidget* window = f->window.get();
        QCOMPARE(window->width(), width);
        const QRect card(named(s, "scratchCard")->mapTo(window, QPoint()),
                         named(s, "scratchCard")->size());
        // Scaling the grab back to the window size keeps pixel coordinates equal to widget
        // coordinates when the device pixel ratio is above one.
        const QImage shot = window->grab().toImage().scaled(window->size());
        QList<int> red;
        const int y = card.center().y();
        for (int x = 0; x < width; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts as the slot's red edge when red is above 180 and green and blue are
            // both below 90.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                red << x;
        }
        QVERIFY2(!red.isEmpty(), "no slot edge on the card's row");
        // QRect::right() is left+width-1, so the edge pixels must fall within left-6..left-1 and
        // right+1..right+6.
        QVERIFY2(
            red.first() < card.left() && red.first() >= card.left() - 6,
            qPrintable(QString("slot from %1, card from %2").arg(red.first()).arg(card.left())));
        QVERIFY2(red.last() > card.right() && red.last() <= card.right() + 6,
                 qPrintable(QString("slot to %1, card to %2").arg(red.last()).arg(card.right())));
        for (int x : red)
            QVERIFY2(x < card.left() || x > card.right(), qPrintable(QString::number(x)));
    }

    // Scratched open, the card shows the whole result at every width: its text's ink, on the
    // card as the window shows it, is as much as the whole text's drawn on one line; a short
    // prize keeps the card's frame.
    void scratchCardShowsTheWholePrize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("prize");
        // The trailing count, 37, is the sentence's character count, well past the threshold of 8
        // used below.
        const QString sentence =
            "岚峰新能源SUV一辆（含三年免费保养与全车贴膜），由岚峰汽车总部送达到府上"; // 37
        for (const auto& [width, height] : {std::pair{320, 568}, {375, 667}, {414, 736}}) {
            QTest::addRow("short %d", width) << width << height << "行车记录仪";
            QTest::addRow("sentence %d", width) << width << height << sentence;
        }
    }
    void scratchCardShowsTheWholePrize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, prize);
        Config::instance().set("device/screenWidth", width);
        Config::instance().set("device/screenHeight", height);
        QVERIFY(f->showStack(new QXBaseViewController));
        const QJsonObject reply{{"status", 1}, {"msg", "中"}, {"data", prize}};
        f->server->script(draw, {{"body", QString::fromUtf8(QJsonDocument(reply).toJson())}});
        SweepstakesViewController* s = openDraw(Card);
        QTRY_VERIFY(!s->prizeImage().isNull());
        VTScratchCardView* card = s->scratchCardView;
        // Two strokes whose box covers the card's probe points open it whole.
        QWidget* layer = card->imageLayer();
        const int w = layer->width(), h = layer->height();
        // Each stroke moves in ten equal steps, and QPoint division rounds, so the last move lands
        // exactly on its end point.
        for (const auto& [from, to] : {std::pair{QPoint(3, 2), QPoint(w - 3, 2)},
                                       {QPoint(w / 2, 1), QPoint(w / 2, h - 1)}}) {
            QTest::mousePress(layer, Qt::LeftButton, {}, from);
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(layer, from + (to - from) * i / 10);
            QTest::mouseRelease(layer, Qt::LeftButton, {}, to);
        }
        QTRY_VERIFY(card->isOpen());
        QVERIFY(f->settle());
        f->shoot(QString("scratch-card-%1").arg(prize.size()));
        QWidget* window = f->window.get();
        const QRect shown = frameInWindow(card);
        QVERIFY2(window->rect().contains(shown), "the card is not all on the screen");
        // The short prize has five characters, so only it is held to the card's usual frame.
        if (prize.size() < 8)
            QCOMPARE(card->geometry(), QRect(88, 191, 218, 32));
        // Dark pixels: the text's ink on the white card.
        const auto ink = [](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += qGray(image.pixel(x, y)) < 128;
            return n;
        };
        const QImage drawn = DrawnInk::grabWindow(window).copy(shown);
        const QString text = "恭喜您,中奖了(" + prize + ")";
        const QFont font = Fonts::system(14);
        // The reference draws the whole text on one line in the same 14-point font, with 10 px on
        // each side and its baseline at 28 of 40. The card must show at least 97% of that ink, so
        // clipped or elided text fails.
        QImage whole(QFontMetrics(font).horizontalAdvance(text) + 20, 40, QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPainter p(&whole);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPoint(10, 28), text);
        }
        QVERIFY2(ink(drawn) >= 0.97 * ink(whole),
                 qPrintable(QString("the card shows %1 pixels of ink, the whole text has %2")
                                .arg(ink(drawn))
                                .arg(ink(whole))));
    }

    // Status 1 shows the prize, and status 0 with empty text shows the thanks text. A boolean
    // prize renders as (1), and an unknown status without data also shows the thanks text.
    void scratchCardTexts_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("prize") << R"({"status":1,"msg":"中","data":"行车记录仪"})"
                               << "恭喜您,中奖了(行车记录仪)";
        QTest::newRow("no prize") << R"({"status":0,"msg":"谢谢","data":""})"
                                  << "谢谢参与";
        QTest::newRow("wrong type") << R"({"status":0,"data":true})"
                                    << "恭喜您,中奖了(1)";
        QTest::newRow("other status") << R"({"status":3,"msg":"x"})"
                                      << "谢谢参与";
    }
    void scratchCardTexts() {
        QFETCH(QString, body);
        QFETCH(QString, text);
        f->server->script(draw, {{"body", body}});
        SweepstakesViewController* s = openDraw(Card);
        QTRY_VERIFY(!s->prizeImage().isNull());
        // At least one label must be a direct child of the screen.
        QCOMPARE(s->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) != nullptr, true);
        bool found = false;
        // Passes only if some hidden direct-child label holds exactly the expected text.
        for (QLabel* l : s->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            found = found || (l->text() == text && !l->isVisible());
        QVERIFY2(found, qPrintable(text));
    }

    // A message and a prize that look like markup show as they stand in the wheel's pop-up and
    // in the scratch card's prize, which is drawn from a hidden label.
    void markupShowsAsItStands_data() {
        // The kind travels as int, since QTest::addColumn needs a type QMetaType knows and the
        // local enum is not registered.
        QTest::addColumn<int>("kind");
        QTest::newRow("wheel") << int(Wheel);
        QTest::newRow("scratch card") << int(Card);
    }
    void markupShowsAsItStands() {
        QFETCH(int, kind);
        const QJsonObject reply{{"status", 1}, {"msg", Markup::kText}, {"data", Markup::kText}};
        f->server->script(draw, {{"body", QString::fromUtf8(QJsonDocument(reply).toJson())}});
        SweepstakesViewController* s = openDraw(Kind(kind));
        if (kind == Wheel) {
            spin(s);
            QTRY_VERIFY(s->showview() && s->showview()->isVisible());
            QVERIFY(Markup::showsAsItStands(s->showview()->title()));
            QVERIFY(Markup::showsAsItStands(s->showview()->theInfo()));
            // The wheel case ends here; the card case checks the hidden label below instead.
            return;
        }
        QTRY_VERIFY(!s->prizeImage().isNull());
        bool found = false;
        for (QLabel* l : s->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            found = found || (!l->isVisible() && Markup::holds(l));
        QVERIFY(found);
    }

    void scratchCardUncoversNothingWithoutAReply() {
        // An HTML 503 page is served in place of a JSON reply.
        f->server->script(draw, {{"body", "<html>down</html>"}, {"http_status", 503}});
        const Toasts::ToastRecorder toasts;
        SweepstakesViewController* s = openDraw(Card);
        // Waits only until at least one request has been made, so the check holds however many
        // times the screen asks.
        QTRY_VERIFY(f->seen(draw) >= 1);
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages(), QStringList());
        QVERIFY(s->scratchCardView->image().isNull());
        // With no usable reply the card stays blank, no toast shows and the draw is not spent.
        QCOMPARE(s->count(), 1);
    }
};

// Q_OBJECT in a .cpp file needs the moc output included here; QTEST_MAIN builds the application
// and runs every private slot in turn, with init before and cleanup after each.
QTEST_MAIN(TestDraw)
#include "tst_draw.moc"
