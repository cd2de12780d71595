/*
 * Qt Test cases for the screen platform: navigation stacks, presenting and dismissing, replacing
 * the window's root, overlays, memory warnings and embedded screens. Each case runs against a
 * fresh TestEnv and Window built in init(). Screens from screen() write to the member log, so each
 * case asserts the exact order of lifecycle events. settle() waits for slides to end and flushes
 * deferred deletions, and QPointer checks use it to tell freed screens from kept ones. cleanup()
 * settles, drops the window, settles again and only then drops the environment.
 */
#include "RecordingScreen.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/services/Dispatch.h"
#include "platform/services/NotificationCenter.h"
#include "support/Slides.h"
#include "support/Tap.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

using Log = QStringList;

namespace {
// A screen whose row (most of it) opens the next such screen and whose back button, at the top
// left, closes it; both slide.
class RowScreen : public ViewController {
public:
    RowScreen() {
        auto* row = new QPushButton(QStringLiteral("row"), this);
        // The row covers x 0..320 and y 80..480, while the back button covers x 10..58 and y
        // 20..64. The two never overlap, so a tap lands on one button only.
        row->setGeometry(0, 80, 320, 400);
        m_back = new QPushButton(QStringLiteral("back"), this);
        m_back->setGeometry(10, 20, 48, 44);
        connect(row, &QPushButton::clicked, this,
                [this] { navigationController()->pushViewController(new RowScreen, true); });
        connect(m_back, &QPushButton::clicked, this,
                [this] { navigationController()->popViewController(true); });
    }
    QAbstractButton* backButton() const override { return m_back; }

private:
    QPushButton* m_back;
};
} // namespace

class TestScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Window> window;
    Log log;

    // Every screen logs into the member log, which lives as long as the test object and so
    // outlives screens freed by cleanup().
    RecordingScreen* screen(const QString& name) { return new RecordingScreen(name, &log); }

    // A shown window whose root is a navigation stack holding the named screens.
    NavigationController* shownStack(const QStringList& names) {
        auto* nav = new NavigationController;
        // The root is set before any push so that each screen is loaded and shown as it is pushed.
        window->setRootViewController(nav);
        window->show();
        for (const QString& n : names)
            nav->pushViewController(screen(n), false);
        // Pushes are not animated, so setup events are already logged here; clearing leaves only
        // what the test itself causes.
        log.clear();
        return nav;
    }

    static void settle() {
        // Waits for any slide to end first, so that nothing still moving is measured or torn down.
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        // Several passes, so that a deferred deletion queued while an earlier one is handled still
        // runs before the caller checks a QPointer.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        window = std::make_unique<Window>();
        log.clear();
    }
    void cleanup() {
        // Finishes slides and pending deletions while the window still exists, and settles again
        // after dropping it. Screens it frees are then deleted before the environment they may use
        // goes away.
        settle();
        window.reset();
        settle();
        env.reset();
    }

    void rootAppearsWhenWindowShows() {
        auto* a = screen("A");
        window->setRootViewController(new NavigationController(a));
        // Setting a root on a hidden window sends no callbacks; they wait for show().
        QVERIFY(log.isEmpty());
        window->show();
        QCOMPARE(log, Log({"A:load", "A:willAppear", "A:didAppear"}));
        QCOMPARE(window->visibleViewController(), a);
        QCOMPARE(a->navigationController(), window->rootViewController());
        QVERIFY(!a->isCovered());
        // A screen held by no stack or window counts as not covered.
        const RecordingScreen outside("outside", &log);
        QVERIFY(!outside.isCovered());
        window->hide();
        window->show();
        // Hiding and showing again repeats the appear and disappear callbacks but does not load
        // again.
        QCOMPARE(log, Log({"A:load", "A:willAppear", "A:didAppear", "A:willDisappear",
                           "A:didDisappear", "A:willAppear", "A:didAppear"}));
    }

    void pushAndPop_data() {
        QTest::addColumn<bool>("animated");
        QTest::newRow("still") << false;
        QTest::newRow("animated") << true;
    }
    void pushAndPop() {
        QFETCH(bool, animated);
        auto* nav = shownStack({"A"});
        ViewController* a = nav->topViewController();
        QPointer<RecordingScreen> b = screen("B");
        nav->pushViewController(b, animated);
        // Events sent as soon as the push starts: the newcomer loads, then the old top is told it
        // will leave, then the newcomer is told it will arrive.
        const Log pushStart{"B:load", "A:willDisappear", "B:willAppear"};
        if (animated) {
            QCOMPARE(log, pushStart);
            QCOMPARE(ActivityMonitor::animations(), 1);
            QVERIFY(a->isVisible()); // both on screen while the slide plays
            QVERIFY(a->isCovered()); // and the one beneath opens nothing more
            QTRY_COMPARE(ActivityMonitor::animations(), 0);
        }
        // Both "did" events come after the slide ends when animated, and at once when still, so
        // both rows end with the same log.
        QCOMPARE(log, pushStart + Log({"A:didDisappear", "B:didAppear"}));
        QCOMPARE(nav->viewControllers(), (QList<ViewController*>{a, b}));
        QVERIFY(a->isCovered());
        QVERIFY(!b->isCovered());
        QVERIFY(!a->isVisible());
        // The pushed screen fills the stack's whole rect once the push is done.
        QCOMPARE(b->geometry(), nav->rect());
        QCOMPARE(window->visibleViewController(), b.data());

        log.clear();
        QCOMPARE(nav->popViewController(animated), b.data());
        // The screen beneath stops being covered as soon as pop is called, before any slide ends.
        QVERIFY(!a->isCovered());
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        // The "will" pair comes first and the "did" pair after, the leaving screen before the
        // arriving one in each pair.
        QCOMPARE(log, Log({"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
        QCOMPARE(nav->viewControllers(), QList<ViewController*>({a}));
        QVERIFY(a->isVisible());
        QCOMPARE(a->pos(), QPoint(0, 0));
        QTRY_VERIFY(b.isNull()); // popped and not taken back: deleted later
    }

    // While a slide plays a tap reaches no screen: a quick second tap on a row opens nothing
    // from the screen sliding in or out. A tap on the back button of the screen coming to the
    // top is kept, and that screen goes back once the slide is over.
    void tapsDuringASlide_data() {
        // depth is how many RowScreens the stack holds before the first tap, and depthAfter is the
        // expected count once all slides end.
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QList<int>>("thenAtMs");
        QTest::addColumn<int>("depthAfter");
        // Depth 1: the first row tap pushes screen 2. The taps at 100 and 200 ms land during that
        // slide and open nothing, so the depth is 2.
        QTest::newRow("row, row, row: one screen opens") << 1 << "row"
                                                         << "row" << QList{100, 200} << 2;
        // The first row tap starts a push to depth 2. A back tap 100 ms in is kept and pops once
        // the slide ends, leaving depth 1.
        QTest::newRow("row, then back: back at once") << 1 << "row"
                                                      << "back" << QList{100} << 1;
        // From depth 3 the first back starts a pop to 2, and the back tapped during that slide
        // pops again to 1.
        QTest::newRow("back, back: two screens close") << 3 << "back"
                                                       << "back" << QList{100} << 1;
        // From depth 2 a back starts the pop to 1; the row tap during that slide is dropped, so
        // the depth stays 1.
        QTest::newRow("back, then row: nothing opens") << 2 << "back"
                                                       << "row" << QList{100} << 1;
    }
    void tapsDuringASlide() {
        QFETCH(int, depth);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QList<int>, thenAtMs);
        QFETCH(int, depthAfter);
        auto* nav = new NavigationController(new RowScreen);
        window->setRootViewController(nav);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (int i = 1; i < depth; ++i)
            nav->pushViewController(new RowScreen, false);
        const auto at = [](const QString& place) {
            // "row" maps to (160, 300), inside the row's 0..320 by 80..480; anything else maps to
            // (30, 40), inside the back button's 10..58 by 20..64.
            return place == "row" ? QPoint(160, 300) : QPoint(30, 40);
        };

        tapAt(window.get(), at(first));
        for (int ms : thenAtMs) {
            // For each delayed tap the slide is paused at that many milliseconds, tapped over, and
            // then resumed.
            const QPointer<QAbstractAnimation> slide = holdSlideAt(nav, ms);
            QVERIFY(slide);
            tapAt(window.get(), at(then));
            if (slide) // a wrong tap may have ended it
                slide->resume();
        }
        QTRY_VERIFY(ActivityMonitor::idle());
        QCOMPARE(nav->viewControllers().size(), depthAfter);
        // A finished slide leaves the top screen at the origin, not part way across.
        QCOMPARE(nav->topViewController()->pos(), QPoint(0, 0));

        // At rest, taps reach the screens again.
        tapAt(window.get(), at("row"));
        QTRY_VERIFY(ActivityMonitor::idle());
        QCOMPARE(nav->viewControllers().size(), depthAfter + 1);
    }

    void popOfRootIsRefused() {
        auto* nav = shownStack({"A"});
        ViewController* a = nav->topViewController();
        QCOMPARE(nav->popViewController(false), nullptr);
        // A stack holding only its root pops nothing, returns an empty list and sends no
        // callbacks.
        QVERIFY(nav->popToRootViewController(false).isEmpty());
        QCOMPARE(nav->viewControllers(), QList<ViewController*>({a}));
        QVERIFY(a->isVisible());
        QVERIFY(log.isEmpty());
    }

    void refusedPushes() {
        auto* nav = shownStack({"A", "B"});
        const auto before = nav->viewControllers();
        // Each of the three pushes is expected to leave the stack as it was and log nothing.
        nav->pushViewController(nav->viewControllers().first(), false); // already held
        nav->pushViewController(new NavigationController, false);       // stacks do not nest
        nav->pushViewController(nullptr, false);
        QCOMPARE(nav->viewControllers(), before);
        QVERIFY(log.isEmpty());
    }

    void popTo_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("popped");
        // With A, B, C, D, index 0 pops everything above A, and the popped list runs from bottom
        // to top.
        QTest::newRow("root") << 0 << QStringList{"B", "C", "D"};
        QTest::newRow("middle") << 1 << QStringList{"C", "D"};
        QTest::newRow("top") << 3 << QStringList{};
        // An index past the end or below zero pops nothing, just like the top's own index.
        QTest::newRow("past the end") << 7 << QStringList{};
        QTest::newRow("negative") << -1 << QStringList{};
    }
    void popTo() {
        QFETCH(int, index);
        QFETCH(QStringList, popped);
        auto* nav = shownStack({"A", "B", "C", "D"});
        const auto all = nav->viewControllers();
        QList<QPointer<ViewController>> refs(all.begin(), all.end());

        QStringList names;
        for (ViewController* vc : nav->popToViewController(index, false))
            names << vc->objectName();
        QCOMPARE(names, popped);
        // Example: index 1 pops C and D, so the stack becomes all.mid(0, 4 - 2), which is A, B.
        QCOMPARE(nav->viewControllers(), all.mid(0, all.size() - popped.size()));
        if (popped.isEmpty()) {
            QVERIFY(log.isEmpty());
        } else {
            // Only the screen leaving the top and the one reaching it are told.
            const QString target = all.at(index)->objectName();
            // Only D, the old top, and the target get callbacks; the screens between them are
            // popped silently.
            QCOMPARE(log, Log({"D:willDisappear", target + ":willAppear", "D:didDisappear",
                               target + ":didAppear"}));
        }
        settle();
        for (int i = 0; i < refs.size(); ++i)
            QCOMPARE(refs.at(i).isNull(), i >= all.size() - popped.size());
    }

    void poppedScreenTakenBackSurvives() {
        auto* nav = shownStack({"A", "B"});
        ViewController* b = nav->popViewController(false);
        QVERIFY(b);
        QPointer<ViewController> ref(b);
        QWidget holder;
        // Giving the popped screen a new parent before events run keeps it from being deleted.
        b->setParent(&holder);
        settle();
        QVERIFY(!ref.isNull());
        QCOMPARE(b->parentWidget(), &holder);
    }

    void setViewControllersReleasesTheRest() {
        auto* nav = shownStack({"A", "B"});
        QPointer<ViewController> a = nav->viewControllers().at(0);
        QPointer<ViewController> b = nav->viewControllers().at(1);
        auto* c = screen("C");
        nav->setViewControllers({a, c}, false);
        // A stays and is not told anything, since it is not on top before or after; only B leaving
        // and C arriving are logged.
        QCOMPARE(log, Log({"C:load", "B:willDisappear", "C:willAppear", "B:didDisappear",
                           "C:didAppear"}));
        QCOMPARE(nav->viewControllers(), (QList<ViewController*>{a, c}));
        settle();
        // A screen left out of the new list is deleted, while one kept in it survives.
        QVERIFY(b.isNull());
        QVERIFY(!a.isNull());
    }

    void presentAndDismiss_data() {
        QTest::addColumn<bool>("animated");
        QTest::newRow("still") << false;
        QTest::newRow("animated") << true;
    }
    void presentAndDismiss() {
        QFETCH(bool, animated);
        auto* root = shownStack({"A"});
        ViewController* a = root->topViewController();
        auto* p = screen("P");
        QPointer<NavigationController> sheet = new NavigationController(p);

        // The completion runs after the presented stack has fully appeared, so "presented" is
        // logged last.
        a->presentViewController(sheet, animated, [this] { log << "presented"; });
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        QCOMPARE(log, Log({"P:load", "A:willDisappear", "P:willAppear", "A:didDisappear",
                           "P:didAppear", "presented"}));
        // The stack beneath stays alive but out of sight and reach.
        QVERIFY(!root->isVisible());
        QVERIFY(p->isVisible());
        // A presentation covers the whole window, not just the presenting stack.
        QCOMPARE(sheet->geometry(), window->rect());
        QCOMPARE(window->visibleViewController(), p);
        QCOMPARE(a->presentedViewController(), sheet.data());
        // The presenting screen reported is the stack that holds A, not A itself.
        QCOMPARE(p->presentingViewController(), root);
        QCOMPARE(p->navigationController(), sheet.data());

        // A stack presented over another has its own pushes.
        auto* q = screen("Q");
        sheet->pushViewController(q, false);
        QCOMPARE(window->visibleViewController(), q);

        log.clear();
        // Dismissing from Q, a screen pushed onto the presented stack, takes the whole sheet away.
        // Only Q, as the visible screen, and A, as the one returning, are told; P hears nothing.
        q->dismissViewController(animated, [this] { log << "dismissed"; });
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        QCOMPARE(log, Log({"Q:willDisappear", "A:willAppear", "Q:didDisappear", "A:didAppear",
                           "dismissed"}));
        QVERIFY(a->isVisible());
        QCOMPARE(a->presentedViewController(), nullptr);
        QCOMPARE(window->visibleViewController(), a);
        // The dismissed stack is deleted later, not during the call.
        QTRY_VERIFY(sheet.isNull());
    }

    void presentOverPresented() {
        auto* root = shownStack({"A"});
        QPointer<RecordingScreen> p = screen("P");
        QPointer<RecordingScreen> q = screen("Q");
        root->presentViewController(p, false);
        p->presentViewController(q, false);
        QCOMPARE(window->visibleViewController(), q.data());
        QVERIFY(!p->isVisible());

        // A second presentation from the same screen is refused; the newcomer is dropped.
        QPointer<RecordingScreen> r = screen("R");
        log.clear();
        root->presentViewController(r, false, [this] { log << "completion"; });
        // The refused presentation does not run its completion either.
        QVERIFY(log.isEmpty());
        settle();
        QVERIFY(r.isNull());

        // Dismissing from the bottom takes the whole chain down.
        root->dismissViewController(false);
        // Only the top screen Q and the revealed A are told, even though both P and Q go.
        QCOMPARE(log, Log({"Q:willDisappear", "A:willAppear", "Q:didDisappear", "A:didAppear"}));
        settle();
        QVERIFY(p.isNull());
        QVERIFY(q.isNull());
    }

    void deletingPresentedShowsWhatIsBeneath() {
        auto* root = shownStack({"A"});
        auto* p = screen("P");
        root->presentViewController(p, false);
        log.clear();
        // Deleting a presented screen directly counts as a dismissal: the screen beneath is shown
        // and told it appears again.
        delete p;
        QVERIFY(root->isVisible());
        QCOMPARE(root->presentedViewController(), nullptr);
        QCOMPARE(log, Log({"A:willAppear", "A:didAppear"}));
    }

    void replacingRootDropsPresented() {
        auto* a = screen("A");
        window->setRootViewController(a);
        window->show();
        QPointer<ViewController> oldRoot = a;
        QPointer<RecordingScreen> p = screen("P");
        QPointer<RecordingScreen> q = screen("Q");
        a->presentViewController(p, false);
        p->presentViewController(q, false);
        log.clear();

        auto* n = screen("N");
        window->setRootViewController(n);
        // N loads between Q's "will" and "did" events, and the old root and its presented chain
        // get no callbacks.
        QCOMPARE(log, Log({"Q:willDisappear", "N:load", "N:willAppear", "Q:didDisappear",
                           "N:didAppear"}));
        QCOMPARE(window->rootViewController(), n);
        QCOMPARE(window->visibleViewController(), n);
        QVERIFY(n->isVisible());
        settle();
        QVERIFY(oldRoot.isNull());
        QVERIFY(p.isNull());
        QVERIFY(q.isNull());
    }

    void presentAsRootLetsGoOfWhatItCovers_data() {
        QTest::addColumn<bool>("animated");
        QTest::newRow("still") << false;
        QTest::newRow("animated") << true;
    }
    // It slides in as any presentation; once it is in place, the screens it covers go and none
    // of them answers a delayed call or a notification any more.
    void presentAsRootLetsGoOfWhatItCovers() {
        QFETCH(bool, animated);
        auto* root = shownStack({"A", "B"});
        // The stack, both of its screens and the screen presented over B are all expected to go
        // once the new root is in place.
        QList<QPointer<ViewController>> covered{root, root->viewControllers().first(),
                                                root->topViewController(), screen("P")};
        root->topViewController()->presentViewController(covered.last(), false);
        // A delay far longer than the test runs; the timer is bound to each screen, so it only
        // checks that the binding is registered, not that it fires.
        constexpr int kLaterMs = 5000;
        for (const QPointer<ViewController>& c : covered) {
            const QString name = c->objectName();
            Dispatch::after(kLaterMs, c, [this, name] { log << name + ":timer"; });
            NotificationCenter::defaultCenter().addObserver(
                c, "ping", [this, name](const QVariantMap&) { log << name + ":ping"; });
        }
        log.clear();

        auto* n = screen("N");
        QPointer<NavigationController> stack = new NavigationController(n);
        // presentAsRoot is called from P, the screen at the top of the chain, and the new stack
        // slides in over it like any presentation.
        covered.last()->presentAsRoot(stack, animated, [this] { log << "presented"; });
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        const Log shown{"N:load",         "P:willDisappear", "N:willAppear",
                        "P:didDisappear", "N:didAppear",     "presented"};
        QCOMPARE(log, shown);
        QCOMPARE(window->rootViewController(), stack.data());
        QCOMPARE(window->visibleViewController(), n);
        QCOMPARE(stack->geometry(), window->rect());
        QVERIFY(n->isVisible());
        // As the window's new root, the stack has no presenting screen.
        QCOMPARE(n->presentingViewController(), nullptr);

        QTRY_VERIFY(ActivityMonitor::idle());
        NotificationCenter::defaultCenter().post("ping");
        settle();
        for (const QPointer<ViewController>& c : covered)
            QVERIFY(c.isNull());
        // The ping posted after everything is freed adds nothing to the log, so no observer
        // outlived its screen.
        QCOMPARE(log, shown);
    }

    void overlaysStayAboveScreens() {
        auto* root = shownStack({"A"});
        auto* added = new QLabel("added");
        window->addOverlay(added);
        added->setGeometry(0, 0, 100, 40);
        added->show();
        // The way other views put themselves over everything: parent to the window, raise.
        auto* raised = new QLabel("raised", window.get());
        raised->setGeometry(0, 20, 100, 40);
        raised->show();
        raised->raise();

        root->presentViewController(screen("P"), false);
        // children() lists child widgets from bottom to top, so indexes give the stacking order.
        const QObjectList order = window->children();
        const auto screenIndex = order.indexOf(root->presentedViewController());
        QVERIFY(screenIndex >= 0);
        // The presented screen, added after the overlay, is still placed beneath it.
        QVERIFY(screenIndex < order.indexOf(added));
        QVERIFY(order.indexOf(added) < order.indexOf(raised));
        // (50, 30) lies in both labels, added at y 0..40 and raised at y 20..60, so the raised
        // label wins. (50, 10) hits only the added one, and (50, 200) falls through to the
        // presented screen.
        QCOMPARE(window->childAt(50, 30), raised);
        QCOMPARE(window->childAt(50, 10), added);
        QCOMPARE(window->childAt(50, 200), root->presentedViewController());
    }

    void memoryWarningReachesVisibleScreens() {
        auto* nav = shownStack({"A", "B"});
        auto* embedded = new RecordingScreen("E", &log, nav->topViewController());
        embedded->show();
        log.clear();
        // A is covered and hidden, so only B and E, the screen embedded in B, hear the warning.
        AppEvents::instance().deliverMemoryWarning();
        // Sorted, because the test does not fix which of the two screens hears the warning first.
        log.sort();
        QCOMPARE(log, Log({"B:memory", "E:memory"}));
    }

    void embeddedScreenFollowsItsHost() {
        auto* nav = shownStack({"A"});
        auto* embedded = new RecordingScreen("E", &log, nav->topViewController());
        embedded->show();
        // An embedded screen goes through load and appear on its own once shown inside a visible
        // host.
        QCOMPARE(log, Log({"E:load", "E:willAppear", "E:didAppear"}));
        log.clear();
        nav->pushViewController(screen("B"), false);
        nav->popViewController(false);
        // Filtered to E's entries: it disappears with its host when B covers it and reappears when
        // B is popped.
        QCOMPARE(log.filter("E:"),
                 Log({"E:willDisappear", "E:didDisappear", "E:willAppear", "E:didAppear"}));
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
