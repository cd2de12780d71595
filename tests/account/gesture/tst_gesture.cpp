/*
 * Qt Test cases for the gesture passcode screen JXViewController in its set and check modes, the
 * settings rows that open it, and the passcode preview. init() gives each test a fresh
 * ScreenFixture showing an Opener, no stored "handPwd" passcode, no recorded result codes and a
 * new LogCapture. Tests present screens over the opener and drive them with draw() and tapOn().
 * draw() and store() hand every path to the capture as a secret first, and cleanup() fails the
 * test when any of them reached the log.
 */
#include "account/JXViewController.h"
#include "account/LoginViewController.h"
#include "account/SetPasswardViewController.h"
#include "account/gesture/JXGestureLockPreviewView.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Switch.h"
#include "platform/views/Tags.h"
#include "support/AccountScreens.h"
#include "support/DrawPath.h"
#include "support/LogCapture.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/Toasts.h"

#include <QLineEdit>
#include <QtTest>

namespace {
// An empty subclass, used only as the screen the gesture screens are presented over.
class Opener : public QXBaseViewController {};
} // namespace

class TestGesture : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // Recreated in each init(); cleanup() checks it against the secrets that draw() and store()
    // handed to it.
    std::unique_ptr<LogCapture> log;
    // A QPointer reads as null once the opener is deleted, instead of dangling.
    QPointer<Opener> opener;
    // Each code the gesture screen passes to its theHulvBtnBlock callback, in order; a finished
    // screen is expected to pass -1 once.
    QList<int> codes;

    QStringList toasts() const { return f->toasts(); }
    // Deletes every toast in the window, so the next toasts() compare sees only messages raised
    // afterwards.
    void clearToasts() { qDeleteAll(Toasts::all(f->window.get())); }
    // A passcode that was never stored or was removed is expected to read as a null QString, which
    // several tests compare against.
    QString stored() { return SecureStore().get("handPwd"); }
    // Each path drawn or stored is a secret the log must never hold.
    void draw(GestureLockView* lock, const QList<int>& path) {
        // The secret is the nodes joined by commas: {0, 1, 2} gives "0,1,2", the form stored()
        // returns. It is registered before drawPath(), so any line the drawing logs is already
        // checked.
        QStringList nodes;
        for (int node : path)
            nodes << QString::number(node);
        log->keepSecret(nodes.join(','));
        drawPath(lock, path);
    }
    bool store(const QString& passcode) {
        // Registered before the write, so a log line caused by storing is caught too.
        log->keepSecret(passcode);
        return SecureStore().set("handPwd", passcode);
    }

    // A gesture screen presented over the opener, its answers recorded.
    JXViewController* present(bool setMode) {
        auto* gesture = new JXViewController;
        gesture->setSetHandPassward(setMode);
        // The callback captures this, so codes collects the screen's answers for the rest of the
        // test.
        gesture->theHulvBtnBlock([this](int code) { codes << code; });
        opener->presentViewController(gesture, false);
        // On timeout this only warns and still returns the screen, so the caller's next checks are
        // the ones that fail.
        if (!QTest::qWaitFor([&] { return gesture->isVisible() && gesture->lockView(); }, 3000))
            qWarning("gesture screen not shown");
        return gesture;
    }

private slots:
    // Registers the account screens once for the whole run, before the first init().
    void initTestCase() { defineAccountScreens(); }

    void init() {
        f = std::make_unique<ScreenFixture>();
        opener = new Opener;
        QVERIFY(f->showWindow(opener));
        // Each test starts with no passcode, so check mode appears only where a test stores one
        // first.
        SecureStore().remove("handPwd");
        codes.clear();
        log = std::make_unique<LogCapture>();
    }
    // Whichever way the screen ran, set or check, the log holds no path.
    void cleanup() {
        // The leaks are read before the capture and fixture are freed and reported only after,
        // because a failing QVERIFY2 returns at once and would skip the teardown.
        const QString leaked = log->leaked();
        log.reset();
        f.reset();
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
    }

    // Set mode: the first path is held, a differing confirmation is refused, an equal one stored.
    void setModeStoresAConfirmedPath_data() {
        QTest::addColumn<QList<QList<int>>>("paths");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("passcode");
        // Each row gives the paths drawn in order, every toast expected after them, and the
        // passcode expected in store; a null passcode means nothing is stored.
        QTest::newRow("twice the same")
            << QList<QList<int>>{{0, 1, 2}, {0, 1, 2}}
            << QStringList{"请设置密码", "请再次输入密码", "设置密码成功"} << "0,1,2";
        // A mismatch keeps the first path, so drawing {0, 1, 2} after {0, 4, 8} confirms it at
        // once.
        QTest::newRow("differing, then the first again")
            << QList<QList<int>>{{0, 1, 2}, {0, 4, 8}, {0, 1, 2}}
            << QStringList{"请设置密码", "请再次输入密码", "输入两次密码不一致", "设置密码成功"}
            << "0,1,2";
        QTest::newRow("differing only")
            << QList<QList<int>>{{0, 1, 2}, {0, 4, 8}}
            << QStringList{"请设置密码", "请再次输入密码", "输入两次密码不一致"} << QString();
    }
    void setModeStoresAConfirmedPath() {
        QFETCH(QList<QList<int>>, paths);
        QFETCH(QStringList, messages);
        QFETCH(QString, passcode);
        QPointer<JXViewController> gesture = present(true);
        QCOMPARE(gesture->titleLB()->text(), QString("设置密码"));
        QVERIFY(!gesture->btnTwoType());
        QVERIFY(!gesture->Btnwangji()->isVisible());
        // Opened for setting, the skip button sits 50 above the bottom.
        QCOMPARE(gesture->theHuLvBtn()->geometry().bottom() + 1, 568 - 50);
        for (const QList<int>& path : paths)
            draw(gesture->lockView(), path);
        QCOMPARE(toasts(), messages);
        QCOMPARE(stored(), passcode);
        // Only the differing-only row leaves the passcode null; the screen must then stay shown
        // and report no code.
        if (passcode.isNull()) {
            QVERIFY(gesture && gesture->isVisible());
            QVERIFY(codes.isEmpty());
        } else {
            // Polls until the screen is deleted, which the QPointer shows as null.
            QTRY_VERIFY(!gesture);
            QCOMPARE(codes, QList<int>{-1});
        }
        // The path drawn is never written to the log.
        for (const QString& line : log->lines())
            QVERIFY2(!line.contains("0,1,2") && !line.contains("0,4,8"), qPrintable(line));
    }

    // Skipping after the first path keeps the stored passcode.
    void skipKeepsTheStoredPasscode() {
        // A passcode stored before set mode opens shows what skipping leaves in place.
        QVERIFY(store("3,4,5"));
        QPointer<JXViewController> gesture = present(true);
        draw(gesture->lockView(), {0, 1, 2});
        // Skipping after one path, before any confirmation, closes the screen with -1 and records
        // "noHandle".
        tapOn(gesture->theHuLvBtn());
        QTRY_VERIFY(!gesture);
        QCOMPARE(codes, QList<int>{-1});
        QCOMPARE(stored(), QString("3,4,5"));
        QCOMPARE(UserDefaults::standard().string("NOHandlePassWord"), QString("noHandle"));
    }

    // An empty stored passcode counts as none.
    void modeFollowsTheStoredPasscode_data() {
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<bool>("check");
        QTest::newRow("none") << QString() << false;
        // An empty string is stored as such and, like no passcode, must still open set mode.
        QTest::newRow("empty") << QString("") << false;
        QTest::newRow("stored") << QString("0,4,8") << true;
    }
    void modeFollowsTheStoredPasscode() {
        QFETCH(QString, passcode);
        QFETCH(bool, check);
        // The null row stores nothing, so only the other two rows write a passcode.
        if (!passcode.isNull())
            QVERIFY(store(passcode));
        JXViewController* gesture = present(false);
        QCOMPARE(gesture->btnTwoType(), check);
        QCOMPARE(gesture->titleLB()->text(), check ? QString("请输入密码") : QString("设置密码"));
        QCOMPARE(gesture->theHuLvBtn()->isVisible(), !check);
        QCOMPARE(gesture->Btnwangji()->isVisible(), check);
    }

    // Check mode: five misses count down and bring the sign-in, whose back button closes it;
    // then five more tries are allowed, and the right path closes the screen.
    void fiveMissesBringTheSignIn() {
        QVERIFY(store("0,4,8"));
        QPointer<JXViewController> gesture = present(false);
        clearToasts();
        // Five wrong paths against "0,4,8" count the remaining tries down from 4 to 0.
        for (int i = 0; i < 5; ++i)
            draw(gesture->lockView(), {0, 1, 2});
        QCOMPARE(toasts(),
                 (QStringList{"输入密码错误,您还有4次输入机会", "输入密码错误,您还有3次输入机会",
                              "输入密码错误,您还有2次输入机会", "输入密码错误,您还有1次输入机会",
                              "输入密码错误,您还有0次输入机会"}));
        // The fifth miss presents the sign-in over the gesture screen itself.
        QPointer<LoginViewController> login =
            qobject_cast<LoginViewController*>(gesture->presentedViewController());
        QVERIFY(login);
        QVERIFY(login->isErrorFive());
        QTRY_VERIFY(login->appearance() == ViewController::Appearance::Appeared);
        tapOn(login->leftBtn());
        QTRY_VERIFY(!login);
        QTRY_VERIFY(gesture->appearance() == ViewController::Appearance::Appeared);
        // Closing the sign-in resets the miss count to 0, so the next miss again reports 4 tries
        // left.
        QCOMPARE(gesture->errorPassWord(), 0);
        clearToasts();
        draw(gesture->lockView(), {0, 1, 2});
        QCOMPARE(toasts(), QStringList{"输入密码错误,您还有4次输入机会"});
        draw(gesture->lockView(), {0, 4, 8});
        QTRY_VERIFY(!gesture);
        QCOMPARE(codes, QList<int>{-1});
    }

    // After five misses a member sign-in removes the passcode and asks for a new one; once it is
    // set, a guest-free home screen follows.
    void signInAfterFiveMissesSetsANewPasscode() {
        QVERIFY(store("0,4,8"));
        QPointer<JXViewController> gesture = present(false);
        for (int i = 0; i < 5; ++i)
            draw(gesture->lockView(), {2, 5, 8});
        auto* login = qobject_cast<LoginViewController*>(gesture->presentedViewController());
        QVERIFY(login);
        QTRY_VERIFY(login->appearance() == ViewController::Appearance::Appeared);
        // The test reaches the sign-in form only through these object names.
        login->findChild<QLineEdit*>("accountField")->setText("jz1001");
        login->findChild<QLineEdit*>("idCardField")->setText("123X");
        tapOn(login->findChild<QWidget*>("loginButton"));
        QPointer<JXViewController> again;
        // The new set-mode screen is presented over the sign-in, not over the first gesture
        // screen.
        QTRY_VERIFY((again = qobject_cast<JXViewController*>(login->presentedViewController())) &&
                    again->appearance() == ViewController::Appearance::Appeared);
        // The passcode is already gone after sign-in, before any new path is drawn.
        QVERIFY(stored().isNull());
        QVERIFY(!again->btnTwoType());
        draw(again->lockView(), {6, 7, 8});
        draw(again->lockView(), {6, 7, 8});
        QCOMPARE(stored(), QString("6,7,8"));
        // Two equal paths store the new passcode and leave the home screen visible in the window.
        QTRY_COMPARE(StandIns::nameOf(f->window->visibleViewController()), Screens::Home);
    }

    // The settings row: enabled at first whatever the stored switch, disabled only by turning the
    // switch off here.
    void settingsRowFollowsTheSwitch() {
        // The switch is stored as off to show that the row opens the screen anyway.
        UserDefaults::standard().set("handPwdOpen", false);
        auto* nav = new NavigationController(opener);
        f->window->setRootViewController(nav);
        auto* settings = new SetPasswardViewController;
        nav->pushViewController(settings, false);
        QTRY_VERIFY(settings->isVisible() && settings->tableview());
        TableView* table = settings->tableview();
        QCOMPARE(table->geometry(), QRect(0, 64, 320, 80));
        auto* sw = table->findChild<Switch*>("gestureSwitch");
        QVERIFY(sw);
        QVERIFY(!sw->isOn());

        // Row 1 of section 0 presents the gesture screen and turns "handPwdOpen" on, though the
        // switch read off.
        tapOn(table->cellForRowAtIndexPath({0, 1}));
        QPointer<JXViewController> gesture;
        QTRY_VERIFY(
            (gesture = qobject_cast<JXViewController*>(settings->presentedViewController())));
        QVERIFY(UserDefaults::standard().boolean("handPwdOpen"));
        QTRY_VERIFY(gesture->appearance() == ViewController::Appearance::Appeared);
        draw(gesture->lockView(), {1, 4, 7});
        draw(gesture->lockView(), {1, 4, 7});
        QTRY_VERIFY(!gesture);
        QCOMPARE(stored(), QString("1,4,7"));
        QTRY_VERIFY(settings->appearance() == ViewController::Appearance::Appeared);

        // Two taps leave the switch off with a passcode stored; both rows then only raise a toast
        // and present nothing.
        tapOn(sw); // on
        tapOn(sw); // off
        QVERIFY(!UserDefaults::standard().boolean("handPwdOpen"));
        clearToasts();
        tapOn(table->cellForRowAtIndexPath({0, 1}));
        tapOn(table->cellForRowAtIndexPath({0, 0}));
        QCOMPARE(toasts(), (QStringList{"请先开启手势密码", "请先开启手势密码"}));
        QVERIFY(!settings->presentedViewController());
    }

    void previewShowsValidNodesOnly_data() {
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<QList<int>>("selected");
        // 9 and -1 are dropped; the valid nodes keep their order.
        QTest::newRow("out of range skipped") << "0,4,8,9,-1" << QList<int>{0, 4, 8};
        QTest::newRow("order kept") << "8,7,6" << QList<int>{8, 7, 6};
        // An empty passcode is expected to select only the button tagged 0.
        QTest::newRow("empty") << "" << QList<int>{0};
    }
    void previewShowsValidNodesOnly() {
        QFETCH(QString, passcode);
        QFETCH(QList<int>, selected);
        JXGestureLockPreviewView preview;
        // Setting "1,2" first shows that a new passcode replaces the earlier selection instead of
        // adding to it.
        preview.setPasscode("1,2");
        preview.setPasscode(passcode);
        QList<int> tags;
        for (Button* b : preview.selectedButtons())
            tags << Tags::tag(b);
        QCOMPARE(tags, selected);
        QCOMPARE(preview.passcode(), passcode);
        // The preview only shows a passcode, so mouse input passes through it.
        QVERIFY(preview.testAttribute(Qt::WA_TransparentForMouseEvents));
    }
};

// Creates the application and runs every private slot of TestGesture, each data row between its
// own init() and cleanup().
QTEST_MAIN(TestGesture)
#include "tst_gesture.moc"
