/*
 * Tests CycleScrollView, an endless carousel of three slots, and RepeatingTimer. make() builds a
 * view that fetches labels from the pages list by index, reads the page count from a callback, and
 * appends every index the current-page callback reports to reported. The tests then move the inner
 * scroll view's content offset the way a finger would, or wait for the timer. They check the
 * current index, the reported indices and which slots are visible. init() builds a fresh TestEnv
 * and clears the reports before each test; cleanup() deletes whatever pages are left.
 */
#include "news/home/carousel/CycleScrollView.h"
#include "platform/services/RepeatingTimer.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

// The endless carousel and its timer, driven through the scroll view's offset as a finger or
// the timer moves it.
class TestCycleScroll : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Guarded pointers, because a page that was placed in a slot goes with its view. Its pointer
    // then reads null, and dropPages does not delete it a second time.
    QList<QPointer<QWidget>> pages;

    void dropPages() {
        for (const QPointer<QWidget>& page : pages)
            delete page.data();
        pages.clear();
    }
    // Every index passed to the current-page callback, in order of calls; init() empties it before
    // each test.
    QList<int> reported;

    // Pages are 320 wide, the same as the view, so one page step is 320 in offset terms: offset 0
    // shows the previous slot, 320 the middle and 640 the next. A duration of 0 builds no timer at
    // all.
    CycleScrollView* make(int count, double duration) {
        auto* view = new CycleScrollView(QRect(0, 0, 320, 205), duration);
        // Labels left from an earlier make are deleted first, so pages holds exactly count labels,
        // at indices 0 to count-1.
        dropPages();
        for (int k = 0; k < count; ++k) {
            auto* page = new QLabel(QString::number(k));
            page->resize(320, 200);
            pages << page;
        }
        view->setFetchContentViewAtIndex(
            [this](int k) -> QWidget* { return pages.value(k).data(); });
        view->setTotalPagesCount([count] { return count; });
        view->setCurrPageBlock([this](int k) { reported << k; });
        view->show();
        return view;
    }
    // The page shown in the middle slot.
    static QString shown(CycleScrollView* view) {
        // A visible label counts as the middle slot's page when its x equals one slot's width;
        // returns an empty string when no such label is found.
        for (auto* label : view->scrollView()->contentView()->findChildren<QLabel*>())
            if (label->isVisible() && label->x() == view->scrollView()->width())
                return label->text();
        return {};
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        reported.clear();
    }
    void cleanup() {
        dropPages(); // the pages in a slot went with their view
    }

    void wrapsInBothDirections_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one page") << 1;
        QTest::newRow("two pages") << 2;
        QTest::newRow("four pages") << 4;
    }
    void wrapsInBothDirections() {
        QFETCH(int, count);
        std::unique_ptr<CycleScrollView> view(make(count, 0));
        ScrollView* scroll = view->scrollView();
        // Offset 0 turns back one page from page 0, which wraps to count-1: 3 with four pages and
        // 0 with one. The view then recentres the offset at 320.
        scroll->setContentOffset(QPoint(0, 0)); // the previous page fully in view
        QCOMPARE(view->currentPageIndex(), count - 1);
        QCOMPARE(reported, QList<int>{count - 1});
        QCOMPARE(scroll->contentOffset(), QPoint(320, 0));
        scroll->setContentOffset(QPoint(640, 0)); // on to the next: back at page 0
        QCOMPARE(view->currentPageIndex(), 0);
        QCOMPARE(reported.last(), 0);
        // Every slot shows something, also when a page fills two of them.
        int filled = 0;
        for (QWidget* child :
             scroll->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            filled += child->isVisible() ? 1 : 0;
        // The previous, current and next slots are all visible, even with one or two pages, where
        // the same page index fills more than one slot.
        QCOMPARE(filled, 3);
    }

    void noPagesOrNoDurationMeansNoTurning() {
        std::unique_ptr<CycleScrollView> none(make(0, 0.05));
        QVERIFY(none->animationTimer());
        // With zero pages the timer object exists but is never scheduled, and no slot holds a
        // view.
        QVERIFY(!none->animationTimer()->isScheduled());
        QVERIFY(none->contentViews().isEmpty());
        std::unique_ptr<CycleScrollView> manual(make(3, 0));
        QVERIFY(!manual->animationTimer());
    }

    void turnsOnePageAtATimeAndPausesWhileDragged() {
        std::unique_ptr<CycleScrollView> view(make(3, 0.15));
        // At 0.15 s a turn goes from page 0 to 1 and then to 2; each QTRY waits up to its default
        // timeout for the next report.
        QTRY_COMPARE(reported.size(), 1);
        QCOMPARE(reported, QList<int>{1});
        QTRY_COMPARE(reported.size(), 2);
        QCOMPARE(reported, (QList<int>{1, 2}));
        view->scrollViewWillBeginDragging(view->scrollView());
        const int before = int(reported.size());
        // 450 ms is three timer periods, and no turn may be reported while the drag is in
        // progress.
        QTest::qWait(450);
        QCOMPARE(int(reported.size()), before);
        view->scrollViewDidEndDragging(view->scrollView(), false);
        QTRY_COMPARE(int(reported.size()), before + 1);
        // The first turn after the drag ends wraps from page 2 back to 0.
        QCOMPARE(reported.last(), 0);
    }

    // A later count smaller than the index starts over at page 0; a count of 0 stops the timer.
    void fewerPagesResetTheIndexAndNoneStopTheTimer() {
        // A 10 s period keeps the timer from firing during the test, so only its scheduled state
        // is checked.
        std::unique_ptr<CycleScrollView> view(make(4, 10));
        view->scrollView()->setContentOffset(QPoint(0, 0));
        QCOMPARE(view->currentPageIndex(), 3);
        // Index 3 is not below the new count of 2, so the index resets to 0 and the middle slot
        // shows the label "0".
        view->setTotalPagesCount([] { return 2; });
        QCOMPARE(view->currentPageIndex(), 0);
        QCOMPARE(shown(view.get()), QString("0"));
        QVERIFY(view->animationTimer()->isScheduled());
        view->setTotalPagesCount([] { return 0; });
        QVERIFY(!view->animationTimer()->isScheduled());
        QVERIFY(view->contentViews().isEmpty());
    }

    void timerControlsDoNothingOnceInvalidated() {
        int fired = 0;
        // A 10 ms period, so two fires come well within QTRY's default wait.
        RepeatingTimer timer(0.01, [&fired] { ++fired; });
        QTRY_VERIFY(fired >= 2); // repeats
        timer.pauseTimer();
        const int paused = fired;
        QTest::qWait(60);
        QCOMPARE(fired, paused);
        // After invalidate, resumeTimer has no effect: the count stays at its paused value and the
        // timer reports itself as not scheduled.
        timer.invalidate();
        timer.resumeTimer();
        QTest::qWait(60);
        QCOMPARE(fired, paused);
        QVERIFY(!timer.isScheduled());
    }
};

QTEST_MAIN(TestCycleScroll)
#include "tst_cycle_scroll.moc"
