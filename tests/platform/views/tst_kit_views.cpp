/*
 * Qt Test suite that drives the kit's views with simulated fingers, wheels and clicks inside a
 * ViewHost window, then checks scroll offsets, delegate counts, focus, keyboard state and grabbed
 * pixels. Before each test function and data row, init builds a fresh host holding a five-page
 * PagingScrollView whose delegate is a Recorder. Cleanup destroys the host, and every view a test
 * parents to it goes with it. Gestures come from the support helpers (drag, slowDrag, swipe,
 * tapOn) or from raw events. Checks on animated results wait through settle, which holds until
 * ActivityMonitor counts no running animations.
 */
#include "platform/screens/AppEvents.h"
#include "platform/views/BadgeView.h"
#include "platform/views/Button.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/PageControl.h"
#include "platform/views/PagingScrollView.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "support/Gestures.h"
#include "support/Tap.h"
#include "support/ViewHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Counts only the start of a user drag and the end of deceleration, so a test can tell a scroll
// the delegate was told about from one it was not.
struct Recorder : ScrollViewDelegate {
    int willBegin = 0, ended = 0;
    void scrollViewWillBeginDragging(ScrollView*) override { ++willBegin; }
    void scrollViewDidEndDecelerating(ScrollView*) override { ++ended; }
};

// Fifty rows in every section; each cell request reuses a dequeued "row" cell when the table has
// one and creates one otherwise, so scrolling goes through the reuse path.
struct Rows : TableViewDataSource {
    int numberOfRowsInSection(TableView*, int) override { return 50; }
    TableViewCell* cellForRowAtIndexPath(TableView* t, const IndexPath&) override {
        TableViewCell* c = t->dequeueReusableCellWithIdentifier("row");
        return c ? c : new TableViewCell("row");
    }
};

// Builds a wheel event at local point (100, 100) with no scroll phase; angle is in eighths of a
// degree, so 120 is one standard notch on that axis.
void wheel(QWidget* w, QPoint angle) {
    QWheelEvent e(QPointF(100, 100), w->mapToGlobal(QPointF(100, 100)), QPoint(), angle,
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event synchronously to the widget, so any scroll it starts is already
    // under way when wheel returns.
    QApplication::sendEvent(w, &e);
}
} // namespace

class TestKitViews : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewHost> window;
    // Owned by window through the widget parent chain and freed with it in cleanup; the raw
    // pointer is only reassigned in init.
    PagingScrollView* pager = nullptr;
    // Kept as a member so the delegate pointer the pager holds stays valid for the whole test.
    Recorder recorder;

    // QTRY_COMPARE polls with the default five-second timeout until no animation runs.
    // processEvents then lets callbacks queued as an animation ends, such as the
    // end-of-deceleration report, run before the test reads the counts.
    void settle() {
        QTRY_COMPARE(ActivityMonitor::animations(), 0);
        QCoreApplication::processEvents();
    }

private slots:
    void init() {
        // Resetting before the new pager is attached keeps the counts per test function and per
        // data row.
        recorder = Recorder();
        window = std::make_unique<ViewHost>();
        pager = new PagingScrollView(window.get());
        // Pages are 320 wide, so five pages give offsets 0 to 1280, with page n at n * 320.
        pager->setGeometry(0, 94, 320, 400);
        pager->setContentSize(QSize(320 * 5, 400));
        pager->setDelegate(&recorder);
        // A failing check here fails the test before any gesture is sent.
        QVERIFY(window->showExposed());
    }
    void cleanup() { window.reset(); }

    void programmaticScrollIsNotReported() {
        // An animated programmatic scroll to page 2 registers exactly one animation at once.
        pager->setContentOffset({640, 0}, true);
        QCOMPARE(ActivityMonitor::animations(), 1);
        QTRY_COMPARE(pager->contentOffset(), QPoint(640, 0));
        settle();
        // Without animation the offset jumps immediately, so the current page is already 960 / 320
        // = 3.
        pager->setContentOffset({960, 0});
        QCOMPARE(pager->currentPage(), 3);
        // From offset 960, bringing x 320–640 into view scrolls back to 320; the rect's 300 height
        // fits in the 400-high view, so y stays 0.
        pager->scrollRectToVisible(QRect(320, 0, 320, 300), true);
        QTRY_COMPARE(pager->contentOffset(), QPoint(320, 0));
        settle();
        // Three programmatic moves, and not one end-of-deceleration report.
        QCOMPARE(recorder.ended, 0);
    }

    // Each row gives a start page, a horizontal finger travel, whether it is a quick flick, and
    // the page expected. Half a page is 160: a slow 200 px drag left turns to page 1, and a slow
    // 100 px drag returns to page 0. A slow 900 px drag still turns only one page. A 60 px flick
    // turns a page despite the short travel. Flicks beyond either end stay on page 0 or page 4.
    void userDragTurnsOnePage_data() {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("fling");
        QTest::addColumn<int>("page");
        QTest::newRow("slow, past half") << 0 << -200 << false << 1;
        QTest::newRow("slow, short of half: back") << 0 << -100 << false << 0;
        QTest::newRow("slow, three pages' worth: one") << 0 << -900 << false << 1;
        QTest::newRow("quick flick") << 0 << -60 << true << 1;
        QTest::newRow("quick flick back") << 2 << 60 << true << 1;
        QTest::newRow("flick before the first page") << 0 << 60 << true << 0;
        QTest::newRow("flick past the last page") << 4 << -60 << true << 4;
    }
    void userDragTurnsOnePage() {
        QFETCH(int, startPage);
        QFETCH(int, dx);
        QFETCH(bool, fling);
        QFETCH(int, page);
        pager->setContentOffset({startPage * 320, 0});
        // Leftward drags start at x 300 and rightward ones at x 20, so the finger stays inside the
        // 320-wide pager; dx -200 runs from 300 to 100.
        const QPoint from(dx < 0 ? 300 : 20, 200);
        if (fling)
            drag(pager, from, from + QPoint(dx, 0), 4, 10);
        else
            slowDrag(pager, from, from + QPoint(dx, 0));
        // One gesture gives exactly one drag start, and one end report once it has decelerated.
        QCOMPARE(recorder.willBegin, 1);
        QTRY_COMPARE(recorder.ended, 1);
        // When deceleration ends the offset is a whole page, page * 320.
        QCOMPARE(pager->contentOffset(), QPoint(page * 320, 0));
        QCOMPARE(pager->currentPage(), page);
        // After all animations stop, no second end report has arrived.
        settle();
        QCOMPARE(recorder.ended, 1);
    }

    void touchCatchesAFlingAndStillSettlesOnAPage() {
        // A 60 px leftward flick that is left to coast.
        drag(pager, QPoint(300, 200), QPoint(240, 200), 4, 10);
        // Caught at once, before the event loop runs again: the fling cannot have ended, and
        // the content lies between two pages.
        QVERIFY(pager->isDecelerating());
        // A non-zero remainder of x / 320 shows the content stands between two pages.
        QVERIFY(pager->contentOffset().x() % 320 != 0);
        // The click catches the moving content; after settle it still snaps to a page, and exactly
        // one end report arrives.
        QTest::mouseClick(pager, Qt::LeftButton, {}, QPoint(100, 100));
        settle();
        QCOMPARE(pager->contentOffset().x() % 320, 0);
        QCOMPARE(recorder.ended, 1);
    }

    void wheelTurnsAPageAsAUserScroll() {
        // One leftward-angle notch turns exactly one page, to 320, and is reported like a user
        // scroll.
        wheel(pager, QPoint(-120, 0));
        QTRY_COMPARE(pager->contentOffset(), QPoint(320, 0));
        QTRY_COMPARE(recorder.ended, 1);
        wheel(pager, QPoint(0, -120)); // nothing to scroll vertically
        settle();
        // The content is 400 high in a 400-high view, so the vertical notch leaves the offset at
        // page 1.
        QCOMPARE(pager->contentOffset(), QPoint(320, 0));
    }

    void tablesInsidePagesTakeTheirOwnDirection() {
        Rows rows;
        QList<TableView*> tables;
        for (int i = 0; i < 2; ++i) {
            // Two tables side by side on pages 0 and 1 of the pager's content, each filling its
            // page.
            auto* t = new TableView(pager->contentView());
            t->setGeometry(320 * i, 0, 320, 400);
            t->setDataSource(&rows);
            t->reloadData();
            t->show();
            tables << t;
        }
        TableViewCell* cell = tables[0]->cellForRowAtIndexPath({0, 3});
        // A vertical 200 px slow drag on a cell scrolls only its table, by 200, and the pager
        // stays at 0.
        slowDrag(cell, QPoint(100, 20), QPoint(100, -180));
        QCOMPARE(tables[0]->contentOffset(), QPoint(0, 200));
        QCOMPARE(pager->contentOffset(), QPoint(0, 0));

        cell = tables[0]->cellForRowAtIndexPath({0, 7});
        // A mostly horizontal flick (120 left, 5 down) on a cell turns the pager one page and
        // leaves the table's vertical offset at 200.
        drag(cell, QPoint(300, 20), QPoint(180, 25), 4, 10);
        QTRY_COMPARE(recorder.ended, 1);
        QCOMPARE(pager->contentOffset(), QPoint(320, 0));
        QCOMPARE(tables[0]->contentOffset(), QPoint(0, 200));
    }

    // A drag that begins on a control inside a scroll view only scrolls: the control (or the
    // screen around it) takes no focus, so no keyboard; it selects nothing and is not clicked.
    // A tap on it still focuses it.
    void dragFromAControlOnlyScrolls_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"QLineEdit", "QPlainTextEdit", "QTextEdit", "QPushButton"})
            QTest::newRow(kind) << QString(kind);
    }
    void dragFromAControlOnlyScrolls() {
        QFETCH(QString, kind);
        // Installed before the controls are made, so a focused text input can raise the keyboard.
        Keyboard::install();
        // Hidden so the new scroll view, not the pager, receives the gestures.
        pager->hide();
        auto* scroll = new ScrollView(window.get());
        scroll->setGeometry(0, 0, 320, 400);
        scroll->setContentSize(QSize(320, 2000));
        const QString text = QString("岚峰汽车报，今日要闻。\n").repeated(20);
        QWidget* control = nullptr;
        // Per kind, probes whether the drag left text selected or, for the button, whether it is
        // still held down.
        std::function<bool()> selected;
        int clicks = 0;
        if (kind == "QLineEdit") {
            // simplified turns the newlines into spaces, as a QLineEdit holds one line.
            auto* line = new QLineEdit(text.simplified(), scroll->contentView());
            selected = [line] { return line->hasSelectedText(); };
            control = line;
        } else if (kind == "QPlainTextEdit") {
            auto* plain = new QPlainTextEdit(text, scroll->contentView());
            selected = [plain] { return plain->textCursor().hasSelection(); };
            control = plain;
        } else if (kind == "QTextEdit") {
            auto* rich = new QTextEdit(scroll->contentView());
            rich->setPlainText(text);
            selected = [rich] { return rich->textCursor().hasSelection(); };
            control = rich;
        } else {
            auto* button = new QPushButton("发表", scroll->contentView());
            connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
            selected = [button] { return button->isDown(); };
            control = button;
        }
        // Placed at content y 200–320, inside the 400-high view at offset 0.
        control->setGeometry(10, 200, 300, 120);
        QFont small = control->font();
        small.setPixelSize(6); // a finger's tremor crosses a character or two
        control->setFont(small);
        control->show();
        scroll->show();
        // The window takes focus only from a click, so focus after a drag shows the drag was taken
        // as a click.
        window->setFocusPolicy(Qt::ClickFocus); // the screen around takes no focus either
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The focus holder before any gesture, compared after the trembling drag to show nothing
        // took focus.
        QWidget* focused = QApplication::focusWidget();

        // Swiping 150 px upward from inside the control scrolls the content down to offset 150.
        swipe(control, QPoint(150, 60), QPoint(150, -90));
        settle();
        QCOMPARE(scroll->contentOffset(), QPoint(0, 150));
        // A finger that trembles sideways before it drags down.
        QWindow* glass = window->windowHandle();
        // mapTo accounts for the content's current offset, so the press lands on the control's
        // point (150, 60) as now shown.
        const QPoint at = control->mapTo(window.get(), QPoint(150, 60));
        QTest::mousePress(glass, Qt::LeftButton, {}, at);
        // The finger trembles 4 then 8 px sideways before moving 30 and 60 px down, 16 ms apart;
        // the release comes 300 ms later.
        for (QPoint d : {QPoint(4, 0), QPoint(8, 0), QPoint(8, 30), QPoint(8, 60)})
            QTest::mouseMove(glass, at + d, 16);
        QTest::mouseRelease(glass, Qt::LeftButton, {}, at + QPoint(8, 60), 300);
        settle();
        // The 60 px downward move pulls the content from 150 back to 90, one for one, so the
        // sideways tremor selected nothing and moved nothing sideways.
        QCOMPARE(scroll->contentOffset(), QPoint(0, 90));
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(!Keyboard::isVisible());
        QVERIFY(!selected());
        QCOMPARE(clicks, 0);

        tapOn(control);
        // A tap focuses the control only when its policy accepts focus, raises the keyboard only
        // for text inputs, and clicks only the button.
        QCOMPARE(control->hasFocus(), control->focusPolicy() != Qt::NoFocus);
        QCOMPARE(Keyboard::isVisible(), Keyboard::isTextInput(control));
        QCOMPARE(clicks, kind == "QPushButton" ? 1 : 0);
        control->clearFocus();
    }

    // A server text of megabytes is laid out only as far as a label of a few lines can show: what
    // is drawn begins as the text came and ends with "…", and the label keeps the whole text.
    void megabyteTextsAreCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QString rule;
        // The sentence is repeated until there are at least 3 * 1024 * 1024 UTF-16 units.
        while (rule.size() < 3 * 1024 * 1024)
            rule += QStringLiteral("Odd and even plates alternate on weekdays 7:00-20:00. ");
        const QString chinese(1000000, QChar(0x5C9A)); // 岚
        QTest::newRow("3 MB, one line") << rule << false;
        QTest::newRow("3 MB, wrapped") << rule << true;
        QTest::newRow("a million Chinese characters, one line") << chinese << false;
        QTest::newRow("a million Chinese characters, wrapped") << chinese << true;
    }
    void megabyteTextsAreCut() {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        auto* label = new Label(text, window.get());
        // One line in a 28-high frame, or wrapped lines in a 200-high frame, both 200 wide.
        label->setGeometry(10, 10, 200, wrap ? 200 : 28);
        label->setWordWrap(wrap);
        label->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // text() still returns the whole input; only the drawn text is cut.
        QCOMPARE(label->text(), text);
        const QString shown = label->shownText();
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // The drawn text is the input's own start, at least one character, followed by the
        // ellipsis.
        QVERIFY(shown.size() > 1 && text.startsWith(shown.chopped(1)));
        // A height bound well below what the whole text would need when wrapped at 200 wide.
        QVERIFY(label->heightForWidth(200) < 100000);
        // Paints synchronously, so drawing the cut text runs inside the test.
        label->repaint();
    }

    // A button's title too wide for it ends with "…" instead of being cut inside its glyphs at
    // both ends: no ink in the button's outermost columns.
    void buttonTitleEndsWithAnEllipsis_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "集团要闻" << false;
        QTest::newRow("20 characters") << "岚峰集团新能源汽车经销商培训与试驾活动区" << true;
        QTest::newRow("3 MB") << QString(3 * 1024 * 1024, QChar(u'W')) << true;
    }
    void buttonTitleEndsWithAnEllipsis() {
        QFETCH(QString, title);
        QFETCH(bool, cut);
        auto* button = new Button(window.get());
        // 100 × 20 with a 15-point font: four characters fit, while twenty characters or three
        // million W's do not.
        button->setGeometry(10, 10, 100, 20);
        button->setFont(QFont("Noto Sans CJK SC", 15));
        button->setTitleColor(Qt::black);
        button->setBackgroundColor(Qt::white);
        button->setText(title);
        button->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString shown = button->shownTitle();
        QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
        QVERIFY(title.startsWith(cut ? shown.chopped(1) : shown));
        // The shown title, ellipsis included, is no wider than the button.
        QVERIFY(button->fontMetrics().horizontalAdvance(shown) <= button->width());
        const QImage image = button->grab().toImage();
        // Grabbed images are in device pixels, so logical columns 0 and width - 1 are multiplied
        // by the device pixel ratio.
        const int scale = int(image.devicePixelRatio());
        for (int x : {0, image.width() / scale - 1})
            for (int y = 0; y < image.height(); ++y)
                QVERIFY2(qGray(image.pixel(x * scale, y)) > 200, qPrintable(QString::number(x)));
    }

    void pageDots() {
        auto* dots = new PageControl(window.get());
        dots->setGeometry(220, 170, 80, 10);
        dots->setCurrentPageIndicatorTintColor(Qt::red);
        dots->setPageIndicatorTintColor(Qt::white);
        dots->setNumberOfPages(3);
        dots->show();
        QCOMPARE(dots->currentPage(), 0);
        // With three pages, 7 is clamped to the last page, 2.
        dots->setCurrentPage(7);
        QCOMPARE(dots->currentPage(), 2);
        dots->setCurrentPage(0);
        // Three dots centred in 80 points: their centres at 40 - 16, 40 and 40 + 16.
        const QImage img = dots->grab().toImage();
        const int scale = int(img.devicePixelRatio());
        // Samples row 5, the middle of the 10-high control, scaled to device pixels.
        auto at = [&](int x) { return img.pixelColor(x * scale, 5 * scale); };
        QCOMPARE(at(24), QColor(Qt::red));
        QCOMPARE(at(40), QColor(Qt::white));
        QCOMPARE(at(56), QColor(Qt::white));
        // x 32 lies between the dots at 24 and 40, so it shows neither dot colour.
        QVERIFY(at(32) != QColor(Qt::white) && at(32) != QColor(Qt::red)); // between two dots
    }

    void badgeShowsOnceAndClears() {
        auto* icon = new QLabel(window.get());
        icon->setGeometry(280, 20, 30, 30);
        icon->show();
        BadgeView* badge =
            BadgeView::showBadge(icon, BadgeView::Style::RedDot, 1, BadgeView::Animation::Breathe);
        QVERIFY(badge && badge->isVisible());
        // An 8 × 8 dot at the top right of the 30-wide icon: x = 30 - 8 = 22, y = 0.
        QCOMPARE(badge->geometry(), QRect(22, 0, 8, 8)); // top right corner
        // Showing again on the same icon returns the existing badge rather than adding a second
        // one.
        QCOMPARE(
            BadgeView::showBadge(icon, BadgeView::Style::RedDot, 1, BadgeView::Animation::Breathe),
            badge);
        QCOMPARE(icon->findChildren<BadgeView*>().size(), 1);
        icon->resize(40, 40);
        // At 40 wide the dot follows the corner, to x = 40 - 8 = 32.
        QCOMPARE(badge->geometry(), QRect(32, 0, 8, 8));
        // The dot breathes: its drawn opacity changes over time.
        const QImage first = badge->grab().toImage();
        // QTRY_VERIFY grabs repeatedly until a frame differs from the first.
        QTRY_VERIFY(badge->grab().toImage() != first);

        BadgeView::clearBadge(icon);
        QVERIFY(!BadgeView::badgeOf(icon));
        BadgeView::clearBadge(icon); // clearing twice is harmless
        // A null icon is accepted by clearBadge, and showBadge returns null for it.
        BadgeView::clearBadge(nullptr);
        QVERIFY(!BadgeView::showBadge(nullptr, BadgeView::Style::RedDot, 1,
                                      BadgeView::Animation::None));
    }

    // A one-line label ends a text too wide for it with "…" and draws nothing past it; a text
    // that fits, and a label that wraps, draw as they are.
    void oneLineLabelEndsWithAnEllipsis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "集团要闻" << false << false;
        QTest::newRow("too wide") << "集团要闻：新能源车型试驾活动启动" << false << true;
        QTest::newRow("wraps") << "集团要闻：新能源车型试驾活动启动" << true << false;
        // A line break in a one-line label counts as a cut: the text before it is kept and ends in
        // the ellipsis.
        QTest::newRow("line break") << "集团要闻\n试驾" << false << true;
    }
    void oneLineLabelEndsWithAnEllipsis() {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(bool, cut);
        auto* label = new Label(text, window.get());
        label->setGeometry(10, 10, 200, wrap ? 60 : 28);
        label->setFont(QFont("Noto Sans CJK SC", 16));
        label->setWordWrap(wrap);
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
        label->show();
        QCOMPARE(label->text(), text);
        const QString shown = label->shownText();
        QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
        // Only an uncut text is shown exactly as given.
        QCOMPARE(shown == text, !cut);
        QVERIFY(text.startsWith(cut ? shown.chopped(1) : shown));
        // No ink in the last two columns: no character is cut at the edge.
        const QImage image = label->grab().toImage();
        // Checks image columns directly, without scaling for the device pixel ratio.
        for (int x = image.width() - 2; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                QVERIFY(qGray(image.pixel(x, y)) > 200);
    }

    // A finger that goes past a tap's reach along a button and lifts on it has not tapped it,
    // whether no scroll view holds the button, or the one that holds it cannot move that way; a
    // tap still clicks it.
    void dragAlongAButtonClicksNothing_data() {
        QTest::addColumn<bool>("inScrollView");
        QTest::newRow("on the screen") << false;
        QTest::newRow("in a list that moves only up and down") << true;
    }
    void dragAlongAButtonClicksNothing() {
        QFETCH(bool, inScrollView);
        // Hidden so the button, or the vertical scroll view holding it, receives the swipe.
        pager->hide();
        QWidget* holder = window.get();
        if (inScrollView) {
            auto* scroll = new ScrollView(window.get());
            scroll->setGeometry(0, 0, 320, 400);
            scroll->setContentSize(QSize(320, 2000));
            scroll->show();
            holder = scroll->contentView();
        }
        auto* button = new Button(holder);
        button->setText("去答题");
        button->setGeometry(40, 200, 240, 31);
        button->show();
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        // A 120 px horizontal swipe that stays inside the 240-wide button; the holder, if any, can
        // only move vertically.
        swipe(button, QPoint(60, 15), QPoint(180, 15));
        settle();
        QCOMPARE(clicks.count(), 0);
        // The swipe leaves the button neither clicked nor pressed.
        QVERIFY(!button->isDown());
        tapOn(button);
        QCOMPARE(clicks.count(), 1);
    }
};

QTEST_MAIN(TestKitViews)
#include "tst_kit_views.moc"
