/*
 * Checks a nine-node gesture lock view against the delegate calls it makes. init puts a fresh 320
 * by 568 view into a new host with a Recorder as its delegate, so each test starts from an
 * untouched view. nodesFillTheInsets checks the node grid against the content insets.
 * pathsGivePasscodes draws table-driven finger paths, compares the whole recorded call list, then
 * checks that the view has deselected everything.
 */
#include "platform/views/Button.h"
#include "platform/views/GestureLockView.h"
#include "platform/views/Tags.h"
#include "support/DrawPath.h"
#include "support/ViewHost.h"

#include <QtTest>

namespace {
// Flattens each delegate call into one string so a whole gesture compares as a single list; only
// the end call keeps its passcode.
class Recorder : public GestureLockViewDelegate {
public:
    QStringList events;
    void gestureLockViewDidBeginWithPasscode(GestureLockView*, const QString&) override {
        events << "begin";
    }
    void gestureLockViewDidEndWithPasscode(GestureLockView*, const QString& passcode) override {
        events << "end:" + passcode;
    }
    void gestureLockViewDidCancelWithPasscode(GestureLockView*, const QString&) override {
        events << "cancel";
    }
};
} // namespace

class TestGestureLockView : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewHost> window;
    GestureLockView* view = nullptr;
    // One Recorder serves every test, so init clears its events before each one.
    Recorder recorder;

private slots:
    void init() {
        window = std::make_unique<ViewHost>();
        view = new GestureLockView(window.get());
        view->setGeometry(0, 0, 320, 568);
        // Leaves a content area from x 20 to 300 and y 150 to 468, 280 by 318, which is what the
        // corner checks below expect.
        view->setContentInsets(QMargins(20, 150, 20, 100));
        view->setDelegate(&recorder);
        recorder.events.clear();
        QVERIFY(window->showExposed());
    }
    void cleanup() { window.reset(); }

    // Nine 60 x 60 nodes tagged row by row, corners on the content insets.
    void nodesFillTheInsets() {
        const QList<Button*> nodes = view->buttons();
        QCOMPARE(nodes.size(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(Tags::tag(nodes[i]), i);
            QCOMPARE(nodes[i]->size(), QSize(60, 60));
        }
        QCOMPARE(nodes[0]->geometry().topLeft(), QPoint(20, 150));
        // QRect's bottomRight is inclusive, hence the added point.
        QCOMPARE(nodes[8]->geometry().bottomRight() + QPoint(1, 1), QPoint(300, 468));
        QVERIFY(nodes[0]->geometry().right() < nodes[1]->geometry().left());
        QVERIFY(nodes[0]->geometry().bottom() < nodes[3]->geometry().top());
    }

    void pathsGivePasscodes_data() {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("row") << QList<int>{0, 1, 2} << QStringList{"begin", "end:0,1,2"};
        // The straight line from 0 to 8 crosses node 4, so it joins the passcode in between.
        QTest::newRow("diagonal passes the centre")
            << QList<int>{0, 8} << QStringList{"begin", "end:0,4,8"};
        // Node 2 is already selected when the path returns to it, so the second pass adds nothing.
        QTest::newRow("a node passed again counts once")
            << QList<int>{2, 5, 2, 1} << QStringList{"begin", "end:2,5,1"};
        QTest::newRow("one node") << QList<int>{7} << QStringList{"begin", "end:7"};
        // With no node touched the gesture still begins but ends in a cancel instead of an end.
        QTest::newRow("no node") << QList<int>{} << QStringList{"begin", "cancel"};
    }
    void pathsGivePasscodes() {
        QFETCH(QList<int>, path);
        QFETCH(QStringList, events);
        drawPath(view, path);
        QCOMPARE(recorder.events, events);
        // The view clears itself after each path.
        QVERIFY(view->selectedButtons().isEmpty());
        for (Button* node : view->buttons())
            QVERIFY(!node->isSelected());
    }
};

QTEST_MAIN(TestGestureLockView)
#include "tst_gesture_lock_view.moc"
