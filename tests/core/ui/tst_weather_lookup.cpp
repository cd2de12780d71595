#include "core/net/Timeouts.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/WeatherLookup.h"
#include "platform/services/Config.h"
#include "support/ScreenFixture.h"
#include "support/Toasts.h"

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
        QVERIFY(f->settle());
        Timeouts::setScaleForTesting(1);
        f.reset();
    }

    void toastOfFault_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("toast");
        QTest::newRow("connection closed") << "close"
                                           << "网络连接已断开";
        QTest::newRow("past the time-out") << "delay"
                                           << "请求超时";
        QTest::newRow("nobody listening") << "refused"
                                          << "无法连接服务器";
    }
    void toastOfFault() {
        QFETCH(QString, fault);
        QFETCH(QString, toast);
        const QString path = QStringLiteral("/telematics/v3/weather");
        if (fault == "close") {
            // The HTTP client may send a dropped request once more by itself.
            f->server->script({{"path", path}, {"close", true}, {"times", 3}});
        } else if (fault == "delay") {
            Timeouts::setScaleForTesting(0.01); // a 300 ms request time-out
            f->server->script({{"path", path}, {"delay_ms", 3000}, {"body", "{}"}});
        } else {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            Config::instance().set("weather/url",
                                   QStringLiteral("http://127.0.0.1:%1/telematics/v3/weather")
                                       .arg(probe.serverPort()));
            probe.close();
        }
        const Toasts::ToastRecorder toasts;
        auto* lookup = new WeatherLookup(f->nav->topViewController(), nullptr);
        lookup->request(116.4, 39.9);
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages(), QStringList{toast});
    }
};

QTEST_MAIN(TestWeatherLookup)
#include "tst_weather_lookup.moc"
