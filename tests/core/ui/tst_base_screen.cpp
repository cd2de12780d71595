/*
 * Qt Test cases for the base screen class and the UI factory. They cover text measuring,
 * background colours chosen by the dayOrNight user default, and bar and title frames that stay
 * fixed across phone widths. They also cover status bar state after a load, popping through the
 * back button, ending editing on a touch, the network check and factory-made widgets. Screens are
 * shown in a Window, either alone or under a NavigationController, and two local subclasses supply
 * the content. init makes a fresh environment for each test. cleanup clears the network override
 * and flushes deferred deletes before tearing that environment down.
 */
#include "core/ui/QXBaseViewController.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/StatusBar.h"
#include "platform/screens/Window.h"
#include "platform/services/Config.h"
#include "platform/services/NetworkStatus.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "support/Phone.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {
// A screen that ends editing on every touch, with a field and a table in it.
class EditingScreen : public QXBaseViewController, TableViewDataSource, TableViewDelegate {
public:
    // Built in viewDidLoad and parented to bgImage(), so each stays null until the screen loads.
    QLineEdit* field = nullptr;
    TableView* table = nullptr;
    // Number of touches seen so far.
    int began = 0;
    // Row of the last selection, -1 until a row is selected.
    int selected = -1;

    // Counts the touch and drops the field's focus, which is how editing ends. The test checks
    // that this still happens when the touch lands inside the table.
    void touchesBegan(QPoint) override {
        ++began;
        if (field)
            field->clearFocus();
    }

protected:
    // Runs the base load first and then adds its own views on bgImage(): the field 70 down and the
    // table 120 down. The screen acts as both data source and delegate for the table, giving 5
    // rows of 44.
    void viewDidLoad() override {
        QXBaseViewController::viewDidLoad();
        createTitle("title");
        field = UIFactory::createTextFieldWithFrame(QRectF(10, 70, 200, 30),
                                                    UIFactory::BorderStyle::RoundedRect, "", false);
        field->setParent(bgImage());
        field->show();
        table = new TableView(bgImage());
        table->setGeometry(0, 120, 320, 300);
        table->setDataSource(this);
        table->setDelegate(this);
        table->show();
        table->reloadData();
    }

    int numberOfRowsInSection(TableView*, int) override { return 5; }
    // Reuses a cell with identifier "c" when the table has one free, otherwise makes a new one.
    TableViewCell* cellForRowAtIndexPath(TableView* tv, const IndexPath&) override {
        TableViewCell* cell = tv->dequeueReusableCellWithIdentifier("c");
        return cell ? cell : new TableViewCell("c");
    }
    qreal heightForRowAtIndexPath(TableView*, const IndexPath&) override { return 44; }
    // Records only the row; the section is ignored.
    void didSelectRowAtIndexPath(TableView*, const IndexPath& ip) override { selected = ip.row; }
};

class TitledScreen : public QXBaseViewController {
protected:
    // createTitle is called twice so the test can check that only one titleLB label remains,
    // showing "second". The left button pops through leftNavItemClick, and the right button has no
    // action.
    void viewDidLoad() override {
        QXBaseViewController::viewDidLoad();
        createNaVBar();
        createTitle("first");
        createTitle("second");
        createLeftButtonWithImage("P3-1-1答题成功-2_03", [this] { leftNavItemClick(); });
        createRightButtonWithImage("矩形-1", {});
    }
};
} // namespace

class TestBaseScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    // Clears any override left by networkCheckFollowsOverride. It also delivers pending
    // DeferredDelete events, so objects queued with deleteLater are destroyed before the
    // environment.
    void cleanup() {
        NetworkStatus::instance().setOverride(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    void textMeasuring() {
        QCOMPARE(QXBaseViewController::heightForString(QString(), 17, 300), 0.0f);
        const float one = QXBaseViewController::heightForString("中", 17, 300);
        // Wrapping at any character: a long word breaks inside itself.
        const float many = QXBaseViewController::heightForString(QString(60, 'x'), 17, 100);
        // A single character must still have height, and 60 'x' characters at 17 point in a
        // 100-wide box must take more than three times that height.
        QVERIFY(one > 0);
        QVERIFY(many > 3 * one);
        QVERIFY(QXBaseViewController::widthForString("abc", 17, 20) > 0);
    }

    void dayAndNightColours_data() {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<bool>("night");
        // A missing setting counts as day; only true selects night.
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("day") << QVariant(false) << false;
        QTest::newRow("night") << QVariant(true) << true;
    }

    void dayAndNightColours() {
        QFETCH(QVariant, setting);
        QFETCH(bool, night);
        // The setting is written before the screen is created and shown, so its load reads the
        // row's value.
        UserDefaults::standard().set("dayOrNight", setting);
        Window window;
        auto* screen = new TitledScreen;
        window.setRootViewController(screen);
        window.show();
        const QColor bg = screen->bgImage()->palette().color(QPalette::Window);
        QCOMPARE(bg,
                 night ? QXBaseViewController::nightGrey() : QXBaseViewController::contentGrey());
        // changeBgColorWithView paints a view night grey at night but transparent by day. The
        // screen's own background is content grey by day instead.
        QWidget probe;
        screen->changeBgColorWithView(&probe);
        QCOMPARE(probe.palette().color(QPalette::Window),
                 night ? QXBaseViewController::nightGrey() : QColor(Qt::transparent));
    }

    // Phone::addWidths supplies the rows for the width column.
    void barFramesStayFixedOnWiderScreens_data() { Phone::addWidths(); }

    void barFramesStayFixedOnWiderScreens() {
        QFETCH(int, width);
        Phone::setWidth(width);
        Window window;
        auto* screen = new TitledScreen;
        window.setRootViewController(screen);
        window.show();
        // The background sits 20 down, spans the full width and takes its height from
        // Phone::heightFor.
        QCOMPARE(screen->bgImage()->geometry(), QRect(0, 20, width, Phone::heightFor(width)));
        const QList<QLabel*> titles = screen->bgImage()->findChildren<QLabel*>("titleLB");
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles.first()->text(), QString("second"));
        // Centred between 10 and 310, clear of the side buttons.
        QCOMPARE(ViewCommon::left(titles.first()), 58.0);
        // 58 is the left button's right edge, 10 + 48, and 262 mirrors it as 320 - 10 - 48. The
        // right button starts exactly where the title ends, and none of this changes with the
        // width.
        QCOMPARE(ViewCommon::right(titles.first()), 262.0);
        QCOMPARE(ViewCommon::left(screen->rightBtn()), 262.0);
        QCOMPARE(screen->leftBtn()->geometry(), QRect(10, 0, 48, 44));
        QVERIFY(screen->imageViewRight());
    }

    // A screen shows the status bar with dark content when it loads, whatever the screen before
    // it left there.
    void loadingShowsTheDarkStatusBar() {
        StatusBar& bar = StatusBar::shared();
        // The shared status bar is set light and hidden first, so the checks prove that the load
        // changed both.
        bar.setStyle(StatusBar::Style::LightContent, false);
        bar.setHidden(true, StatusBar::Animation::None);
        Window window;
        auto* nav = new NavigationController(new TitledScreen);
        window.setRootViewController(nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(bar.style(), StatusBar::Style::Default);
        QVERIFY(!bar.isHidden());
        // The load must show the bar with a fade and leave the navigation controller's own bar
        // hidden.
        QCOMPARE(bar.lastAnimation(), StatusBar::Animation::Fade);
        QVERIFY(nav->isNavigationBarHidden());
    }

    void backButtonPops() {
        Window window;
        // A plain base screen at the root gives the pushed TitledScreen something to pop back to.
        auto* nav = new NavigationController(new QXBaseViewController);
        window.setRootViewController(nav);
        window.show();
        auto* top = new TitledScreen;
        nav->pushViewController(top, false);
        QCOMPARE(nav->viewControllers().size(), 2);
        QTest::mouseClick(top->leftBtn(), Qt::LeftButton);
        // QTRY_COMPARE is used because the pop may complete after the click returns.
        QTRY_COMPARE(nav->viewControllers().size(), 1);
    }

    void tapInTableEndsEditingAndStillSelects() {
        Window window;
        auto* screen = new EditingScreen;
        window.setRootViewController(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window is activated so the field can really take keyboard focus before the click.
        window.activateWindow();
        screen->field->setFocus();
        QVERIFY(screen->field->hasFocus());
        const int began = screen->began;
        // 66 is the middle of the second 44-high row, index 1, in the table's own coordinates.
        const QPoint inRow(100, 44 + 22);
        QTest::mouseClick(screen->table, Qt::LeftButton, {}, inRow);
        // The click counts as exactly one touch on the screen even though it reaches the table.
        // The selection still arrives, possibly later, hence QTRY_COMPARE.
        QCOMPARE(screen->began, began + 1);
        QVERIFY(!screen->field->hasFocus());
        QTRY_COMPARE(screen->selected, 1);
    }

    void networkCheckFollowsOverride() {
        // getNetStatus follows the override in both directions.
        NetworkStatus::instance().setOverride(false);
        QVERIFY(!QXBaseViewController::getNetStatus());
        NetworkStatus::instance().setOverride(true);
        QVERIFY(QXBaseViewController::getNetStatus());
    }

    void factory() {
        std::unique_ptr<QLabel> label(
            UIFactory::createLabelWithFrame(QRectF(10, 0, 300, 20), "x", Qt::red, QFont(), 5));
        // A last argument of 5 gives right alignment, and the label's right edge is 10 + 300.
        QVERIFY(label->alignment() & Qt::AlignRight);
        QCOMPARE(ViewCommon::right(label.get()), 310.0);
        std::unique_ptr<QLabel> centred(
            UIFactory::createLabelWithFrame(QRectF(), "x", Qt::red, QFont(), 1));
        QVERIFY(centred->alignment() & Qt::AlignHCenter);
        // A null image name and an empty one must both leave the button without a background
        // image.
        for (const QString& name : {QString(), QString("")}) {
            std::unique_ptr<Button> b(
                UIFactory::createButtonWithFrame(QRectF(0, 0, 10, 10), "t", name, nullptr, {}));
            QVERIFY(b->backgroundImage().isNull());
        }
        int taps = 0;
        // A named image sets the background, and one click runs the action once.
        std::unique_ptr<Button> b(UIFactory::createButtonWithFrame(
            QRectF(0, 0, 40, 40), QString(), "矩形-1", nullptr, [&] { ++taps; }));
        QVERIFY(!b->backgroundImage().isNull());
        QTest::mouseClick(b.get(), Qt::LeftButton);
        QCOMPARE(taps, 1);
        std::unique_ptr<QLineEdit> secret(UIFactory::createTextFieldWithFrame(
            QRectF(0, 0, 10, 10), UIFactory::BorderStyle::None, "p", true));
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        std::unique_ptr<ActivityIndicatorView> spinner(
            UIFactory::createActivityIndicatorViewWithCenter(QPointF(50, 50),
                                                             ActivityIndicatorView::Style::Gray));
        // QRect::center() rounds down on an even-sized rect, so a spinner centred at 50,50 reports
        // 49,49.
        QCOMPARE(spinner->geometry().center(), QPoint(50, 50) - QPoint(1, 1));
        // A new spinner is not animating.
        QVERIFY(!spinner->isAnimating());
    }
};

QTEST_MAIN(TestBaseScreen)
#include "tst_base_screen.moc"
