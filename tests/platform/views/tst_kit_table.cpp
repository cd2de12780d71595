/*
 * Exercises a cell-reusing TableView. Model acts as both data source and delegate, keeps each
 * answer in a replaceable std::function and counts every request and scroll callback; TextCell
 * counts its constructions and reuses in static counters. init resets the model and counters and
 * puts a fresh 320 by 480 table at y 44 in a new host. Each test then calls build, which wires the
 * model in and reloads, before reading layout, cells and scroll state. Drags go through the
 * slowDrag and drag helpers, and waitIdle waits for ActivityMonitor to report no running animation
 * before the effects of a release are checked.
 */
#include "platform/screens/AppEvents.h"
#include "platform/views/RefreshFooter.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/TableView.h"
#include "support/Gestures.h"
#include "support/ViewHost.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

namespace {

// A cell with a label and a button in its content view; the button lets tests tell a tap on a row
// apart from a tap on a control inside it.
class TextCell : public TableViewCell {
public:
    explicit TextCell(const QString& id) : TableViewCell(id), label(new QLabel(contentView())) {
        ++created;
        label->setGeometry(10, 0, 200, 20);
        button = new QPushButton(QStringLiteral("删除"), contentView());
        button->setGeometry(250, 2, 60, 20);
    }
    void prepareForReuse() override { ++reused; }
    QLabel* label;
    QPushButton* button;
    // Shared by every cell and never reset by the table, so init sets both back to zero.
    static inline int created = 0;
    static inline int reused = 0;
};

// A table's data source and delegate with every answer adjustable, recording what it is asked.
class Model : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per section giving its row count; the default is a single section of 1000 rows.
    std::vector<int> rows{1000};
    std::function<qreal(IndexPath)> rowHeight = [](IndexPath) { return 44.0; };
    // sectionsHeadersAndHeights expects no header widget at all for a section whose height is 0.
    std::function<qreal(int)> headerHeight = [](int) { return 0.0; };
    std::function<QString(IndexPath)> identifier = [](IndexPath) { return QStringLiteral("cell"); };
    std::function<QString(IndexPath)> text = [](IndexPath ip) {
        return QStringLiteral("%1-%2").arg(ip.section).arg(ip.row);
    };
    // Counts how often each index path was configured; its size is the number of distinct rows
    // ever given a cell.
    std::map<IndexPath, int> asked;
    QList<IndexPath> selected;
    int buttonClicks = 0;
    int didScroll = 0, willBegin = 0, didEndDragging = 0, didEndDecelerating = 0;
    // One entry per ended drag, holding whether the table said it would keep moving.
    QList<bool> willDecelerate;

    int numberOfSections(TableView*) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView*, int section) override { return rows[size_t(section)]; }
    // A dequeued cell is reused as it is; only a newly built cell gets the button connection, so
    // each cell carries it once and a click counts once however often the cell is reused.
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& ip) override {
        ++asked[ip];
        const QString id = identifier(ip);
        auto* cell = static_cast<TextCell*>(table->dequeueReusableCellWithIdentifier(id));
        if (cell) {
            // A reused cell always comes back under the identifier it was asked for.
            if (cell->reuseIdentifier() != id)
                qFatal("dequeued a cell of another kind");
        } else {
            cell = new TextCell(id);
            QObject::connect(cell->button, &QPushButton::clicked, [this] { ++buttonClicks; });
        }
        cell->label->setText(text(ip));
        return cell;
    }
    qreal heightForRowAtIndexPath(TableView*, const IndexPath& ip) override {
        return rowHeight(ip);
    }
    qreal heightForHeaderInSection(TableView*, int section) override {
        return headerHeight(section);
    }
    QWidget* viewForHeaderInSection(TableView*, int section) override {
        auto* header = new QLabel(QStringLiteral("header %1").arg(section));
        header->setObjectName(QStringLiteral("header-%1").arg(section));
        return header;
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& ip) override { selected << ip; }
    void scrollViewDidScroll(ScrollView*) override { ++didScroll; }
    void scrollViewWillBeginDragging(ScrollView*) override { ++willBegin; }
    void scrollViewDidEndDragging(ScrollView*, bool decelerate) override {
        ++didEndDragging;
        willDecelerate << decelerate;
    }
    void scrollViewDidEndDecelerating(ScrollView*) override { ++didEndDecelerating; }
};

// A missing cell gives an empty string, so a text comparison fails instead of dereferencing null.
QString textOf(TableViewCell* cell) {
    return cell ? static_cast<TextCell*>(cell)->label->text() : QString();
}

} // namespace

class TestKitTable : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewHost> window;
    TableView* table = nullptr;
    Model model;

    void build() {
        table->setDataSource(&model);
        table->setDelegate(&model);
        table->reloadData();
    }
    // QTRY_COMPARE keeps processing events until the count reaches zero or the default timeout
    // runs out.
    void waitIdle() { QTRY_COMPARE(ActivityMonitor::animations(), 0); }

private slots:
    void init() {
        // Replaces every field, lambdas included, because the one Model member outlives each test.
        model = Model();
        TextCell::created = TextCell::reused = 0;
        window = std::make_unique<ViewHost>();
        table = new TableView(window.get());
        table->setGeometry(0, 44, 320, 480);
        QVERIFY(window->showExposed());
    }
    void cleanup() { window.reset(); }

    void onlyVisibleRowsHaveCells() {
        build();
        // 480 points of 44-point rows: rows 0 to 10 are in view.
        QCOMPARE(table->indexPathsForVisibleRows().size(), 11);
        QCOMPARE(table->indexPathsForVisibleRows().last(), (IndexPath{0, 10}));
        // 1000 rows of 44 points make 44000.
        QCOMPARE(table->contentSize(), QSize(320, 44000));
        // One cell for each row in view and none built ahead.
        QCOMPARE(TextCell::created, 11);

        // 22000 / 44 puts row 500 at the top edge.
        table->setContentOffset({0, 22000});
        QCOMPARE(table->indexPathsForVisibleRows().first(), (IndexPath{0, 500}));
        QVERIFY(!table->cellForRowAtIndexPath({0, 0}));
        TableViewCell* cell = table->cellForRowAtIndexPath({0, 503});
        QVERIFY(cell);
        QCOMPARE(textOf(cell), QString("0-503"));
        QCOMPARE(cell->geometry(), table->rectForRowAtIndexPath({0, 503}));
        // Row 503 starts at 503 * 44 = 22132, which is 132 = 3 * 44 below the 22000 offset.
        QCOMPARE(cell->mapTo(table, QPoint(0, 0)), QPoint(0, 3 * 44));
        // Scrolling through a thousand rows in steps builds no more than a screenful and one.
        for (int y = 0; y <= 43520; y += 37)
            table->setContentOffset({0, y});
        // A 480-point view can show parts of at most 12 rows of 44 points at once.
        QVERIFY2(TextCell::created <= 12, qPrintable(QString::number(TextCell::created)));
        QVERIFY(TextCell::reused > 900);
        // The last offset, 43520, is the maximum (44000 - 480) and shows rows up to 999, so every
        // row was configured at least once.
        QCOMPARE(model.asked.size(), size_t(1000));
    }

    void reuseKeepsCellsApartByIdentifier() {
        model.identifier = [](IndexPath ip) {
            return ip.row % 3 == 0 ? QStringLiteral("wide") : QStringLiteral("plain");
        };
        build();
        for (int y = 0; y <= 5000; y += 50)
            table->setContentOffset({0, y}); // the data source checks every dequeued cell
        for (TableViewCell* cell : table->visibleCells()) {
            // Every visible cell belongs to a row, so the optional is dereferenced unchecked.
            const IndexPath ip = *table->indexPathForCell(cell);
            QCOMPARE(cell->reuseIdentifier(), model.identifier(ip));
            QCOMPARE(textOf(cell), model.text(ip));
        }
    }

    void sectionsHeadersAndHeights() {
        model.rows = {2, 0, 3};
        model.rowHeight = [](IndexPath ip) { return 40.0 + 10 * ip.row; };
        model.headerHeight = [](int s) { return s == 2 ? 0.0 : 30.0 - 10 * s; };
        auto* top = new QWidget;
        top->resize(1, 100);
        auto* bottom = new QWidget;
        bottom->resize(1, 50);
        table->setTableHeaderView(top);
        table->setTableFooterView(bottom);
        build();
        // header 100 | s0 header 30, rows 40 + 50 | s1 header 20 | s2 rows 40 + 50 + 60 | footer 50
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}), QRect(0, 130, 320, 40));
        QCOMPARE(table->rectForRowAtIndexPath({0, 1}), QRect(0, 170, 320, 50));
        QCOMPARE(table->rectForRowAtIndexPath({2, 0}), QRect(0, 240, 320, 40));
        QCOMPARE(table->rectForRowAtIndexPath({2, 2}), QRect(0, 330, 320, 60));
        // Section 1 has no rows, so any row in it has a null rect.
        QVERIFY(table->rectForRowAtIndexPath({1, 0}).isNull());
        // 100 + 30 + 90 + 20 + 150 + 50 = 440.
        QCOMPARE(table->contentSize().height(), 440);
        QCOMPARE(bottom->geometry(), QRect(0, 390, 320, 50));
        QCOMPARE(top->geometry(), QRect(0, 0, 320, 100));

        auto* h0 = table->findChild<QWidget*>("header-0");
        auto* h1 = table->findChild<QWidget*>("header-1");
        QVERIFY(h0 && h1);
        QCOMPARE(h0->geometry(), QRect(0, 100, 320, 30));
        // Section 1's header follows section 0's rows: 100 + 30 + 90 = 220.
        QCOMPARE(h1->geometry(), QRect(0, 220, 320, 20));
        QVERIFY(!table->findChild<QWidget*>("header-2"));
        // y 175 falls inside row {0, 1}, which runs from 170 to 220.
        QCOMPARE(table->indexPathForRowAtPoint({5, 175}), (std::optional<IndexPath>{{0, 1}}));
        QCOMPARE(table->indexPathForRowAtPoint({5, 225}), std::nullopt); // on a header

        // The table header grows: everything below moves with it.
        top->resize(1, 160);
        // 160 for the header plus 30 for the section 0 header.
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}), QRect(0, 190, 320, 40));
        QCOMPARE(table->cellForRowAtIndexPath({0, 0})->y(), 190);
        // Removing it keeps the view alive for its owner.
        table->setTableHeaderView(nullptr);
        QVERIFY(!top->isVisible());
        // Only the 30-point section header remains above the first row.
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}), QRect(0, 30, 320, 40));
    }

    // A plain widget set as the footer only ends the list: dragged up as far as a finger goes,
    // a short list stays put and a long one stops with its last row at the bottom edge.
    void plainFooterEndsTheList_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("two rows") << 2;
        QTest::newRow("a screen and a half") << 16;
    }
    void plainFooterEndsTheList() {
        QFETCH(int, rows);
        model.rows = {rows};
        // With bounces off, a drag stops at the content edges.
        table->setBounces(false);
        table->setTableFooterView(new QWidget);
        build();
        for (int i = 0; i < 3; ++i)
            slowDrag(table, QPoint(160, 450), QPoint(160, 50));
        TableViewCell* last = table->cellForRowAtIndexPath({0, rows - 1});
        QVERIFY(last && last->isVisible());
        const int lastBottom = last->mapTo(table, QPoint(0, last->height())).y();
        // Two rows end at 88; sixteen rows make 704 points, so the table stops at offset 224 with
        // the last row at 480.
        QCOMPARE(lastBottom, std::min(rows * 44, table->height()));
        // Row 0 keeps a cell only while the whole list fits: 88 <= 480 does, but at offset 224 row
        // 0 (0 to 44) is out of view.
        QCOMPARE(table->cellForRowAtIndexPath({0, 0}) != nullptr, rows * 44 <= table->height());
    }

    void reloadOfOneRow() {
        build();
        const auto before = model.asked;
        // QPointer turns null if the cell is deleted, so the identity check below catches a row
        // rebuilt rather than moved.
        QPointer<TableViewCell> other = table->cellForRowAtIndexPath({0, 4});
        // Any row reconfigured other than 3 would now read "stale", which the check on row 4
        // relies on.
        model.text = [](IndexPath ip) {
            return ip.row == 3 ? QStringLiteral("changed") : QStringLiteral("stale");
        };
        model.rowHeight = [](IndexPath ip) { return ip.row == 3 ? 80.0 : 44.0; };
        // Row 5000 and section 7 do not exist and are skipped, leaving only row 3 to be asked
        // again.
        table->reloadRowsAtIndexPaths({{0, 3}, {0, 5000}, {7, 0}});
        const IndexPath three{0, 3}, four{0, 4};
        QCOMPARE(model.asked[three], before.at(three) + 1);
        QCOMPARE(model.asked[four], before.at(four));
        QCOMPARE(textOf(table->cellForRowAtIndexPath({0, 3})), QString("changed"));
        QCOMPARE(table->cellForRowAtIndexPath({0, 3})->height(), 80);
        // The rows below move down, keeping their cells.
        QCOMPARE(table->cellForRowAtIndexPath({0, 4}), other.data());
        // Three 44-point rows and then the new 80-point row: 132 + 80 = 212.
        QCOMPARE(other->y(), 3 * 44 + 80);
        // The old text shows row 4 moved without being configured again.
        QCOMPARE(textOf(other), QString("0-4"));

        // Only rows that do not exist: nothing is asked.
        const auto now = model.asked;
        table->reloadRowsAtIndexPaths({{0, 1000}, {-1, 0}});
        QCOMPARE(model.asked, now);
    }

    void tapSelectsRowButNotThroughAButton() {
        build();
        TableViewCell* cell = table->cellForRowAtIndexPath({0, 2});
        // x 100 is left of the button, which starts at 250.
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(model.selected, QList<IndexPath>{(IndexPath{0, 2})});
        QCOMPARE(table->indexPathForSelectedRow(), (std::optional<IndexPath>{{0, 2}}));
        QVERIFY(cell->isSelected());

        // A tap on the row's button is the button's.
        auto* button = static_cast<TextCell*>(table->cellForRowAtIndexPath({0, 5}))->button;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(model.buttonClicks, 1);
        // The button click added no selection.
        QCOMPARE(model.selected.size(), 1);

        table->deselectRowAtIndexPath({0, 2});
        QVERIFY(!cell->isSelected());
        QVERIFY(!table->indexPathForSelectedRow());
    }

    void dragScrollsLikeAFinger() {
        build();
        TableViewCell* cell = table->cellForRowAtIndexPath({0, 8});
        // Drag from a cell upwards by 300 points and rest before lifting: no fling.
        slowDrag(cell, QPoint(100, 20), QPoint(100, -280));
        // A rested drag moves the content exactly as far as the finger, 300 points.
        QCOMPARE(table->contentOffset(), QPoint(0, 300));
        QCOMPARE(model.willBegin, 1);
        QCOMPARE(model.willDecelerate, QList<bool>{false});
        QVERIFY(model.didScroll > 5);
        // A drag that began on a cell does not select its row.
        QVERIFY(model.selected.isEmpty());
        QVERIFY(!table->isDragging());

        // A drag that starts on a button scrolls and does not click it.
        auto* button = static_cast<TextCell*>(table->cellForRowAtIndexPath({0, 12}))->button;
        slowDrag(button, QPoint(30, 10), QPoint(30, 110));
        // Dragging down by 100 takes the offset from 300 back to 200.
        QCOMPARE(table->contentOffset(), QPoint(0, 200));
        QCOMPARE(model.buttonClicks, 0);
        // The button was not left pressed when the table took over the touch.
        QVERIFY(!button->isDown());

        // A fling keeps going after the finger lifts, then comes to rest.
        drag(table, QPoint(160, 400), QPoint(160, 100), 6, 10);
        QCOMPARE(model.willDecelerate.last(), true);
        QVERIFY(table->isDecelerating());
        QTRY_COMPARE(model.didEndDecelerating, 1);
        // The content went on past the 300 points the finger covered before coming to rest.
        QVERIFY(table->contentOffset().y() > 600);
        // Once deceleration has ended no animation is left running.
        QCOMPARE(ActivityMonitor::animations(), 0);
    }

    void pullingPastTheEdgesBouncesBack() {
        // 30 rows make 1320 points, so only the top edge is in reach here.
        model.rows = {30};
        build();
        QSignalSpy ended(table, &ScrollView::didEndDecelerating);
        QTest::mousePress(table, Qt::LeftButton, {}, QPoint(160, 100));
        QTest::mouseMove(table, QPoint(160, 150), 16);
        QTest::mouseMove(table, QPoint(160, 200), 16);
        QCOMPARE(table->contentOffset(), QPoint(0, -50)); // half the finger's way past the top
        // Even after a 300 ms rest the release reports that the table will decelerate, because the
        // content has to move back to the edge.
        QTest::mouseRelease(table, Qt::LeftButton, {}, QPoint(160, 200), 300);
        QCOMPARE(model.willDecelerate, QList<bool>{true});
        QTRY_COMPARE(table->contentOffset(), QPoint(0, 0));
        // Settling back from an overpull ends with one deceleration signal.
        QTRY_COMPARE(ended.size(), 1);

        // Without bouncing the content stops at the edge.
        table->setBounces(false);
        slowDrag(table, QPoint(160, 100), QPoint(160, 300));
        QCOMPARE(table->contentOffset(), QPoint(0, 0));
    }

    void scrollingCanBeSwitchedOff() {
        build();
        table->setScrollEnabled(false);
        slowDrag(table, QPoint(160, 400), QPoint(160, 100));
        QCOMPARE(table->contentOffset(), QPoint(0, 0));
        // With scrolling off, a drag does not even announce that dragging began.
        QCOMPARE(model.willBegin, 0);
        QWheelEvent wheel(QPointF(160, 200), table->mapToGlobal(QPointF(160, 200)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table, &wheel);
        QCOMPARE(table->contentOffset(), QPoint(0, 0));
    }

    void wheelScrollsWithinTheContent() {
        model.rows = {12}; // 528 points in a 480-point view
        // The maximum offset is 528 - 480 = 48.
        build();
        auto wheel = [this](int delta) {
            QWheelEvent e(QPointF(160, 200), table->mapToGlobal(QPointF(160, 200)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(table, &e);
        };
        wheel(-60);
        // A wheel delta of -60 scrolls 30 points, half its size.
        QCOMPARE(table->contentOffset(), QPoint(0, 30));
        wheel(-240);
        // 240 more would be 120 points but stops at the 48-point maximum; the wheel never
        // overscrolls.
        QCOMPARE(table->contentOffset(), QPoint(0, 48));
        wheel(240);
        QCOMPARE(table->contentOffset(), QPoint(0, 0));
    }

    void refreshHeader_data() {
        QTest::addColumn<int>("pull");
        QTest::addColumn<bool>("fires");
        // Past the edge the content moves half the finger's way; the header is 54 high.
        QTest::newRow("past the header") << 2 * RefreshControl::kHeight + 20 << true;
        // The threshold is inclusive: 108 points of finger move the content exactly 54.
        QTest::newRow("exactly the header") << 2 * RefreshControl::kHeight << true;
        QTest::newRow("short of it") << 2 * RefreshControl::kHeight - 20 << false;
    }
    void refreshHeader() {
        QFETCH(int, pull);
        QFETCH(bool, fires);
        model.rows = {5};
        build();
        int actions = 0;
        // The closure counts how many times the header fires its action.
        auto* header = new RefreshHeader(table, [&] { ++actions; });
        // Before any pull the header shows its idle prompt.
        QCOMPARE(header->text(), QString("下拉可以刷新了"));

        QTest::mousePress(table, Qt::LeftButton, {}, QPoint(160, 50));
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(table, QPoint(160, 50 + pull * i / 10), 16);
        // The prompt switches once the content has been pulled down by the header's full height.
        QCOMPARE(header->text(), fires ? QString("松开马上刷新了") : QString("下拉可以刷新了"));
        QVERIFY(header->isVisible());
        // The header hangs right above the content: after a 128-point pull the offset is -64, so
        // its bottom edge is at 64.
        QCOMPARE(header->geometry().bottom() + 1, -table->contentOffset().y());
        // The 300 ms rest keeps the release from counting as a fling.
        QTest::mouseRelease(table, Qt::LeftButton, {}, QPoint(160, 50 + pull), 300);
        waitIdle();
        // Lets a deferred call of the action run before it is counted.
        QCoreApplication::processEvents();
        QCOMPARE(actions, fires ? 1 : 0);
        QCOMPARE(header->isRefreshing(), fires);
        // While refreshing the header stays in view.
        QCOMPARE(table->contentOffset().y(), fires ? -RefreshControl::kHeight : 0);
        if (!fires)
            return;
        // While refreshing, the header shows its loading text.
        QCOMPARE(header->text(), QString("正在加载中"));
        // Pulling again while it runs starts nothing more.
        slowDrag(table, QPoint(160, 50), QPoint(160, 250));
        waitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(actions, 1);

        header->endRefreshing();
        QCOMPARE(header->text(), QString("下拉可以刷新了"));
        QTRY_COMPARE(table->contentOffset(), QPoint(0, 0));
        // No extra inset remains once refreshing ends.
        QCOMPARE(table->contentInset(), QMargins());
    }

    void refreshHeaderBeginsWhenAsked() {
        build();
        int actions = 0;
        auto* header = new RefreshHeader(table, [&] { ++actions; });
        // Starting a refresh from code runs the action and opens the header just as a pull does.
        header->beginRefreshing();
        QTRY_COMPARE(actions, 1);
        QTRY_COMPARE(table->contentOffset(), QPoint(0, -RefreshControl::kHeight));
        header->endRefreshing();
        header->endRefreshing(); // twice is harmless
        QTRY_COMPARE(table->contentOffset(), QPoint(0, 0));
        QCOMPARE(table->contentInset(), QMargins());
    }

    void refreshFooter_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pull");
        QTest::addColumn<bool>("fires");
        QTest::newRow("long list, past the footer")
            << 30 << 2 * RefreshControl::kHeight + 20 << true;
        QTest::newRow("long list, short of it") << 30 << 2 * RefreshControl::kHeight - 20 << false;
        QTest::newRow("short list, past the footer")
            << 3 << 2 * RefreshControl::kHeight + 20 << true;
    }
    void refreshFooter() {
        QFETCH(int, rows);
        QFETCH(int, pull);
        QFETCH(bool, fires);
        model.rows = {rows};
        build();
        int actions = 0;
        auto* footer = new RefreshFooter(table, [&] { ++actions; });
        // For 30 rows the maximum offset is 1320 - 480 = 840; for 3 rows the list fits and it
        // stays at the top.
        const QPoint bottom = table->maximumContentOffset();
        table->setContentOffset(bottom);
        // The footer waits just below the bottom edge: 1320 - 840 = 480 for the long list, and 480
        // - 0 = 480 for the short one.
        QCOMPARE(footer->y(), std::max(rows * 44, table->height()) - bottom.y());

        slowDrag(table, QPoint(160, 400), QPoint(160, 400 - pull));
        waitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(actions, fires ? 1 : 0);
        QCOMPARE(footer->isRefreshing(), fires);
        if (!fires) {
            // A pull short of the threshold settles back to the old bottom.
            QCOMPARE(table->contentOffset(), bottom);
            return;
        }
        // The footer rests in view below the old end until the page is shown.
        QCOMPARE(table->contentOffset(), table->maximumContentOffset());
        QVERIFY(table->rect().contains(footer->geometry()));
        model.rows = {rows + 10}; // the next page arrives
        table->reloadData();
        // Ending after the reload lets the new rows take the footer's place.
        footer->endRefreshing();
        waitIdle();
        QCOMPARE(table->contentInset(), QMargins());
        // The offset stays within the range of the larger content.
        QVERIFY(table->contentOffset().y() <= table->maximumContentOffset().y());
        QCOMPARE(table->numberOfRowsInSection(0), rows + 10);
    }

    void hiddenFooterDoesNothing() {
        model.rows = {30};
        build();
        int actions = 0;
        auto* footer = new RefreshFooter(table, [&] { ++actions; });
        // A hidden footer must not fire however far it is pulled.
        footer->setHidden(true);
        table->setContentOffset(table->maximumContentOffset());
        slowDrag(table, QPoint(160, 400), QPoint(160, 200));
        waitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(actions, 0);
        QVERIFY(!footer->isRefreshing());
    }

    // A reply that ends a refresh after its table has gone: a header its owner kept touches no
    // table and is done refreshing; one left to the table went with it.
    void lateEndAfterTableIsGoneIsHarmless() {
        model.rows = {30};
        build();
        int actions = 0;
        // The unique_ptr owns this header once it is detached from the table.
        std::unique_ptr<RefreshHeader> kept(new RefreshHeader(table, [&] { ++actions; }));
        QPointer<RefreshHeader> left = new RefreshHeader(table, [] {});
        kept->beginRefreshing();
        QVERIFY(kept->isRefreshing());
        const int before = actions;
        // Detaching it keeps it alive when the table is deleted.
        kept->setParent(nullptr);
        delete table;
        // Clearing the member keeps later code from using a pointer to the deleted table.
        table = nullptr;
        QVERIFY(!left); // it went with its table
        // Deleting the table cleared the header's link to it.
        QCOMPARE(kept->scrollView(), nullptr);
        kept->endRefreshing();
        QVERIFY(!kept->isRefreshing());
        QCoreApplication::processEvents();
        // Ending after the table is gone runs no further action.
        QCOMPARE(actions, before);
    }
};

QTEST_MAIN(TestKitTable)
#include "tst_kit_table.moc"
