/*
 * Drives WeatherWidget against the fixture's scripted server. Each test scripts a reply for the
 * weather path, then either starts the widget or posts a ChangeWeather notification. It then
 * checks the labels, image view and kept reply that the widget exposes, and the query fields the
 * server logged. init builds a fresh fixture, resets location authorization to NotDetermined and
 * shows a home ViewController with a 215 by 568 child panel. The widget receives a callback that
 * returns that panel, and its labels end up parented there. Because the panel is held by a
 * QPointer, the callback yields null once the screen has been destroyed.
 */
#include "core/NotificationNames.h"
#include "core/net/QXNetworkItem.h"
#include "news/home/weather/WeatherWidget.h"
#include "platform/screens/ViewController.h"
#include "platform/services/LocationService.h"
#include "platform/services/NotificationCenter.h"
#include "platform/views/ImageView.h"
#include "support/ScreenFixture.h"
#include "support/StandIns.h"
#include "support/Tap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

namespace {
// Path that every weather request is logged under; scripts and request counts are keyed by it.
const QString kPath = QStringLiteral("/telematics/v3/weather");

// Builds a successful reply with one result holding one day. City and temperature go in exactly as
// given, so tests can check how the widget trims them; weather is that day's weather text.
QJsonObject weatherReply(const QString& city, const QString& weather, const QString& temperature) {
    return {{"error", 0},
            {"status", "success"},
            {"date", "2024-11-05"},
            {"results", QJsonArray{QJsonObject{
                            {"currentCity", city},
                            {"index", QJsonArray{QJsonObject{{"zs", "较冷"}}}},
                            {"weather_data", QJsonArray{QJsonObject{{"weather", weather},
                                                                    {"temperature", temperature},
                                                                    {"wind", "微风"},
                                                                    {"date", "周二"}}}}}}}};
}
} // namespace

class TestWeatherWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // QPointer fields become null when the fixture's window is reset, which lets tests see the
    // screen and panel vanish instead of holding dangling pointers.
    QPointer<ViewController> home;
    QPointer<QWidget> panel;
    // Not owned by the test object; init assigns a new one for every test.
    WeatherWidget* widget = nullptr;

    // Scripts body, serialized as JSON text, as the answer for the weather path.
    void answer(const QJsonObject& body) {
        f->server->script(
            {{"path", kPath}, {"body", QString::fromUtf8(QJsonDocument(body).toJson())}});
    }
    // Starts the widget and waits for its first weather request to be answered.
    void startAndWait() {
        widget->start();
        QTRY_COMPARE(f->server->requests(kPath).size(), 1);
        // Also waits for the request object to finish, so the reply has been handled before the
        // test reads the widget; a null last request passes as well.
        QTRY_VERIFY(!QXNetworkItem::lastRequest() || !QXNetworkItem::lastRequest()->isRunning());
    }

private slots:
    void initTestCase() { StandIns::defineAll(); }

    void init() {
        f = std::make_unique<ScreenFixture>();
        // Reset on every test because deniedLocationSendsNothing sets Denied, and the service is a
        // singleton that outlives each fixture.
        LocationService::instance().setAuthorizationStatus(
            LocationService::AuthorizationStatus::NotDetermined);
        home = new ViewController;
        QVERIFY(f->showStack(home));
        panel = new QWidget(home);
        // A fixed size, so the geometries checked later do not depend on the window.
        panel->setGeometry(0, 0, 215, 568);
        panel->show();
        // The callback reads through the QPointer, so it returns null rather than a dangling
        // pointer once home and its child panel are deleted.
        widget = new WeatherWidget(home, [this] { return panel.data(); });
    }

    // Dropping the fixture tears down the window and its screens between tests.
    void cleanup() { f.reset(); }

    void iconFollowsTheWeatherText_data() {
        // Each row pairs a weather text with an expected icon. In the two mixed rows, the expected
        // icon is the one for the first weather in the row's name. The rows named none and snow
        // both expect the cloud+sun default.
        QTest::addColumn<QString>("weather");
        QTest::addColumn<QString>("icon");
        QTest::newRow("thunder and rain") << "雷阵雨转小雨"
                                          << "thunder-left";
        QTest::newRow("rain and sun") << "小雨转晴"
                                      << "rain-left";
        QTest::newRow("sun") << "晴"
                             << "sun-left";
        QTest::newRow("none") << "多云"
                              << "cloud+sun-left";
        QTest::newRow("snow") << "小雪"
                              << "cloud+sun-left";
    }
    // A pure check of the static mapping; it needs no server and no screen.
    void iconFollowsTheWeatherText() {
        QFETCH(QString, weather);
        QFETCH(QString, icon);
        QCOMPARE(WeatherWidget::iconName(weather), icon);
    }

    void showsCityAndTemperatureOfTheFirstPosition_data() {
        // The first row loses its trailing 市 and keeps its range temperature unchanged. The second
        // row keeps a city without 市 whole, and cuts a day label with a realtime value down to the
        // value in parentheses: 周二 (实时：15℃) becomes 15℃.
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("shownCity");
        QTest::addColumn<QString>("shownTemperature");
        QTest::newRow("city with 市") << "北京市"
                                      << "8 ~ -4℃"
                                      << "北京"
                                      << "8 ~ -4℃";
        QTest::newRow("city without 市") << "海淀区"
                                         << "周二 (实时：15℃)"
                                         << "海淀区"
                                         << "15℃";
    }
    void showsCityAndTemperatureOfTheFirstPosition() {
        QFETCH(QString, city);
        QFETCH(QString, temperature);
        QFETCH(QString, shownCity);
        QFETCH(QString, shownTemperature);
        answer(weatherReply(city, "晴", temperature));
        startAndWait();
        // Labels exist only once the reply has been handled, so wait for them before reading.
        QTRY_VERIFY(widget->cityLb());
        QCOMPARE(widget->cityLb()->text(), shownCity);
        QCOMPARE(widget->temperatureLb()->text(), shownTemperature);
        QCOMPARE(widget->weatherIV()->geometry(), QRect(40, 45, 60, 60));
        // Labels are parented to whatever the panel callback returned.
        QCOMPARE(widget->cityLb()->parentWidget(), panel.data());
        // The configured position, longitude first; the fields travel in the query too.
        const QJsonObject fields = f->fields(kPath);
        // Each coordinate has six decimals, longitude before latitude, separated by a comma.
        QCOMPARE(fields["location"].toString(), QString("116.404000,39.915000"));
        QCOMPARE(fields["output"].toString(), QString("json"));
        // Only the key's length is checked, so the key's value stays out of the test.
        QCOMPARE(fields["ak"].toString().size(), 32);
    }

    // A refused, broken or empty reply keeps the widget and the kept reply as they were.
    void badRepliesKeepWhatIsShown_data() {
        // Columns are the raw body, the HTTP status and the expected toast, which is empty when
        // none is required.
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("toast");
        // A nonzero error shows the reply's status text as a toast.
        QTest::newRow("error 1") << R"({"error":1,"status":"参数错误"})" << 200 << "参数错误";
        QTest::newRow("error page") << "<html>oops</html>" << 500 << "";
        QTest::newRow("not json") << "weather" << 200 << "";
        // A reply with no error key is refused too, and its status text is shown.
        QTest::newRow("no error key") << R"({"status":"x","results":[]})" << 200 << "x";
        // These last rows parse but hold no usable result, day or field types, and must be dropped
        // without a toast.
        QTest::newRow("empty results") << R"({"error":0,"results":[]})" << 200 << "";
        QTest::newRow("empty days")
            << R"({"error":0,"results":[{"currentCity":"上海市","weather_data":[],"index":[]}]})"
            << 200 << "";
        QTest::newRow("wrong types")
            << R"({"error":"0","results":[{"currentCity":5,"weather_data":{"a":1}}]})" << 200 << "";
    }
    void badRepliesKeepWhatIsShown() {
        QFETCH(QString, body);
        QFETCH(int, httpStatus);
        QFETCH(QString, toast);
        answer(weatherReply("北京市", "晴", "8 ~ -4℃"));
        startAndWait();
        QTRY_VERIFY(widget->cityLb());
        // Snapshot of the reply the widget keeps, compared after the bad reply arrives.
        const QVariant kept = widget->weatherDic();

        f->server->script({{"path", kPath}, {"body", body}, {"http_status", httpStatus}});
        // ChangeWeather carries the position as strings under lat and longt, and makes the widget
        // send a second request.
        NotificationCenter::defaultCenter().post(Notifications::ChangeWeather,
                                                 {{"lat", "31.230000"}, {"longt", "121.470000"}});
        QTRY_COMPARE(f->server->requests(kPath).size(), 2);
        QTRY_VERIFY(!QXNetworkItem::lastRequest()->isRunning());
        // An empty toast column skips the toast check; the remaining checks then only prove that
        // nothing changed.
        if (!toast.isEmpty())
            QTRY_VERIFY(f->toasts().contains(toast));
        QCOMPARE(widget->weatherDic(), kept);
        QCOMPARE(widget->cityLb()->text(), QString("北京"));
        QCOMPARE(widget->temperatureLb()->text(), QString("8 ~ -4℃"));
        QVERIFY(widget->cityLb()->isVisible());
    }

    void changeWeatherSendsThePositionThroughSinglePrecision() {
        answer(weatherReply("北京市", "晴", "8 ~ -4℃"));
        startAndWait();
        // The same position as the first request, given as strings.
        NotificationCenter::defaultCenter().post(Notifications::ChangeWeather,
                                                 {{"lat", "39.915000"}, {"longt", "116.404000"}});
        QTRY_COMPARE(f->server->requests(kPath).size(), 2);
        // A posted position passes through single precision before formatting: 39.915 becomes
        // 39.915001 and 116.404 becomes 116.403999 at six decimals, unlike the first request.
        QCOMPARE(f->fields(kPath)["location"].toString(), QString("116.403999,39.915001"));
        QCOMPARE(widget->lat(), 39.915); // the first position stays
    }

    void deniedLocationSendsNothing() {
        // With Denied, start shows a toast asking to turn on location services instead of sending
        // a request.
        LocationService::instance().setAuthorizationStatus(
            LocationService::AuthorizationStatus::Denied);
        widget->start();
        QTRY_VERIFY(f->toasts().contains("请打开你的位置服务"));
        // Lets any pending work finish, so a late request would still show up in the count.
        QVERIFY(f->settle());
        QCOMPARE(f->server->requests(kPath).size(), 0);
        // With no reply there is no image view.
        QVERIFY(!widget->weatherIV());
    }

    void lateReplyAfterTheScreenIsGoneDoesNothing() {
        // The reply is held back 400 ms, so the window can be destroyed while the request is still
        // in flight.
        f->server->script(
            {{"path", kPath},
             {"delay_ms", 400},
             {"body",
              QString::fromUtf8(QJsonDocument(weatherReply("北京市", "晴", "1℃")).toJson())}});
        widget->start();
        QTRY_COMPARE(f->server->requests(kPath).size(), 1);
        f->window.reset(); // the screen goes before the reply comes
        // The home screen went with the window, so the widget's panel callback now yields null.
        QVERIFY(!home);
        QVERIFY(f->settle()); // past the delayed reply: nothing to crash on
    }

    void tapOpensTheReportWithTheLastReply() {
        answer(weatherReply("北京市", "雷阵雨", "8 ~ -4℃"));
        startAndWait();
        QTRY_VERIFY(widget->weatherIV());
        tapOn(widget->weatherIV());
        QTRY_COMPARE(f->nav->viewControllers().size(), 2);
        auto* report = dynamic_cast<NamedScreen*>(f->nav->viewControllers().last());
        QVERIFY(report);
        QCOMPARE(report->name, StandIns::kWeatherReport);
        QCOMPARE(report->args.value("weatherDic"), widget->weatherDic());
    }
};

QTEST_MAIN(TestWeatherWidget)
#include "tst_weather_widget.moc"
