/*
 * Runs every route of ScreenRoutes through two checks, each with its own fixture from init and
 * released by cleanup: a double tap and one more tap, all sent while the answer is still delayed,
 * must reach the server as one request, and the request's fields must match those the route names
 * for the row or item tapped.
 */
#include "ScreenRoutes.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QtTest>
#include <memory>

// Every control that sends an action (ScreenRoutes): a double tap, and a tap more while the
// answer is on its way, send one request, and the request carries the row or item tapped.
class TestScreenTaps : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

private slots:
    void initTestCase() { ScreenRoutes::startApplication(); }
    void init() {
        f = ScreenRoutes::start();
        QVERIFY(f);
    }
    void cleanup() { ScreenRoutes::finish(f); }

    void quickTapsSendOneRequest_data() {
        // The column only gives each route a row; neither test reads its value.
        QTest::addColumn<int>("unused");
        for (const ScreenRoutes::Route& r : ScreenRoutes::routes())
            QTest::addRow("%s: tapped", r.name) << 0;
    }
    void quickTapsSendOneRequest() {
        const ScreenRoutes::Route& r = ScreenRoutes::current();
        // An answer late enough that every tap lands while the request is on its way.
        f->server->script(r.action, {{"delay_ms", 1500}});
        const ScreenRoutes::Sending sending = r.reach(*f);
        // A route sent by reaching its screen has no control, so there is nothing to tap twice.
        if (!sending.control)
            QSKIP("reaching the screen sends it");
        QVERIFY(f->settle());
        // Requests already sent while reaching the screen are counted out, so only the taps'
        // requests are compared.
        const int before = f->seen(r.action);
        QWidget* window = f->window.get();
        // mouseDClick takes a point in the window's coordinates, so the control's centre is mapped
        // there.
        const QPoint at = sending.control->mapTo(window, sending.control->rect().center());
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
        // Waiting for the double tap's request makes the third tap land within the 1500 ms delay,
        // while that request is still pending.
        QTRY_VERIFY_WITH_TIMEOUT(f->seen(r.action) > before, ScreenRoutes::kWait);
        tapAt(window, at);
        QVERIFY(f->settle());
        // For example, with none sent before, the double tap and the extra tap together must leave
        // the count at 1.
        QCOMPARE(f->seen(r.action), before + 1);
    }

    void requestCarriesWhatWasTapped_data() {
        QTest::addColumn<int>("unused");
        for (const ScreenRoutes::Route& r : ScreenRoutes::routes())
            QTest::addRow("%s: fields", r.name) << 0;
    }
    void requestCarriesWhatWasTapped() {
        const ScreenRoutes::Route& r = ScreenRoutes::current();
        const ScreenRoutes::Sending sending = r.reach(*f);
        if (sending.fields.isEmpty())
            QSKIP("nothing tapped or opened names what it sends");
        // With no control, reaching the screen sent the request itself, so counting starts from
        // zero.
        const int before = sending.control ? f->seen(r.action) : 0;
        if (sending.control)
            tapOn(sending.control);
        QTRY_VERIFY_WITH_TIMEOUT(f->seen(r.action) > before, ScreenRoutes::kWait);
        const QJsonObject sent = f->fields(r.action, before);
        // Only the fields the route names are compared; any other field sent is not checked.
        for (auto it = sending.fields.begin(); it != sending.fields.end(); ++it)
            QVERIFY2(sent.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: sent %2, tapped %3")
                                    .arg(it.key(), sent.value(it.key()).toString(),
                                         it.value().toString())));
    }
};

QTEST_MAIN(TestScreenTaps)
#include "tst_screen_taps.moc"
