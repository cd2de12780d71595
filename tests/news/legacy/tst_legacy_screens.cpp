/*
 * Renders two screens in a window whose width comes from Config: a paged picture viewer, and a
 * news detail with a comment bar. It checks their frames, loaded content and keyboard handling.
 * openWindow sets the width, shows the navigation stack with its bar hidden, and waits for the
 * window to become active so taps and key clicks reach it. push then waits until the pushed screen
 * is the visible one. Both tests also take screenshots through the fixture.
 */
#include "news/legacy/NewsDetailViewController.h"
#include "news/legacy/PictureListViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Config.h"
#include "platform/services/UserDefaults.h"
#include "support/Gestures.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/WebPage.h"

#include <QTextEdit>
#include <QtTest>
#include <memory>

class TestLegacyScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    void openWindow(int width) {
        Config::instance().set("device/screenWidth", width);
        QVERIFY(f->showStack());
        f->nav->setNavigationBarHidden(true);
        f->window->activateWindow();
        // Focus and key clicks need an active window.
        QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
    }
    template <class T> T* push(T* screen) {
        f->push(screen);
        // QTRY_COMPARE returns on failure, so it runs inside a lambda and push keeps its T* return
        // type.
        [&] { QTRY_COMPARE(f->window->visibleViewController(), screen); }();
        return screen;
    }

private slots:
    void init() { f = std::make_unique<ScreenFixture>(); }
    void cleanup() { f.reset(); }

    void picturesPageWithTheirLabel_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("night");
        QTest::newRow("320") << 320 << false;
        QTest::newRow("375, night") << 375 << true;
    }
    void picturesPageWithTheirLabel() {
        QFETCH(int, width);
        QFETCH(bool, night);
        // The night setting is stored before the screen is made.
        UserDefaults::standard().set("dayOrNight", night);
        openWindow(width);
        auto* screen = new PictureListViewController;
        // Three picture addresses on the fixture's own server.
        for (int k = 1; k <= 3; ++k)
            screen->imageUrlArray << f->server->base() +
                                         QString("/upload/avatar/member%1.png").arg(k);
        // Index 1 is the second picture, shown as 2/3.
        screen->currentIndex = 1;
        push(screen);
        ScrollView* pages = screen->scrollView();
        // Each page is one window wide, so three pages give a content width of 3 × width and the
        // second page starts at x = width.
        QCOMPARE(pages->geometry(), QRect(0, 0, width, 568));
        QCOMPARE(pages->contentSize(), QSize(width * 3, 568));
        QCOMPARE(pages->contentOffset().x(), width); // the second picture
        QCOMPARE(screen->curIndexLb()->text(), QString("2/3"));
        QCOMPARE(screen->curIndexLb()->geometry(), QRect(290, 380, 20, 20));
        // Waits until no request is running, so the screenshot shows loaded pictures.
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        f->shoot("pictures");

        // A slow right-to-left drag moves one page forward, to offset 2 × width and the label 3/3.
        slowDrag(pages, {width - 30, 300}, {30, 300});
        QTRY_COMPARE(pages->contentOffset().x(), width * 2);
        QTRY_COMPARE(screen->curIndexLb()->text(), QString("3/3"));
    }

    void detailBodyAndCommentBar_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("replaced");
        // {base} is replaced with the server address before use.
        QTest::newRow("320, picture by full address")
            << 320 << "<p>岚峰新车发布</p><img src=\"{base}/upload/news/body1.png\">" << false;
        // A body using the sample picture is rewritten before loading; the replaced column marks
        // this case.
        QTest::newRow("375, sample picture")
            << 375 << "<p>岚峰</p><img src=\"" + NewsDetailViewController::kSamplePicture + "\">"
            << true;
    }
    void detailBodyAndCommentBar() {
        QFETCH(int, width);
        QFETCH(QString, body);
        QFETCH(bool, replaced);
        body.replace("{base}", f->server->base());
        openWindow(width);
        auto* screen = new NewsDetailViewController;
        screen->model.setBName("新车");
        screen->model.setTheNewsContent(body);
        push(screen);
        QCOMPARE(screen->titleLB()->text(), QString("新车"));
        // The web view sits between a 44-point top and the 40-point bar: 568 − 84 high.
        QCOMPARE(screen->webView()->geometry(), QRect(0, 44, width, 568 - 84));
        QVERIFY(!screen->webView()->javaScriptEnabled());
        // The loaded HTML equals the body only when nothing was replaced, and the model is updated
        // to whatever was loaded.
        QCOMPARE(screen->loadedHtml() == body, !replaced);
        QCOMPARE(screen->model.theNewsContent(), screen->loadedHtml());
        if (replaced)
            QVERIFY(!screen->loadedHtml().contains(NewsDetailViewController::kSamplePicture));
        // A long timeout covers the web view's first render.
        QTRY_VERIFY_WITH_TIMEOUT(screen->webView()->visibleText().contains("岚峰"), 15000);
        QTRY_VERIFY(!screen->loadingImageView());
        // The picture shows: the server's by its address, the sample one from the bundle.
        QCOMPARE(WebPage::eval(screen->webView(), "String(document.images[0].naturalWidth > 0)"),
                 QString("true"));
        // A server picture must have been fetched from the test server.
        if (!replaced)
            QVERIFY(!f->server->requests(QUrl(f->server->base() + "/upload/news/body1.png").path())
                         .isEmpty());
        QWidget* bar = screen->bgView();
        // The bar occupies the bottom 40 points: 568 − 40 = 528.
        QCOMPARE(bar->geometry(), QRect(0, 528, width, 40));
        QCOMPARE(screen->submitButton()->geometry(), QRect(width - 45, 10, 40, 20));
        f->shoot("legacy-detail");

        // Editing raises the bar over the keyboard; the reply button lowers it and empties it.
        tapOn(screen->textView());
        // With a 216-point keyboard, the bar rises to y = 568 − 40 − 216 = 312.
        QTRY_COMPARE(bar->geometry(), QRect(0, 568 - 40 - 216, width, 40));
        QTest::keyClicks(screen->textView(), "ok");
        QCOMPARE(screen->textView()->toPlainText(), QString("ok"));
        // Waits for the raise animation to end before tapping reply.
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        tapOn(screen->submitButton());
        QTRY_COMPARE(bar->geometry(), QRect(0, 528, width, 40));
        QVERIFY(screen->textView()->toPlainText().isEmpty());
        QVERIFY(!screen->textView()->hasFocus());
    }
};

QTEST_MAIN(TestLegacyScreens)
#include "tst_legacy_screens.moc"
