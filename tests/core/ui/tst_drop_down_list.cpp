/*
 * Qt Test cases for a drop-down list: a button that opens a table of items below itself and closes
 * it again. A chosen item is copied into an optional text field and label and passed to an
 * optional delegate. make() builds a fresh 320 x 400 host with the list at 10,20 and a sibling
 * made later that overlaps it, then shows the host. toggle() taps the list button and waits until
 * ActivityMonitor reports no running animations. The table is parented to the list while open and
 * elsewhere while closed, and the tests read that together with showList() as the list's state.
 */
#include "core/ui/DZxialaList.h"
#include "core/ui/DZxialaListCell.h"
#include "platform/screens/AppEvents.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "support/Tap.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {
struct Recorder : DZxialaListDelegate {
    QStringList chosen;
    void toBackSelectedItem(const QString& item) override { chosen << item; }
};
// A delegate that overrides nothing, used to check that choosing still works with it.
struct Silent : DZxialaListDelegate {};
} // namespace

class TestDropDownList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> host;
    DZxialaList* list = nullptr;
    QWidget* sibling = nullptr;

    // Replaces any earlier host, freeing it and its children, so each call starts from an empty
    // one.
    void make(const QStringList& items) {
        host = std::make_unique<QWidget>();
        host->resize(320, 400);
        list = new DZxialaList(QRectF(10, 20, 200, 77), host.get());
        sibling = new QWidget(host.get()); // made later, so above the list until it opens
        sibling->setGeometry(0, 40, 320, 100);
        list->setTableArray(items);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }
    void toggle() {
        tapOn(list->listBut());
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
    }
    // Returns the text label of the table's cell at a row of section 0, or null when the table
    // gives no cell.
    QLabel* rowLabel(int row) const {
        auto* cell =
            qobject_cast<DZxialaListCell*>(list->dropTableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->textLabel() : nullptr;
    }

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() {
        host.reset();
        env.reset();
    }

    void startsClosed() {
        make({"a"});
        // Although it was given 77 high, the closed list is 30 high, its button is 70 wide at x
        // 30, and no field or label is set.
        QCOMPARE(list->geometry(), QRect(10, 20, 200, 30));
        QCOMPARE(list->listBut()->geometry(), QRect(30, 0, 70, 30));
        QVERIFY(!list->showList());
        QCOMPARE(list->tabheight(), 70.0);
        QCOMPARE(list->frameHeight(), 100.0);
        QVERIFY(list->dropTableView()->parentWidget() != list);
        QVERIFY(!list->textField() && !list->lbtext());
    }

    void opensToItsItemsAndCloses_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("tableHeight");
        // Three items open a 90-high table, 30 per row, and no items open it to height 0.
        QTest::newRow("three items") << QStringList{"评论", "分享", "收藏"} << 90;
        QTest::newRow("no items") << QStringList{} << 0;
    }
    void opensToItsItemsAndCloses() {
        QFETCH(QStringList, items);
        QFETCH(int, tableHeight);
        make(items);
        toggle();
        QVERIFY(list->showList());
        // The open height is the 30-high button strip plus the table, so 30 + 90 = 120 for three
        // items.
        QCOMPARE(list->geometry(), QRect(10, 20, 200, 30 + tableHeight));
        QCOMPARE(list->dropTableView()->parentWidget(), list);
        QCOMPARE(list->dropTableView()->geometry(), QRect(0, 30, 200, tableHeight));
        QCOMPARE(list->dropTableView()->numberOfRowsInSection(0), int(items.size()));
        QCOMPARE(host->children().last(), list); // in front of its siblings
        toggle();
        QVERIFY(!list->showList());
        QCOMPARE(list->geometry(), QRect(10, 20, 200, 30));
        // Closing shrinks the table to 0 and takes it out of the list again.
        QCOMPARE(list->dropTableView()->height(), 0);
        QVERIFY(list->dropTableView()->parentWidget() != list);
    }

    void choosingAnItemClosesAndFills_data() {
        QTest::addColumn<int>("delegateKind"); // 0 none, 1 one without the call, 2 recording
        QTest::newRow("no delegate") << 0;
        QTest::newRow("delegate without the call") << 1;
        QTest::newRow("delegate") << 2;
    }
    void choosingAnItemClosesAndFills() {
        QFETCH(int, delegateKind);
        Recorder recorder;
        Silent silent;
        make({"评论", "分享", "收藏", "举报"});
        if (delegateKind == 1)
            list->setDelegate(&silent);
        if (delegateKind == 2)
            list->setDelegate(&recorder);
        auto* field = new QLineEdit(host.get());
        auto* label = new QLabel(host.get());
        // The field and label are set so the chosen text must reach both.
        list->setTextField(field);
        list->setLbtext(label);
        toggle();
        QLabel* row = rowLabel(1);
        QVERIFY(row);
        tapOn(row);
        // Waits until the close has finished, which shows as the table leaving the list.
        QTRY_VERIFY(list->dropTableView()->parentWidget() != list);
        QVERIFY(!list->showList());
        QCOMPARE(list->height(), 30);
        QCOMPARE(list->dropTableView()->height(), 0);
        QCOMPARE(field->text(), QString("分享"));
        QCOMPARE(label->text(), QString("分享"));
        // Only the recording delegate receives the item. With no delegate, or with one lacking the
        // call, the list still closes and fills.
        QCOMPARE(recorder.chosen, delegateKind == 2 ? QStringList{"分享"} : QStringList{});
    }

    void rowsFromTheFourthHaveNoIcon() {
        make({"评论", "分享", "收藏", "举报"});
        toggle();
        auto cellAt = [this](int row) {
            return qobject_cast<DZxialaListCell*>(
                list->dropTableView()->cellForRowAtIndexPath({0, row}));
        };
        // Rows 0 to 2 carry an icon and row 3 has none, although its icon view keeps a 12 x 12
        // frame.
        for (int row = 0; row < 4; ++row)
            QCOMPARE(cellAt(row)->iconView()->pixmap().isNull(), row == 3);
        QCOMPARE(cellAt(3)->iconView()->geometry(), QRect(2, 9, 12, 12));
        DZxialaListCell* first = cellAt(0);
        toggle();
        toggle();
        // The reopened list reuses its cells: the fourth row gets one that had an icon.
        QCOMPARE(cellAt(3), first);
        // The reused cell must lose its old icon and take the new text.
        QVERIFY(cellAt(3)->iconView()->pixmap().isNull());
        QCOMPARE(cellAt(3)->textLabel()->text(), QString("举报"));
        QVERIFY(!cellAt(0)->iconView()->pixmap().isNull());
    }

    void closingWhileOpeningStaysClosed() {
        make({"a", "b", "c"});
        // Closing is requested while the opening animation still runs. Once all animations end,
        // the list must be closed at 30 high.
        tapOn(list->listBut());
        list->btnClick();
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        QCOMPARE(list->height(), 30);
        QVERIFY(!list->showList());
    }
};

QTEST_MAIN(TestDropDownList)
#include "tst_drop_down_list.moc"
