#include "activity/limit/LimitViewController.h"
#include "core/net/NetworkErrorText.h"
#include "core/net/Timeouts.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/WeatherLookup.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Config.h"
#include "support/ScreenFixture.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>
#include <memory>

// A failed request's description is what the user reads in the toast: Chinese, whatever the
// fault, on every screen that shows it.
class TestErrorTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    // The toasts besides the loading one, which a failed request leaves to fade by itself.
    QStringList messages() const {
        QStringList out = f->toasts();
        out.removeAll(QStringLiteral("加载中.."));
        return out;
    }

private slots:
    void init() {
        f = std::make_unique<ScreenFixture>();
        QVERIFY(f->showStack(new QXBaseViewController));
    }
    void cleanup() {
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        Timeouts::setScaleForTesting(1);
        f.reset();
    }

    void toastOfFault_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("toast");
        for (const QString screen : {"traffic restrictions", "weather"}) {
            const QByteArray s = screen.toUtf8();
            QTest::newRow(s + ", connection closed") << screen << "close"
                                                     << "网络连接已断开";
            QTest::newRow(s + ", past the time-out") << screen << "delay"
                                                     << "请求超时";
        }
        // The restrictions screen asks for a region's text only once the regions came.
        QTest::newRow("weather, nobody listening") << "weather"
                                                   << "refused"
                                                   << "无法连接服务器";
    }
    void toastOfFault() {
        QFETCH(QString, screen);
        QFETCH(QString, fault);
        QFETCH(QString, toast);
        const QString path = screen == "weather" ? QStringLiteral("/telematics/v3/weather")
                                                 : QStringLiteral("limitLine/limitLineNum_app.do");
        if (fault == "close") {
            // The HTTP client may send a dropped request once more by itself.
            f->server->script({{"path", path}, {"close", true}, {"times", 3}});
        } else if (fault == "delay") {
            Timeouts::setScaleForTesting(0.01); // a 300 ms request time-out
            f->server->script({{"path", path}, {"delay_ms", 3000}, {"body", "{}"}});
        } else {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            Config::instance().set("server/port", probe.serverPort());
            Config::instance().set("weather/url",
                                   QStringLiteral("http://127.0.0.1:%1/telematics/v3/weather")
                                       .arg(probe.serverPort()));
            probe.close();
        }

        if (screen == "weather") {
            auto* lookup = new WeatherLookup(f->nav->topViewController(), nullptr);
            lookup->request(116.4, 39.9);
        } else {
            f->push(new LimitViewController);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!messages().isEmpty(), 20000);
        QCOMPARE(messages(), QStringList{toast});
    }

    // Every error the HTTP client can report reads as Chinese: no Latin word in it.
    void everyErrorHasChineseText() {
        const QMetaEnum errors = QMetaEnum::fromType<QNetworkReply::NetworkError>();
        const QRegularExpression chinese(QStringLiteral("^[\\x{4e00}-\\x{9fff}]+$"));
        for (int i = 0; i < errors.keyCount(); ++i) {
            const auto error = QNetworkReply::NetworkError(errors.value(i));
            const QString text = NetworkErrorText::describe(error);
            QVERIFY2(chinese.match(text).hasMatch(),
                     qPrintable(QStringLiteral("%1: %2").arg(errors.key(i), text)));
        }
    }
};

QTEST_MAIN(TestErrorTexts)
#include "tst_error_texts.moc"
