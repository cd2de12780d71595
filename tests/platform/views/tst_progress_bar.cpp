/*
 * Checks that a ProgressBar starts hidden at 0, clamps set values into 0 to 1 with NaN read as 0,
 * and paints the done part from its progress image and the rest from its track image. Drawing is
 * checked by sampling colours across the middle row of a grab.
 */
#include "platform/services/Bundle.h"
#include "platform/views/ProgressBar.h"
#include "support/TestEnv.h"

#include <QtTest>
#include <limits>

class TestProgressBar : public QObject {
    Q_OBJECT

    static bool reddish(QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80; }
    // Near-equal channels above 100 classify a sample as part of the grey track.
    static bool greyish(QRgb c) {
        return qAbs(qRed(c) - qGreen(c)) < 20 && qAbs(qGreen(c) - qBlue(c)) < 20 && qRed(c) > 100;
    }

private slots:
    void hiddenUntilShown() {
        QWidget host;
        auto* bar = new ProgressBar(&host);
        host.show();
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->progress(), 0.0f);
    }

    void progressIsClamped_data() {
        QTest::addColumn<float>("set");
        QTest::addColumn<float>("expected");
        QTest::newRow("inside") << 0.25f << 0.25f;
        QTest::newRow("below") << -1.0f << 0.0f;
        QTest::newRow("above") << 1.5f << 1.0f;
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << 0.0f;
    }
    void progressIsClamped() {
        QFETCH(float, set);
        QFETCH(float, expected);
        ProgressBar bar;
        // Set to 0.5 first, so every row shows the new value replacing a different one.
        bar.setProgress(0.5f);
        bar.setProgress(set);
        QCOMPARE(bar.progress(), expected);
    }

    void drawsDonePartWithProgressImage_data() {
        QTest::addColumn<float>("progress");
        QTest::newRow("none") << 0.0f;
        QTest::newRow("half") << 0.5f;
        QTest::newRow("full") << 1.0f;
    }
    void drawsDonePartWithProgressImage() {
        QFETCH(float, progress);
        TestEnv env;
        ProgressBar bar;
        bar.setProgressImage(Bundle::image("redProgress"));
        bar.setTrackImage(Bundle::image("grayProgress"));
        QVERIFY(!Bundle::image("redProgress").isNull());
        bar.resize(100, 20);
        bar.setProgress(progress);
        const QImage img = bar.grab().toImage();
        const int y = img.height() / 2;
        for (int x : {10, 40, 60, 90}) {
            // Maps a position out of 100 to the grabbed image's width, whatever its device pixel
            // ratio.
            const QRgb c = img.pixel(x * img.width() / 100, y);
            // At half progress, 10 and 40 must be red and 60 and 90 grey; at 0 all are grey, and
            // at 1 all red.
            const bool done = x < progress * 100;
            QVERIFY2(done ? reddish(c) : greyish(c),
                     qPrintable(QString("x %1: %2").arg(x).arg(c, 8, 16)));
        }
    }
};

QTEST_MAIN(TestProgressBar)
#include "tst_progress_bar.moc"
