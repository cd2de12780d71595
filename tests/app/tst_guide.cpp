/*
 * Tests the first-run guide pager and the launch screen picture, each test with a fresh TestEnv.
 * makeGuide writes the device size into Config before it builds a GuideView in a shown window of
 * that size, so a test must call it before using tap or settle; cleanup drops that window before
 * the environment. The launch tests pick a bundle image by the configured display mode, or use a
 * pixmap set on launchImage. The guide tests check page geometry and images, paging by drags, and
 * when the begin button fires.
 */
#include "app/GuideView.h"
#include "app/LaunchViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Bundle.h"
#include "platform/services/Config.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "support/Gestures.h"
#include "support/TestEnv.h"

#include <QtTest>
#include <memory>

class TestGuide : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;

    // The guide's frame is 20 px taller than the window. pagesFollowTheScreenHeight expects the
    // content height to follow that frame (588 for a 568-high screen) while each page is 20 px
    // shorter than the screen (548).
    GuideView* makeGuide(int width, int height) {
        Config::instance().set("device/screenWidth", width);
        Config::instance().set("device/screenHeight", height);
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto* guide = new GuideView(QRect(0, 0, width, height + 20), window.get());
        window->show();
        // A window that is not exposed only logs a warning, so the test goes on and fails later at
        // its own checks.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        return guide;
    }
    // Waits until ActivityMonitor reports no running animation, then handles queued events, so
    // that the final offset and any didScroll handlers are in before a comparison.
    void settle() {
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        QCoreApplication::processEvents();
    }
    // The point is in window coordinates and goes through the window's handle, so it needs
    // makeGuide to have created the window.
    void tap(QPoint at) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at); }

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() {
        window.reset();
        env.reset();
    }

    void launchScreenPictureFollowsTheDisplayMode_data() {
        QTest::addColumn<QSize>("mode");
        QTest::addColumn<QString>("name");
        // Only the 640 x 1136 mode picks the -960_01 picture; every other mode, and no mode at all
        // (0 x 0), falls back to the same picture.
        QTest::newRow("640 x 1136") << QSize(640, 1136) << "启动页-960_01";
        QTest::newRow("750 x 1334") << QSize(750, 1334) << "启动页-3";
        QTest::newRow("640 x 960") << QSize(640, 960) << "启动页-3";
        QTest::newRow("no mode") << QSize(0, 0) << "启动页-3";
    }
    void launchScreenPictureFollowsTheDisplayMode() {
        QFETCH(QSize, mode);
        QFETCH(QString, name);
        Config::instance().set("device/displayModeWidth", mode.width());
        Config::instance().set("device/displayModeHeight", mode.height());
        LaunchViewController screen;
        screen.resize(320, 568);
        ImageView* picture = screen.imageView();
        QCOMPARE(picture->geometry(), QRect(0, 0, 320, 568));
        QCOMPARE(picture->pixmap().toImage(), Bundle::image(name).toImage());

        // A pixmap assigned to launchImage before the image view is asked for must be shown
        // instead of any bundle picture.
        LaunchViewController given;
        QPixmap fromServer(64, 64);
        fromServer.fill(Qt::red);
        given.launchImage = fromServer;
        QCOMPARE(given.imageView()->pixmap().toImage(), fromServer.toImage());
    }

    void pagesFollowTheScreenHeight_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("format");
        // Only the 480-high screen uses the -960_01 page pictures; %1 is filled with the page
        // number 1 to 3.
        QTest::newRow("480 high") << 320 << 480 << "引导页-%1-960_01";
        QTest::newRow("568 high") << 320 << 568 << "引导页-%1";
        QTest::newRow("667 high") << 375 << 667 << "引导页-%1";
    }
    void pagesFollowTheScreenHeight() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, format);
        GuideView* guide = makeGuide(width, height);
        QCOMPARE(guide->contentSize(), QSize(3 * width, height + 20));
        for (int n = 1; n <= 3; ++n) {
            auto* page = guide->findChild<ImageView*>(QStringLiteral("guidePage%1").arg(n));
            QVERIFY(page);
            // For example, at 320 x 568 page 2 lies at x 320 and is 320 x 548.
            QCOMPARE(page->geometry(), QRect((n - 1) * width, 0, width, height - 20));
            const QImage expected = Bundle::image(format.arg(n)).toImage();
            QVERIFY(!expected.isNull());
            QCOMPARE(page->pixmap().toImage(), expected);
        }
        QCOMPARE(guide->button()->parentWidget()->objectName(), QStringLiteral("guidePage3"));
        // In page 3's coordinates the button reaches 20 px below the page. At 320 x 568 it spans y
        // 508 to 567 while the page ends at 548, which
        // beginButtonTapsOnlyWithATargetAndOnThePicture relies on.
        QCOMPARE(guide->button()->geometry(), QRect(width - 100, height - 60, 100, 60));
    }

    // Drags turn one page at a time and stop at the first and last page without going past.
    void swipesTurnPagesWithoutBouncing() {
        GuideView* guide = makeGuide(320, 568);
        int least = 0, most = 0;
        // least and most record every offset reported through didScroll, so ending at 0 and 640
        // shows that no drag went past the first or last page.
        connect(guide, &ScrollView::didScroll, this, [&] {
            least = qMin(least, guide->contentOffset().x());
            most = qMax(most, guide->contentOffset().x());
        });
        slowDrag(guide, {100, 200}, {200, 200});
        settle();
        QCOMPARE(guide->contentOffset(), QPoint(0, 0));
        for (int page = 1; page <= 3; ++page) {
            slowDrag(guide, {250, 200}, {50, 200});
            settle();
            // Three left drags from page 0 reach page 2 and stay there, so the page count is
            // capped at 2 (offset 2 x 320 = 640).
            QCOMPARE(guide->currentPage(), qMin(page, 2));
        }
        QCOMPARE(guide->contentOffset(), QPoint(640, 0));
        QCOMPARE(least, 0);
        QCOMPARE(most, 640);
    }

    void beginButtonTapsOnlyWithATargetAndOnThePicture() {
        GuideView* guide = makeGuide(320, 568);
        // Offset 640 brings the third page into view, so window points fall on page 3 and its
        // button.
        guide->setContentOffset({640, 0});
        int taps = 0;
        const QPoint onPicture(270, 528);    // button area above the picture's bottom (548)
        const QPoint belowPicture(270, 558); // button area past the picture's bottom
        tap(onPicture);
        QCOMPARE(taps, 0);

        auto target = std::make_unique<QObject>();
        guide->addBeginClick([&] { ++taps; }, target.get());
        tap(belowPicture);
        QCOMPARE(taps, 0);
        tap(onPicture);
        QCOMPARE(taps, 1);

        target.reset();
        tap(onPicture);
        QCOMPARE(taps, 1);
    }
};

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
