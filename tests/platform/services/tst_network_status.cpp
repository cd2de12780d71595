/*
 * Tests NetworkStatus on this machine. It expects the glib network-information backend to load and
 * the machine to count as reachable. An override forces reachability either way.
 * reachabilityChanged is sent only when the effective answer really changes.
 */
#include "platform/services/NetworkStatus.h"

#include <QNetworkInformation>
#include <QSignalSpy>
#include <QtTest>

class TestNetworkStatus : public QObject {
    Q_OBJECT

private slots:
    void backendLoadsAndCountsAsUp() {
        NetworkStatus& status = NetworkStatus::instance();
        QVERIFY(status.hasBackend());
        QCOMPARE(QNetworkInformation::instance()->backendName(), QString("glib"));
        // This machine reaches at least its own loopback server.
        QVERIFY(status.isReachable());
    }

    void overrideForcesEitherAnswer() {
        NetworkStatus& status = NetworkStatus::instance();
        // The reading without any override, which the test returns to at the end.
        const bool natural = status.isReachable();
        QSignalSpy changed(&status, &NetworkStatus::reachabilityChanged);
        status.setOverride(false);
        QVERIFY(!status.isReachable());
        // Repeating the same override sends no signal.
        status.setOverride(false);
        status.setOverride(true);
        QVERIFY(status.isReachable());
        // Clearing the override returns to the natural reading. That reading is up here, so no
        // third signal is sent.
        status.setOverride(std::nullopt);
        QCOMPARE(status.isReachable(), natural);
        // down, up; back to the natural (up) state sends nothing more
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).first().toBool(), false);
        QCOMPARE(changed.at(1).first().toBool(), true);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestNetworkStatus)
#include "tst_network_status.moc"
