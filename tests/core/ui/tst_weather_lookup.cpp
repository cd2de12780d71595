/*
 * Drives WeatherLookup from a base screen shown by ScreenFixture. It checks that each transport
 * fault in the TransportFaults table ends in exactly its expected toast. It also checks that the
 * request's key reaches the server yet appears masked in the log. The fixture's server takes
 * scripted faults per path; for the refused row, the configured weather URL is pointed at a closed
 * local port instead.
 */
#include "core/net/Timeouts.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/WeatherLookup.h"
#include "platform/services/Config.h"
#include "support/LogCapture.h"
#include "support/ScreenFixture.h"
#include "support/Toasts.h"
#include "support/TransportFaults.h"

#include <QTcpServer>
#include <QtTest>
#include <memory>

// The weather lookup's failed request shows the transport failure's Chinese text as it is.
class TestWeatherLookup : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

private slots:
    void init() {
        f = std::make_unique<ScreenFixture>();
        QVERIFY(f->showStack(new QXBaseViewController));
    }
    void cleanup() {
        // Pending work must settle before the timeout scale is restored and the fixture is
        // destroyed.
        QVERIFY(f->settle());
        Timeouts::setScaleForTesting(1);
        f.reset();
    }

    void toastOfFault_data() { TransportFaults::addRows(true); }
    void toastOfFault() {
        QFETCH(QString, fault);
        QFETCH(QString, toast);
        const QString path = QStringLiteral("/telematics/v3/weather");
        TransportFaults::script(*f->server, path, fault);
        // For the refused row, the request goes to a local port that nothing listens on; a zero
        // port fails the test here.
        if (fault == "refused") {
            const quint16 port = TransportFaults::closedPort();
            QVERIFY(port);
            Config::instance().set(
                "weather/url",
                QStringLiteral("http://127.0.0.1:%1/telematics/v3/weather").arg(port));
        }
        // Starts recording before the request, so every toast it causes is captured and compared
        // against the single expected text.
        const Toasts::ToastRecorder toasts;
        auto* lookup = new WeatherLookup(f->nav->topViewController(), nullptr);
        lookup->request(116.4, 39.9);
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages(), QStringList{toast});
    }

    // With the diagnostics on, the weather request's address and reply are logged, its key
    // masked: no configured secret reaches the log.
    void keyStaysOutOfTheLog() {
        const QString key = Config::instance().string("weather/ak");
        QVERIFY(!key.isEmpty());
        LogCapture log;
        log.keepSecret(key);
        auto* lookup = new WeatherLookup(f->nav->topViewController(), nullptr);
        lookup->request(116.4, 39.9);
        QVERIFY(f->settle());
        const QJsonArray sent = f->server->requests("/telematics/v3/weather");
        QCOMPARE(sent.size(), 1);
        // The server receives the real key in the ak field, while the logged address shows ak=***
        // and the capture finds no copy of the key.
        QCOMPARE(sent[0]["fields"]["ak"].toString(), key);
        QVERIFY2(log.text().contains("/telematics/v3/weather?ak=***&"), qPrintable(log.text()));
        QVERIFY2(log.leaked().isEmpty(), qPrintable(log.leaked()));
    }
};

QTEST_MAIN(TestWeatherLookup)
#include "tst_weather_lookup.moc"
