/*
 * Checks the table-screen base classes in two ways. The base cell reports zero height and neither
 * builds subviews nor stores data when initialised. A screen deriving QXTableViewController
 * reloads on a pull-down past the header, and reloads again through the base's load-more on a
 * pull-up past the footer. CountingScreen overrides reloadData only to count calls, so each
 * refresh path shows up as a rise in that count. pull drives the gesture, and waitIdle lets
 * animations finish before counts are read.
 */
#include "core/ui/QXBaseTableViewCell.h"
#include "core/ui/QXBaseView.h"
#include "core/ui/QXTableViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/Window.h"
#include "platform/views/RefreshFooter.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/TableView.h"
#include "support/TestEnv.h"

#include <QtTest>
#include <memory>

namespace {
// A paged list whose loads only count; a subclass that keeps the base's load-more.
class CountingScreen : public QXTableViewController, TableViewDataSource {
public:
    // Number of calls to the overridden reloadData; each test reads it after a gesture to tell
    // which refresh path ran.
    int reloads = 0;
    // Row count returned for every section the table asks about.
    int rows = 30;

    void reloadData() override { ++reloads; }

protected:
    // The base setup runs first. This object then becomes the table's data source and the table is
    // filled once. That fill calls TableView::reloadData, not the overridden one, so reloads is
    // still 0 when the first gesture starts.
    void viewDidLoad() override {
        QXTableViewController::viewDidLoad();
        tableView()->setDataSource(this);
        tableView()->reloadData();
    }
    int numberOfRowsInSection(TableView*, int) override { return rows; }
    // Reuses a queued cell with identifier "c" when the table has one, otherwise makes a new cell
    // with that identifier.
    TableViewCell* cellForRowAtIndexPath(TableView* tv, const IndexPath&) override {
        TableViewCell* cell = tv->dequeueReusableCellWithIdentifier("c");
        return cell ? cell : new TableViewCell("c");
    }
};

// Waits, retrying up to QTRY's timeout, until no animation is running, then drains pending events.
// This lets bounce-back and refresh callbacks land before any count is compared.
void waitIdle() {
    QTRY_COMPARE(ActivityMonitor::animations(), 0);
    QCoreApplication::processEvents();
}

// A finger pulling the content by dy (positive: down), slowly enough that nothing is flung.
void pull(QWidget* w, QPoint from, int dy) {
    // Ten moves of a tenth of dy each, 16 ms apart, then the release 300 ms after the last move.
    // With dy = 2 * kHeight + 20, the finger travels past the refresh control's height twice over
    // plus 20 px.
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(w, from + QPoint(0, dy * i / 10), 16);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(0, dy), 300);
}
} // namespace

class TestTableScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    // Deferred deletes are flushed while the environment still exists, so widgets queued with
    // deleteLater are gone before it is torn down.
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    // No data, a record map and a long repeated string: zero height, unchanged children and
    // unstored data must hold for each of them.
    void baseCellHasNoHeightAndKeepsItsData_data() {
        QTest::addColumn<QVariant>("data");
        QTest::newRow("none") << QVariant();
        QTest::newRow("record") << QVariant(QVariantMap{{"title", "t"}, {"content", "c"}});
        QTest::newRow("text") << QVariant(QString("很长的文字").repeated(40));
    }
    void baseCellHasNoHeightAndKeepsItsData() {
        QFETCH(QVariant, data);
        QCOMPARE(QXBaseTableViewCell::heightWithData(data), 0.0);
        QCOMPARE(QXBaseTableViewCell::height(), 0.0);
        QXBaseTableViewCell cell("id");
        // The content view's child count before and after initWithData must match, and data() must
        // stay null until setData is called.
        const int children = int(cell.contentView()->children().size());
        cell.initWithData(data);
        QCOMPARE(cell.contentView()->children().size(), children);
        QVERIFY(cell.data().isNull());
        cell.setData(data);
        QCOMPARE(cell.data(), data);
        QCOMPARE(cell.reuseIdentifier(), QString("id"));
        QXBaseView view;
        QVERIFY(view.children().isEmpty());
    }

    void pullDownReloadsAndPullUpLoadsMore() {
        Window window;
        auto* screen = new CountingScreen;
        window.setRootViewController(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TableView* table = screen->tableView();
        QVERIFY(table && table->isVisible());
        // Paging starts at 0 and 0. The values set next are checked again at the end to show that
        // load-more leaves them untouched.
        QCOMPARE(screen->pageNo(), 0);
        QCOMPARE(screen->pageSize(), 0);
        screen->setPageNo(3);
        screen->setPageSize(20);

        // Pulls down from 50 px below the top, past the header, which counts as one reload and
        // leaves the header refreshing.
        pull(table, QPoint(160, 50), 2 * RefreshControl::kHeight + 20);
        waitIdle();
        QCOMPARE(screen->reloads, 1);
        QVERIFY(screen->refreshHeader()->isRefreshing());
        // The header stays refreshing until it is ended here; ending it and waiting lets the table
        // settle before the footer pull.
        screen->refreshHeader()->endRefreshing();
        waitIdle();

        // The base's load-more reloads, and leaves the page alone.
        table->setContentOffset(table->maximumContentOffset());
        // From the end of the content, the same distance pulled upward past the footer; this runs
        // load-more, which in the base only reloads.
        pull(table, QPoint(160, 400), -(2 * RefreshControl::kHeight + 20));
        waitIdle();
        QVERIFY(screen->refreshFooter()->isRefreshing());
        QCOMPARE(screen->reloads, 2);
        // A direct call raises the count once more and still leaves pageNo at 3 and pageSize at
        // 20.
        screen->loadMoreData();
        QCOMPARE(screen->reloads, 3);
        QCOMPARE(screen->pageNo(), 3);
        QCOMPARE(screen->pageSize(), 20);
    }

    void tableStaysInsideTheWindow() {
        Window window;
        auto* screen = new CountingScreen;
        window.setRootViewController(screen);
        window.show();
        // The table's rectangle, mapped into window coordinates, must lie wholly inside the
        // window's rect.
        const QRect inWindow(screen->tableView()->mapTo(&window, QPoint(0, 0)),
                             screen->tableView()->size());
        QVERIFY(window.rect().contains(inWindow));
    }
};

QTEST_MAIN(TestTableScreen)
#include "tst_table_screen.moc"
