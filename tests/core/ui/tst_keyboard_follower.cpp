/*
 * Qt Test cases for KeyboardFollower, which moves one view of a screen as keyboard show and hide
 * notifications arrive. follow() registers the screen with a rise and a fall and then sets the bar
 * as the moving view. The rise lifts the rest frame by the keyboard height, and the fall returns
 * to rest and counts in fallen. Notifications carry the keyboard's end frame on a 568-high screen.
 */
#include "core/ui/KeyboardFollower.h"
#include "platform/services/NotificationCenter.h"
#include "platform/views/Keyboard.h"
#include "support/TestEnv.h"

#include <QtTest>
#include <memory>

namespace {
// Places the keyboard's end frame along the bottom, so a height of 216 gives y 352.
void post(const QString& name, double keyboardHeight) {
    NotificationCenter::defaultCenter().post(
        name, {{Keyboard::FrameEndKey, QRectF(0, 568 - keyboardHeight, 320, keyboardHeight)}});
}

// The bar's rest frame, 40 high along the bottom of the 320 x 568 screen.
const QRect kRest(0, 528, 320, 40);
} // namespace

class TestKeyboardFollower : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> screen;
    std::unique_ptr<KeyboardFollower> follower;
    // A QPointer, so the bar reads as null once a test deletes it.
    QPointer<QWidget> bar;
    int fallen = 0;

    // The rise's to() gets the keyboard height K, so 216 moves the bar to y 312. The fall's then()
    // runs once it is back at rest.
    void follow(int ms, int delayMs, bool raise) {
        follower->follow(
            screen.get(),
            {.to = [](double K) { return kRest.translated(0, -int(K)); },
             .ms = ms,
             .delayMs = delayMs,
             .raise = raise},
            {.to = [](double) { return kRest; }, .ms = ms, .then = [this] { ++fallen; }});
        follower->setView(bar);
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        screen = std::make_unique<QWidget>();
        screen->resize(320, 568);
        bar = new QWidget(screen.get());
        bar->setGeometry(kRest);
        new QWidget(screen.get()); // a sibling above the bar
        follower = std::make_unique<KeyboardFollower>();
        fallen = 0;
    }
    void cleanup() {
        screen.reset();
        follower.reset();
        env.reset();
    }

    // At once, animated or after a wait, the bar ends where the screen says: on the keyboard as
    // it rises, back at rest as it falls; raised only when asked.
    void barFollowsTheKeyboard_data() {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("raise");
        QTest::newRow("at once, raised") << 0 << 0 << true;
        QTest::newRow("animated") << 150 << 0 << false;
        QTest::newRow("after a wait") << 0 << 100 << false;
    }
    void barFollowsTheKeyboard() {
        QFETCH(int, ms);
        QFETCH(int, delayMs);
        QFETCH(bool, raise);
        follow(ms, delayMs, raise);
        const QRect onKeyboard = kRest.translated(0, -216);

        post(Keyboard::WillShowNotification, 216);
        // Only with no duration and no delay does the bar move before post returns.
        QCOMPARE(bar->geometry(), ms == 0 && delayMs == 0 ? onKeyboard : kRest);
        QTRY_COMPARE(bar->geometry(), onKeyboard);
        // The bar becomes the last child, in front of its sibling, only when raise is set.
        QCOMPARE(screen->children().last() == bar, raise);

        post(Keyboard::WillHideNotification, 0);
        QTRY_COMPARE(bar->geometry(), kRest);
        QCOMPARE(fallen, 1);
    }

    // A view that is gone moves nowhere, but the fall's own work still runs; the screen's
    // removeObserver ends the following.
    void goneViewAndClosedScreen() {
        follow(0, 0, false);
        delete bar;
        post(Keyboard::WillShowNotification, 216);
        post(Keyboard::WillHideNotification, 0);
        // The fall ran once even with no view to move.
        QCOMPARE(fallen, 1);

        NotificationCenter::defaultCenter().removeObserver(screen.get());
        post(Keyboard::WillHideNotification, 0);
        // After removal, a hide no longer runs the fall.
        QCOMPARE(fallen, 1);
    }
};

QTEST_MAIN(TestKeyboardFollower)
#include "tst_keyboard_follower.moc"
