/*
 * Tests AlertView and ActionSheet as overlays inside a Window: the index reported for a tapped
 * button, how messages of any length fit or scroll, that the dimmed area takes taps, dismissal, an
 * alert opened from an answer, markup shown literally, and the sheet's cancel row. init fills the
 * window with a button that counts its clicks, so any tap leaking past an overlay shows in
 * beneathTaps. Overlays come from static show calls and are held through QPointer, which goes null
 * once an overlay is deleted after answering or dismissal.
 */
#include "platform/screens/AppEvents.h"
#include "platform/screens/ViewController.h" // Window.h needs it complete
#include "platform/screens/Window.h"
#include "platform/services/Config.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"
#include "platform/views/ScrollView.h"
#include "support/Gestures.h"
#include "support/Markup.h"
#include "support/Tap.h"
#include "support/TestEnv.h"
#include "support/WindowShot.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>
#include <memory>

class TestAlerts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Window> window;
    QPointer<QPushButton> beneath;
    int beneathTaps = 0;

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        window = std::make_unique<Window>();
        // A button filling the window: a tap that leaks through the overlay would hit it.
        beneath = new QPushButton("content", window.get());
        beneath->setGeometry(window->rect());
        beneathTaps = 0;
        connect(beneath, &QPushButton::clicked, this, [this] { ++beneathTaps; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        env.reset();
    }

    // Rows give the button titles and the index to tap; the answer must be that index whatever the
    // number of buttons.
    void alertAnswersTappedIndex_data() {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("tap");
        QTest::newRow("one button") << QStringList{"好的"} << 0;
        QTest::newRow("two, second") << QStringList{"取消", "更新"} << 1;
        QTest::newRow("three, first") << QStringList{"确定", "A", "B"} << 0;
        QTest::newRow("three, last") << QStringList{"确定", "A", "B"} << 2;
    }
    void alertAnswersTappedIndex() {
        QFETCH(QStringList, buttons);
        QFETCH(int, tap);
        QList<int> answers;
        // No parent is passed, yet the alert must end up on the shown window, covering it exactly.
        QPointer<AlertView> alert = AlertView::showAlert("岚峰汽车报", "新消息", buttons,
                                                         [&answers](int i) { answers << i; });
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->parentWidget(), window.get());
        QCOMPARE(alert->geometry(), window->rect());
        QCOMPARE(alert->title(), QString("岚峰汽车报"));
        QCOMPARE(alert->message(), QString("新消息"));
        QCOMPARE(alert->buttonTitles(), buttons);
        // The box lies inside the window, every button visible within it.
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* b = alert->button(i);
            QVERIFY(b->isVisible());
            QVERIFY(window->rect().contains(b->mapTo(window.get(), b->rect().center())));
        }

        tapOn(alert->button(tap));
        // The answer comes once, straight from the tap, before the alert is gone.
        QCOMPARE(answers, QList<int>{tap});
        // The alert is deleted after answering, so the pointer is polled until it goes null.
        QTRY_VERIFY(alert.isNull());
        QCOMPARE(beneathTaps, 0);
    }

    // Every message shows whole in its box: the label as tall as its lines at its own width, the
    // box on screen; a message taller than the screen scrolls inside the box, down to its last
    // line, while the buttons stay where they are.
    void alertShowsWholeMessage_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("scrolls");
        // twoSentences pads the announcement with a second sentence, cuts it to 104 characters and
        // adds a full stop, 105 in all; veryLong repeats that until at least 3000, so 29 copies
        // and 3045 characters.
        const QString announcement = QStringLiteral(
            "今日岚峰新车发布会将于下午三点开始，请全体员工与经销商准时收看直播，地点：岚峰总部。");
        QString twoSentences = announcement;
        while (twoSentences.size() < 105)
            twoSentences += QStringLiteral("会后各区域经理组织讨论并提交反馈意见，谢谢配合");
        twoSentences = twoSentences.left(104) + QStringLiteral("。");
        QString veryLong;
        while (veryLong.size() < 3000)
            veryLong += twoSentences;
        // Every message at both screen widths; only the longest must scroll.
        for (int width : {320, 375}) {
            QTest::addRow("42 characters, %d", width) << width << announcement << false;
            QTest::addRow("105 characters, %d", width) << width << twoSentences << false;
            QTest::addRow("3,000 characters, %d", width) << width << veryLong << true;
        }
    }
    void alertShowsWholeMessage() {
        QFETCH(int, width);
        QFETCH(QString, message);
        QFETCH(bool, scrolls);
        // The screen size comes from the configuration, so a new window is built after setting it,
        // replacing init's window and its button; 320 is paired with 568, 375 with 667.
        Config::instance().set("device/screenWidth", width);
        Config::instance().set("device/screenHeight", width == 320 ? 568 : 667);
        window = std::make_unique<Window>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->width(), width);
        QList<int> answers;
        QPointer<AlertView> alert = AlertView::showAlert("提示", message, {"取消", "查看"},
                                                         [&answers](int i) { answers << i; });
        auto* box = alert->findChild<QWidget*>("alertBox");
        auto* label = alert->findChild<QLabel*>("alertMessage");
        QVERIFY(box && label && label->isVisible());
        QCOMPARE(alert->message(), message);
        // The box must lie inside the alert, and the label must be at least as tall as
        // heightForWidth gives at its own width, the height its wrapped lines need, or the message
        // would be cut off.
        QVERIFY(alert->rect().contains(box->geometry()));
        // As tall as its lines at the width it is drawn at, and inside the box's width.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QString("%1 < %2")
                                .arg(label->height())
                                .arg(label->heightForWidth(label->width()))));
        // The label's rectangle in the box's coordinates, so it can be checked against both sides
        // of the box.
        const QRect inBox(label->mapTo(box, QPoint(0, 0)), label->size());
        QVERIFY(inBox.left() >= 0 && inBox.right() <= box->width());
        for (int i = 0; i < 2; ++i)
            QVERIFY(alert->rect().contains(frameInWindow(alert->button(i))));

        auto* texts = alert->findChild<ScrollView*>("alertTexts");
        QVERIFY(texts);
        const int bottom = label->geometry().bottom();
        // Whether the label reaches past the scroll view's height must agree with the row's
        // scrolls flag.
        QCOMPARE(bottom >= texts->height(), scrolls);
        if (!scrolls) {
            // An unscrolled message ends above the first button.
            QVERIFY(inBox.bottom() < alert->button(0)->geometry().top());
        } else {
            const QRect buttonBefore = frameInWindow(alert->button(1));
            // Drags upward at most 40 times, stopping once the offset reaches its maximum; each
            // drag waits for animations to end so the offset read is final.
            for (int i = 0;
                 i < 40 && texts->contentOffset().y() < texts->maximumContentOffset().y(); ++i) {
                slowDrag(texts, QPoint(100, texts->height() - 10), QPoint(100, 10));
                QTRY_COMPARE(ActivityMonitor::animations(), 0);
            }
            // At the maximum offset, the label's bottom minus that offset falls inside the view,
            // so the last line shows; the buttons must not have moved.
            QCOMPARE(texts->contentOffset().y(), texts->maximumContentOffset().y());
            // The last line is inside the box, above the buttons.
            QVERIFY(bottom - texts->contentOffset().y() < texts->height());
            QCOMPARE(frameInWindow(alert->button(1)), buttonBefore);
        }
        // When LF_SCREENSHOTS names a directory, each case saves a picture of the alert, named by
        // message length and width.
        const QString shots = qEnvironmentVariable("LF_SCREENSHOTS");
        if (!shots.isEmpty())
            windowShot(alert).save(
                QString("%1/alert-%2-%3.png").arg(shots).arg(message.size()).arg(width));
        tapOn(alert->button(1));
        QCOMPARE(answers, QList<int>{1});
    }

    // A tap on the dimmed area neither answers the alert nor reaches the button beneath, and the
    // alert stays up; once it is gone, the same point hits the button.
    void dimmedAreaSwallowsTaps() {
        int answers = 0;
        QPointer<AlertView> alert =
            AlertView::showAlert("提示", "登陆失败，请重试", {"确定"}, [&](int) { ++answers; });
        tapAt(window.get(), QPoint(5, 5));
        QCOMPARE(beneathTaps, 0);
        QCOMPARE(answers, 0);
        QVERIFY(alert && alert->isVisible());
        tapOn(buttonWithText(window.get(), "确定"));
        QCOMPARE(answers, 1);
        // Once it is gone the content takes taps again.
        QTRY_VERIFY(alert.isNull());
        tapAt(window.get(), QPoint(5, 5));
        QCOMPARE(beneathTaps, 1);
    }

    // With no title the title label is hidden; dismiss hides the alert at once, it is deleted
    // afterwards, and the answer is never called.
    void alertWithoutButtonsClosesOnDismiss() {
        int answers = 0;
        QPointer<AlertView> alert =
            AlertView::showAlert({}, "相机不可用!", {}, [&](int) { ++answers; });
        QVERIFY(alert->isVisible());
        QVERIFY(!alert->findChild<QLabel*>("alertTitle")->isVisible());
        alert->dismiss();
        QVERIFY(!alert || !alert->isVisible());
        QTRY_VERIFY(alert.isNull());
        QCOMPARE(answers, 0);
    }

    // An answer may open a new alert, which is up and showing as soon as the tap returns.
    void answerMayOpenAnotherAlert() {
        QPointer<AlertView> second;
        AlertView::showAlert("分享", {}, {"确定"},
                             [&](int) { second = AlertView::showAlert("分享成功", {}, {"确定"}); });
        tapOn(buttonWithText(window.get(), "确定"));
        QVERIFY(second && second->isVisible());
        QCOMPARE(second->title(), QString("分享成功"));
    }

    // A server's text that looks like markup shows as it stands in an alert's title and message
    // (a push message's alert among them) and in a sheet's title.
    void markupShowsAsItStands() {
        // Title and message both show the markup text literally; showsAsItStands counts each label
        // that does, and two are expected.
        QPointer<AlertView> alert = AlertView::showAlert(Markup::kText, Markup::kText, {"好的"});
        QVERIFY(alert->isVisible());
        int shown = 0;
        for (QLabel* label : alert->findChildren<QLabel*>())
            shown += Markup::showsAsItStands(label);
        QCOMPARE(shown, 2);
        tapOn(alert->button(0));
        QTRY_VERIFY(alert.isNull());
        QPointer<ActionSheet> sheet = ActionSheet::showSheet(Markup::kText, {"微信"}, {});
        auto* title = sheet->findChild<QLabel*>("sheetTitle");
        QVERIFY(Markup::showsAsItStands(title));
    }

    // The sheet appends 取消 after the choices, so with three choices cancel has index 3 and tapping
    // it answers 3; an empty title hides sheetTitle.
    void sheetAnswersChoiceOrCancel_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << "分享到"
                               << "新浪微博" << 0;
        QTest::newRow("last choice") << ""
                                     << "QQ" << 2;
        QTest::newRow("cancel") << "分享到"
                                << "取消" << 3;
    }
    void sheetAnswersChoiceOrCancel() {
        QFETCH(QString, title);
        QFETCH(QString, tap);
        QFETCH(int, expected);
        QList<int> answers;
        QPointer<ActionSheet> sheet = ActionSheet::showSheet(title, {"新浪微博", "微信", "QQ"},
                                                             [&answers](int i) { answers << i; });
        QCOMPARE(sheet->cancelButtonIndex(), 3);
        QCOMPARE(sheet->buttonTitles(), (QStringList{"新浪微博", "微信", "QQ", "取消"}));
        QCOMPARE(sheet->findChild<QLabel*>("sheetTitle")->isVisible(), !title.isEmpty());
        // The cancel button sits at the bottom, the choices above it.
        QPushButton* cancel = sheet->button(3);
        // The bottom of cancel lies inside the window, and the last choice starts above cancel.
        QVERIFY(cancel->mapTo(window.get(), QPoint(0, cancel->height())).y() <= window->height());
        QVERIFY(sheet->button(2)->mapTo(window.get(), QPoint()).y() <
                cancel->mapTo(window.get(), QPoint()).y());

        tapOn(buttonWithText(window.get(), tap));
        QCOMPARE(answers, QList<int>{expected});
        QTRY_VERIFY(sheet.isNull());
        QCOMPARE(beneathTaps, 0);
    }
};

QTEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
