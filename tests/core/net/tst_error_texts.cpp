/*
 * Checks the text a user sees when a request fails. Each row scripts one transport fault on the
 * test server for either a server action or the weather request, sends that request through its
 * usual entry point, waits for the failure callback and compares its localized description. A
 * second test passes every QNetworkReply::NetworkError value through NetworkErrorText::describe.
 * Each test gets a fresh TestEnv and TestServer from init, and cleanup releases them.
 */
#include "core/net/NetworkErrorText.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/ServerAddress.h"
#include "core/net/Timeouts.h"
#include "core/net/WeatherRequest.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Config.h"
#include "support/ReplyOutcome.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"
#include "support/TransportFaults.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>
#include <memory>

// A failed request's description is what the user reads in the toast: Chinese, whatever the
// fault, for a server action and for the weather service alike.
class TestErrorTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TestServer> server;

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        server = std::make_unique<TestServer>();
    }
    void cleanup() {
        // Waiting until ActivityMonitor counts no requests keeps a late reply from arriving after
        // the server and environment below are gone.
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        Timeouts::setScaleForTesting(1);
        // The server goes before the environment, the reverse of the order in which init builds
        // them.
        server.reset();
        env.reset();
    }

    void descriptionOfFault_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        // Each of the three faults is crossed with both request kinds, giving six rows named like
        // "weather, connection closed".
        for (const QString request : {"server action", "weather"}) {
            const QByteArray r = request.toUtf8();
            QTest::newRow(r + ", connection closed") << request << "close"
                                                     << "网络连接已断开";
            QTest::newRow(r + ", past the time-out") << request << "delay"
                                                     << "请求超时";
            QTest::newRow(r + ", nobody listening") << request << "refused"
                                                    << "无法连接服务器";
        }
    }
    void descriptionOfFault() {
        QFETCH(QString, request);
        QFETCH(QString, fault);
        QFETCH(QString, text);
        // The weather request takes an absolute path on its own endpoint, while a server action is
        // a relative path that ServerAddress::actionUrl joins onto the API base.
        const QString path = request == "weather" ? QStringLiteral("/telematics/v3/weather")
                                                  : QStringLiteral("limitLine/limitLineNum_app.do");
        TransportFaults::script(*server, path, fault);
        // For a refused connection, both the action server port and the weather URL are sent to
        // the port from TransportFaults::closedPort, so nothing answers. A zero port fails the row
        // before any request is sent.
        if (fault == "refused") {
            const quint16 port = TransportFaults::closedPort();
            QVERIFY(port);
            Config::instance().set("server/port", port);
            Config::instance().set(
                "weather/url",
                QStringLiteral("http://127.0.0.1:%1/telematics/v3/weather").arg(port));
        }

        ReplyOutcome o;
        if (request == "weather") {
            WeatherRequest::send(116.4, 39.9, nullptr, o.success(), o.failure());
        } else {
            std::make_shared<QXNetworkItem>(ServerAddress::actionUrl(path), QVariantMap(),
                                            QXNetworkItem::Options{}, o.success(), o.failure())
                ->start();
        }
        // The 20-second wait leaves room for the delay fault to run past the request time-out. The
        // request must then end in exactly one failure and no success.
        QTRY_VERIFY_WITH_TIMEOUT(o.done(), 20000);
        QCOMPARE(o.successes, 0);
        QCOMPARE(o.failures, 1);
        QCOMPARE(o.error.localizedDescription, text);
    }

    // Every error the HTTP client can report reads as Chinese: no Latin word in it.
    void everyErrorHasChineseText() {
        const QMetaEnum errors = QMetaEnum::fromType<QNetworkReply::NetworkError>();
        // Anchors and "+" mean an empty text fails too, as does a text with any letter, digit,
        // space or punctuation outside this range.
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
