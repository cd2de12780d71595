/*
 * Qt Test cases for three bar widgets. Each one is built inside a fresh 320 x 200 host widget,
 * which init creates and cleanup destroys together with the test environment. A case makes the bar
 * a child of the host, calls the bar's create method and shows the host through shown(). It then
 * checks the geometry, tags and selection of the child buttons, and taps them with tapOn to see
 * which callback or delegate fires. The navigation-bar case is table-driven, with the title and
 * the left and right image names either empty or set.
 */
#include "core/ui/bars/MyNavigationBar.h"
#include "core/ui/bars/MyTabbar.h"
#include "core/ui/bars/TabBarView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Tags.h"
#include "support/Tap.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QtTest>
#include <memory>

namespace {
// Delegate that appends the index of each tap in order, so a test can compare the whole sequence
// of taps.
struct Recorder : TabBarViewDelegate {
    QList<int> taps;
    void tabBarView(TabBarView*, int index) override { taps << index; }
};

// Collects every Button below the bar at any depth, because findChildren searches recursively by
// default. The tests index the result and expect it in creation order.
QList<Button*> buttonsOf(QWidget* bar) {
    return bar->findChildren<Button*>();
}
} // namespace

class TestBars : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> host;

    // The QVERIFY sits inside a lambda because QVERIFY returns from the function it is in, which
    // must return void. A failure therefore ends only the lambda, and the bar is still returned.
    template <class T> T* shown(T* bar) {
        host->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(host.get())); }();
        return bar;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        host = std::make_unique<QWidget>();
        host->resize(320, 200);
    }
    // Destroys the host, and with it every bar parented to it, before the environment goes.
    void cleanup() {
        host.reset();
        env.reset();
    }

    // Four items across a 320-wide bar give each slot 80 pixels. Item i's parent sits at x = 80 *
    // i, so item 2 is at 160, and the button fills that parent from 0,0 at 80 x 49.
    void tabbarSharesItsWidth() {
        auto* bar = new MyTabbar(host.get());
        bar->setGeometry(0, 100, 320, 49);
        QVariantList items;
        // Each item map names a normal and a selected image, suffixed 1 to 4.
        for (int i = 1; i <= 4; ++i)
            items << QVariantMap{{"image", QString("p4-1首页_%1").arg(i)},
                                 {"imageselect", QString("p4-1首页选中_%1").arg(i)}};
        QList<int> tapped;
        QObject target;
        bar->createMyTabbarWithBackgroundImageName("底部_02", items, &target,
                                                   [&](Button* b) { tapped << Tags::tag(b); });
        shown(bar);
        QCOMPARE(bar->itemsCount(), 4);
        const QList<Button*> buttons = buttonsOf(bar);
        QCOMPARE(buttons.size(), 4);
        for (int i = 0; i < 4; ++i) {
            Button* b = buttons.at(i);
            QCOMPARE(Tags::tag(b), i);
            QCOMPARE(b->parentWidget()->geometry(), QRect(80 * i, 0, 80, 49));
            QCOMPARE(b->geometry(), QRect(0, 0, 80, 49));
            QVERIFY(!b->image().isNull() && !b->selectedImage().isNull());
        }
        // Tapping the third button passes its tag, 2, to the callback exactly once.
        tapOn(buttons.at(2));
        QCOMPARE(tapped, QList<int>{2});
        QVERIFY(!buttons.at(2)->isSelected()); // the target selects, not the bar
    }

    // An empty item list, a null target and an empty callback must create no buttons at all. The
    // bar is never shown in this case.
    void tabbarWithoutItems() {
        auto* bar = new MyTabbar(host.get());
        bar->setGeometry(0, 0, 320, 49);
        bar->createMyTabbarWithBackgroundImageName("底部_02", {}, nullptr, {});
        QCOMPARE(bar->itemsCount(), 0);
        QVERIFY(buttonsOf(bar).isEmpty());
    }

    void tabBarViewSelectsTheTappedButtonAlone() {
        // TabBarView makes four buttons of its own, each 80 wide and placed 2 down inside the bar,
        // and only the first starts selected.
        auto* bar = shown(new TabBarView(QRectF(0, 151, 320, 49), host.get()));
        Recorder recorder;
        bar->setDelegate(&recorder);
        const QList<Button*> buttons = bar->buttons();
        QCOMPARE(buttons.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(buttons.at(i)->geometry(), QRect(80 * i, 2, 80, 49));
            QCOMPARE(buttons.at(i)->isSelected(), i == 0);
        }
        // Tapping index 2 reports 2 to the delegate, moves the selection there and clears index 0.
        tapOn(buttons.at(2));
        QCOMPARE(recorder.taps, QList<int>{2});
        for (int i = 0; i < 4; ++i)
            QCOMPARE(buttons.at(i)->isSelected(), i == 2);
        bar->setDelegate(nullptr);
        tapOn(buttons.at(1)); // no delegate: selects all the same
        QVERIFY(buttons.at(1)->isSelected() && !buttons.at(2)->isSelected());
    }

    // An empty title expects a centred title picture instead of a text label. An empty left or
    // right name expects no button on that side.
    void navigationBarTitleAndButtons_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("title picture, no buttons") << ""
                                                   << ""
                                                   << "";
        QTest::newRow("title text, both buttons") << "岚峰"
                                                  << "返回按钮_03"
                                                  << "Search";
        QTest::newRow("right only") << ""
                                    << ""
                                    << "Search";
    }
    void navigationBarTitleAndButtons() {
        QFETCH(QString, title);
        QFETCH(QString, left);
        QFETCH(QString, right);
        auto* bar = new MyNavigationBar(host.get());
        bar->setGeometry(0, 0, 320, 44);
        int lefts = 0, rights = 0;
        QObject target;
        bar->createMyNavigationBarWithBackgroundImageName(
            "矩形-1", title, "SinaWeiBoIcon", left, right, &target, [&] { ++lefts; },
            [&] { ++rights; });
        shown(bar);
        const QList<QLabel*> labels = bar->findChildren<QLabel*>();
        QLabel* titleLabel = nullptr;
        ImageView* titleImage = nullptr;
        // The title text is the QLabel that is not an ImageView. The title picture is the
        // ImageView that is centred and not scaled, which sets it apart from any other ImageView
        // child.
        for (QLabel* l : labels) {
            if (!qobject_cast<ImageView*>(l))
                titleLabel = l;
            else if (l->alignment() == Qt::AlignCenter && !l->hasScaledContents())
                titleImage = qobject_cast<ImageView*>(l);
        }
        QCOMPARE(titleLabel != nullptr, !title.isEmpty());
        QCOMPARE(titleImage != nullptr, title.isEmpty());
        if (titleLabel) {
            QCOMPARE(titleLabel->text(), title);
            QCOMPARE(titleLabel->geometry(), QRect(0, 0, 320, 44));
        }
        if (titleImage)
            QCOMPARE(titleImage->geometry(), QRect(0, 0, 320, 44));

        QWidget* leftButton = Tags::viewWithTag(bar, MyNavigationBar::kLeftTag);
        QWidget* rightButton = Tags::viewWithTag(bar, MyNavigationBar::kRightTag);
        QCOMPARE(leftButton != nullptr, !left.isEmpty());
        QCOMPARE(rightButton != nullptr, !right.isEmpty());
        // The total button count equals the number of non-empty names: 0, 2 and 1 for the three
        // rows.
        QCOMPARE(buttonsOf(bar).size(), int(!left.isEmpty()) + int(!right.isEmpty()));
        if (leftButton) {
            // The left button starts 10 in from the bar's left edge.
            QCOMPARE(leftButton->x(), 10);
            tapOn(leftButton);
        }
        if (rightButton) {
            // QRect::right() is inclusive, so right() + 1 is the true edge. It must reach 310,
            // which is 10 in from the 320 edge.
            QCOMPARE(rightButton->geometry().right() + 1, 310);
            tapOn(rightButton);
        }
        // Each tap runs its callback once, so a count is 1 where the button exists and 0
        // otherwise.
        QCOMPARE(lefts, int(!left.isEmpty()));
        QCOMPARE(rights, int(!right.isEmpty()));
    }

    void rightButtonSitsAtItsPictureSize() {
        auto* bar = new MyNavigationBar(host.get());
        bar->setGeometry(0, 0, 320, 44);
        // A 30 x 30 picture.
        Button* b = bar->createRightBBIWithImageName("p4-1首页_1", nullptr, {});
        // In a 320 x 44 bar, x = 320 - 10 - 30 = 280 and y = (44 - 30) / 2 = 7, and the button
        // carries tag 2.
        QCOMPARE(b->geometry(), QRect(280, 7, 30, 30));
        QCOMPARE(Tags::tag(b), 2);
    }
};

// Creates the application and runs every private slot as a test. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBars)
#include "tst_bars.moc"
