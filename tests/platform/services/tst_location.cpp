/*
 * Tests LocationService's current-position requests with a replayed NMEA source or a silent one.
 * Each request gives its callback a coordinate and a flag telling whether it came from the device.
 * When the source stays silent past the configured "location/timeoutMs", the answer is the
 * configured fallback position with the flag false. Waiting requests share one lookup, and a
 * request whose context object is destroyed is never answered. cleanup() resets the source, so
 * each test starts from the default.
 */
#include "platform/services/Config.h"
#include "platform/services/LocationService.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QNmeaPositionInfoSource>
#include <QtTest>
#include <memory>

namespace {
// A simulated receiver replaying NMEA sentences (none: it never answers).
QNmeaPositionInfoSource* nmeaSource(const QByteArray& sentences) {
    // Simulation mode replays the buffer's sentences as if from a receiver. The buffer is parented
    // to the source and freed with it. Empty data gives a source that never reports a position.
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    auto* buffer = new QBuffer(source);
    buffer->setData(sentences);
    buffer->open(QIODevice::ReadOnly);
    source->setDevice(buffer);
    return source;
}

// One delivered answer: the coordinate and whether it came from the device.
struct Answer {
    QGeoCoordinate coordinate;
    bool fromDevice = false;
};
} // namespace

class TestLocation : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    LocationService& location() { return LocationService::instance(); }

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() {
        // Clears the source set by this test so the next test, or the default-source row, does not
        // reuse it.
        location().setSource(nullptr);
        env.reset();
    }

    // Two valid ($GPRMC status A) fixes at the same point. NMEA gives degrees and minutes, so
    // 3113.800 N is 31 + 13.8/60 = 31.23 and 12128.200 E is 121 + 28.2/60 = 121.47. Multiplied by
    // 1000 and rounded, these give 31230 and 121470.
    void deviceAnswerWins() {
        location().setSource(
            nmeaSource("$GPRMC,041530,A,3113.800,N,12128.200,E,000.0,000.0,140524,,*1A\r\n"
                       "$GPRMC,041531,A,3113.800,N,12128.200,E,000.0,000.0,140524,,*1B\r\n"));
        QList<Answer> answers;
        location().currentCoordinates(this, [&](const QGeoCoordinate& c, bool device) {
            answers.append({c, device});
        });
        // No answer is given synchronously inside the call.
        QVERIFY(answers.isEmpty());
        // Only one answer arrives even though two fixes are replayed.
        QTRY_COMPARE(answers.size(), 1);
        QVERIFY(answers.first().fromDevice);
        QCOMPARE(qRound(answers.first().coordinate.latitude() * 1000), 31230);
        QCOMPARE(qRound(answers.first().coordinate.longitude() * 1000), 121470);
    }

    void silentSourceFallsBackToConfiguredPosition_data() {
        QTest::addColumn<bool>("defaultSource");
        QTest::newRow("silent receiver") << false;
        QTest::newRow("this machine's default source") << true;
    }
    void silentSourceFallsBackToConfiguredPosition() {
        QFETCH(bool, defaultSource);
        // A 200 ms limit keeps the wait for a silent source short.
        Config::instance().set("location/timeoutMs", 200);
        if (!defaultSource)
            location().setSource(nmeaSource({}));
        QList<Answer> answers;
        auto record = [&](const QGeoCoordinate& c, bool device) { answers.append({c, device}); };
        location().currentCoordinates(this, record);
        // The second request joins the first: both callbacks are answered when it ends.
        location().currentCoordinates(this, record); // shares the request out
        QTRY_COMPARE(answers.size(), 2);
        for (const Answer& a : answers) {
            QVERIFY(!a.fromDevice);
            QCOMPARE(a.coordinate, QGeoCoordinate(39.915, 116.404));
        }
        QCOMPARE(LocationService::configuredCoordinate(), QGeoCoordinate(39.915, 116.404));
    }

    // Two requests wait on a silent source with a 50 ms limit. The first one's context is
    // destroyed before the timeout. Only the second callback runs.
    void noAnswerOnceContextIsGone() {
        Config::instance().set("location/timeoutMs", 50);
        location().setSource(nmeaSource({}));
        auto context = std::make_unique<QObject>();
        bool called = false;
        int later = 0;
        location().currentCoordinates(context.get(),
                                      [&](const QGeoCoordinate&, bool) { called = true; });
        location().currentCoordinates(this, [&](const QGeoCoordinate&, bool) { ++later; });
        context.reset();
        QTRY_COMPARE(later, 1);
        QVERIFY(!called);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLocation)
#include "tst_location.moc"
