/*
 * Qt Test suite for the weather report screen. Each test opens the screen on a fresh ScreenFixture
 * with a handed reply built by reply(), then checks what its container paints, where the strip of
 * next days lays out its labels, and how the screen treats its own request to kPath. Most tests
 * script that request to answer "{}" after 2000 ms, so the assertions run on what the handed reply
 * painted. The helpers drawnText and text find labels by object name under a root widget. init and
 * cleanup give every test its own fixture and the same location authorization.
 */
#include "activity/screens/ActivityScreens.h"
#include "activity/weather/WeatherReportViewController.h"
#include "activity/weather/WeatherStrip.h"
#include "core/NotificationNames.h"
#include "core/net/QXNetworkItem.h"
#include "core/ui/Screens.h"
#include "platform/services/Bundle.h"
#include "platform/services/Config.h"
#include "platform/services/LocationService.h"
#include "platform/services/NotificationCenter.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "support/OneLine.h"
#include "support/Phone.h"
#include "support/ScreenFixture.h"
#include "support/StandIns.h"
#include "support/WindowShot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStyle>
#include <QtTest>

namespace {
// Path of the weather request the screen sends; tests script the fixture server on it and count
// the requests made to it.
const QString kPath = QStringLiteral("/telematics/v3/weather");

// Builds a successful reply with one result holding the city, the index list and `days` weather
// entries. Day n takes kinds[n], so day 0 carries the given weather and later days fixed kinds;
// the tests pass at most four days, matching kinds' four entries.
QVariantMap reply(const QString& weather, const QVariantList& index, int days,
                  const QString& city = "北京市", const QString& wind = "微风",
                  const QString& date = "周%1") {
    // Temperatures rise by day: day 0 gets "10 ~ 2℃" and day 2 gets "12 ~ 2℃".
    QVariantList data;
    const QStringList kinds{weather, "多云", "小雨", "雷阵雨"};
    // A date holding "%1" is numbered from 1, so day 0 reads "周1"; any other date is repeated
    // unchanged on every day.
    for (int n = 0; n < days; ++n)
        data << QVariantMap{{"weather", kinds.at(n)},
                            {"temperature", QString("%1 ~ 2℃").arg(10 + n)},
                            {"wind", wind},
                            {"date", date.contains("%1") ? date.arg(n + 1) : date}};
    return {{"error", 0},
            {"status", "success"},
            {"date", "2024-11-05"},
            {"results", QVariantList{QVariantMap{
                            {"currentCity", city}, {"index", index}, {"weather_data", data}}}}};
}

// Where a one-line label draws its text in the window; null when it is cut short.
QRect drawnText(QWidget* root, const QString& name) {
    // findChild searches all descendants by object name, so the strip or the whole container can
    // be passed as root.
    auto* label = root->findChild<Label*>(name);
    if (!label || label->shownText() != label->text())
        return {};
    // The box of one text line: its advance width by the font height, before alignment.
    const QSize size(label->fontMetrics().horizontalAdvance(label->text()),
                     label->fontMetrics().height());
    // Places that box inside the contents rect by the label's own alignment, as the text is
    // painted.
    const QRect inLabel =
        QStyle::alignedRect(Qt::LeftToRight, label->alignment(), size, label->contentsRect());
    // Window coordinates let rects from different labels and from the strip be compared directly.
    return inLabel.translated(label->mapTo(label->window(), QPoint()));
}

// A missing label yields an empty string, so QCOMPARE reports a mismatch instead of dereferencing
// null.
QString text(QWidget* root, const QString& name) {
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QString();
}
} // namespace

class TestWeatherReport : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // QPointer becomes null if the screen is destroyed, so later checks never touch a freed
    // controller.
    QPointer<WeatherReportViewController> report;

    // Shows the navigation stack, makes the weather screen from the handed value, pushes it and
    // waits until it is visible; every test opens the screen through here.
    void open(const QVariant& handed) {
        QVERIFY(f->showStack());
        // qobject_cast gives null if the made screen is of another class.
        report = qobject_cast<WeatherReportViewController*>(Screens::weatherReport().make(handed));
        f->push(report);
        QTRY_VERIFY(report->isVisible());
    }

private slots:
    void initTestCase() {
        StandIns::defineAll();
        ActivityScreens::define();
    }

    void init() {
        f = std::make_unique<ScreenFixture>();
        // Reset before every test because deniedShowsTheToastAndSendsNothing switches the status
        // to Denied.
        LocationService::instance().setAuthorizationStatus(
            LocationService::AuthorizationStatus::NotDetermined);
    }

    void cleanup() { f.reset(); }

    // Each row maps a weather text to the big icon, the numeric code and the strip icon. The mixed
    // rain-and-sun text expects the rain icon, and the snow text expects the sun icon with code 3.
    void iconCodeAndBackground_data() {
        QTest::addColumn<QString>("weather");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("strip");
        QTest::newRow("thunder") << "雷阵雨"
                                 << "thunder-big" << 2 << "thunder";
        QTest::newRow("rain") << "小雨转晴"
                              << "rain-big" << 2 << "rain";
        QTest::newRow("sun") << "晴"
                             << "sun-big" << 1 << "sun";
        QTest::newRow("snow") << "小雪"
                              << "sun-big" << 3 << "cloud";
        QTest::newRow("cloudy") << "多云"
                                << "cloud&sun-big" << 4 << "cloud";
    }
    void iconCodeAndBackground() {
        QFETCH(QString, weather);
        QFETCH(QString, icon);
        QFETCH(int, code);
        QFETCH(QString, strip);
        QCOMPARE(WeatherReportViewController::bigIconName(weather), icon);
        QCOMPARE(WeatherReportViewController::weatherCode(weather), code);
        QCOMPARE(WeatherStrip::iconName(weather), strip);
        // Besides the big icon, the background for the code must exist under both size tags, e.g.
        // "568-2" and "480-2" for thunder.
        QVERIFY(!Bundle::image(icon).isNull());
        for (const char* tag : {"568", "480"})
            QVERIFY(!Bundle::image(QString("%1-%2").arg(tag).arg(code)).isNull());
    }

    void sizeTagFollowsTheDisplayMode() {
        // With no display mode set the tag is "568"; a 750 by 1334 display mode switches it to
        // "480".
        QCOMPARE(WeatherReportViewController::sizeTag(), QString("568"));
        Config::instance().set("device/displayModeWidth", 750);
        Config::instance().set("device/displayModeHeight", 1334);
        QCOMPARE(WeatherReportViewController::sizeTag(), QString("480"));
    }

    // Painted at once from the handed reply; one index entry fills both index lines; a reply
    // with two days shows only day 1 in the strip.
    void paintsTheHandedReplyAtOnce() {
        f->server->script({{"path", kPath}, {"delay_ms", 2000}, {"body", "{}"}});
        open(reply("雷阵雨", {QVariantMap{{"zs", "较冷"}}}, 2));
        ImageView* container = report->container();
        QVERIFY(container);
        QCOMPARE(text(container, "city"), QString("北京市"));
        QCOMPARE(text(container, "date"), QString("2024-11-05"));
        QCOMPARE(text(container, "dressIndex"), QString("穿衣指数:较冷"));
        QCOMPARE(text(container, "uvIndex"), QString("紫外线:较冷"));
        QCOMPARE(text(container, "todayTemperature"), QString("10 ~ 2℃"));
        // The container is expected below a 44-pixel bar, 320 wide and 504 high.
        QCOMPARE(container->geometry(), QRect(0, 44, 320, 504));
        QVERIFY(container->findChild<QLabel*>("dayTemperature1"));
        // With two days, only day 1 gets a strip column: day 0 is shown as today's temperature.
        QVERIFY(!container->findChild<QLabel*>("dayTemperature2"));
        QCOMPARE(container->findChild<QLabel*>("dayIcon1")->geometry(), QRect(38, 5, 30, 30));
    }

    // The strip of the next days, its date and wind row too, lies wholly on the screen and its
    // texts are drawn there.
    void stripIsWhollyOnScreen_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("320") << 320 << 568;
        QTest::newRow("375") << 375 << 667;
    }
    void stripIsWhollyOnScreen() {
        QFETCH(int, width);
        QFETCH(int, height);
        Config::instance().set("device/screenWidth", width);
        Config::instance().set("device/screenHeight", height);
        f->server->script({{"path", kPath}, {"delay_ms", 2000}, {"body", "{}"}});
        open(reply("晴", {QVariantMap{{"zs", "冷"}}}, 4));
        QWidget* window = f->window.get();
        QCOMPARE(window->size(), QSize(width, height));
        auto* strip = report->container()->findChild<WeatherStrip*>();
        QVERIFY(strip);
        // Strip rect in window coordinates, for the containment check and the failure message.
        const QRect stripOnScreen(strip->mapTo(window, QPoint()), strip->size());
        QVERIFY2(window->rect().contains(stripOnScreen),
                 qPrintable(QString("strip %1,%2 %3x%4")
                                .arg(stripOnScreen.x())
                                .arg(stripOnScreen.y())
                                .arg(stripOnScreen.width())
                                .arg(stripOnScreen.height())));
        // The grab waits until the screen has settled, so the pixels checked are the final layout.
        QTRY_VERIFY(f->settled(report));
        // The grabbed image can be larger than the logical window; coordinates below are scaled by
        // image size over screen size, e.g. a 640-wide grab of a 320 screen reads logical x 100 at
        // pixel 200.
        const QImage shot = window->grab().toImage();
        for (int n = 1; n <= 3; ++n) {
            for (const QString& name : {QString("dayDate%1"), QString("dayWind%1")}) {
                auto* label = strip->findChild<QLabel*>(name.arg(n));
                QVERIFY(label);
                const QRect r(label->mapTo(window, QPoint()), label->size());
                QVERIFY(window->rect().contains(r));
                // Counts near-white pixels (lightness above 235) inside the label; more than ten
                // are taken as drawn text.
                int white = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        white +=
                            QColor(shot.pixel(x * shot.width() / width, y * shot.height() / height))
                                .lightness() > 235;
                QVERIFY2(white > 10, qPrintable(name.arg(n)));
            }
        }
    }

    // Each day's date and wind are drawn whole and apart, on the screen: in one row while they
    // fit in it, each on its own line with the weather service's usual winds.
    void stripDateAndWindApart_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("wind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("oneRow");
        // For both widths: a calm wind with short dates fits in one row, while longer winds and
        // dates are expected on separate lines.
        for (int width : {320, 375}) {
            QTest::addRow("calm %d", width) << width << "微风"
                                            << "周%1" << true;
            QTest::addRow("usual wind %d", width) << width << "东北风3-4级"
                                                  << "周二" << false;
            QTest::addRow("wind and day %d", width) << width << "西南风4-5级"
                                                    << "11月0%1日" << false;
        }
    }
    void stripDateAndWindApart() {
        QFETCH(int, width);
        QFETCH(QString, wind);
        QFETCH(QString, date);
        QFETCH(bool, oneRow);
        Phone::setWidth(width);
        f->server->script({{"path", kPath}, {"delay_ms", 2000}, {"body", "{}"}});
        open(reply("晴", {QVariantMap{{"zs", "冷"}}}, 4, "北京市", wind, date));
        auto* strip = report->container()->findChild<WeatherStrip*>();
        QVERIFY(strip);
        const QRect stripOnScreen(strip->mapTo(f->window.get(), QPoint()), strip->size());
        QVERIFY(f->window->rect().contains(stripOnScreen));
        for (int n = 1; n <= 3; ++n) {
            const QString at = QString("day %1").arg(n);
            // drawnText gives a null rect for a missing or cut-short label, which fails the check
            // below.
            const QRect dateText = drawnText(strip, QString("dayDate%1").arg(n));
            const QRect windText = drawnText(strip, QString("dayWind%1").arg(n));
            QVERIFY2(!dateText.isNull() && !windText.isNull(), qPrintable(at));
            QVERIFY2(!dateText.intersects(windText), qPrintable(at));
            QVERIFY2(stripOnScreen.contains(dateText) && stripOnScreen.contains(windText),
                     qPrintable(at));
            // Same top means date and wind share one row; the row's oneRow value decides which is
            // expected.
            QCOMPARE(dateText.top() == windText.top(), oneRow);
        }
        if (oneRow) {
            // In one-row rows, the strip height and the day-2 label frames must match these
            // numbers at both widths.
            QCOMPARE(strip->height(), 75);
            QCOMPARE(strip->findChild<QLabel*>("dayDate2")->geometry(), QRect(116, 55, 54, 15));
            QCOMPARE(strip->findChild<QLabel*>("dayWind2")->geometry(), QRect(116, 55, 88, 15));
        }
        QTRY_VERIFY(f->settled(report));
        // Each data row saves a shot named by its data tag.
        f->shoot(QString("weather-strip-%1").arg(QTest::currentDataTag()));
    }

    // A city too long for the top line ends with "…" before the divider and leaves the date
    // whole on the screen.
    void longCityLeavesTheDate_data() { Phone::addWidths(); }
    void longCityLeavesTheDate() {
        QFETCH(int, width);
        Phone::setWidth(width);
        f->server->script({{"path", kPath}, {"delay_ms", 2000}, {"body", "{}"}});
        open(reply("晴", {QVariantMap{{"zs", "冷"}}}, 4,
                   "锡林郭勒盟阿巴嘎旗别力古台镇额尔敦高毕苏木"));
        auto* city = report->container()->findChild<QLabel*>("city");
        // oneLineFault returns an empty string when the label passes and otherwise the fault text,
        // shown as the failure message.
        QVERIFY2(oneLineFault(city).isEmpty(), qPrintable(oneLineFault(city)));
        const QRect dateText = drawnText(report->container(), "date");
        QVERIFY(!dateText.isNull());
        QVERIFY(f->window->rect().contains(dateText));
        // The elided city frame must end left of the date's drawn text.
        QVERIFY(frameInWindow(city).right() < dateText.left());
        QTRY_VERIFY(f->settled(report));
        f->shoot(QString("weather-long-city-%1").arg(width));
    }

    // Rows: nothing handed, a map with no results, a reply with empty index and zero days, and a
    // value that is not a map.
    void emptyArraysNeverCrash_data() {
        QTest::addColumn<QVariant>("handed");
        QTest::newRow("nothing handed") << QVariant();
        QTest::newRow("no results")
            << QVariant(QVariantMap{{"error", 0}, {"results", QVariantList{}}});
        QTest::newRow("empty index and days") << QVariant(reply("晴", {}, 0));
        QTest::newRow("not an object") << QVariant(QString("weather"));
    }
    void emptyArraysNeverCrash() {
        QFETCH(QVariant, handed);
        f->server->script({{"path", kPath}, {"delay_ms", 2000}, {"body", "{}"}});
        open(handed);
        // Any valid handed value still builds a container whose UV line keeps its prefix with an
        // empty value; an invalid one builds none.
        if (handed.isValid()) {
            QVERIFY(report->container());
            QCOMPARE(text(report->container(), "uvIndex"), QString("紫外线:"));
        } else {
            QVERIFY(!report->container());
        }
    }

    void ownReplyRepaintsAndAnnouncesThePosition() {
        QVariantMap announced;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(
            &observer, Notifications::ChangeWeather,
            [&announced](const QVariantMap& info) { announced = info; });
        open(reply("多云", {QVariantMap{{"zs", "冷"}}}, 1));
        // The first container is kept by QPointer, so a repaint is seen as a different or null
        // pointer.
        QPointer<ImageView> first = report->container();
        QTRY_VERIFY(report->container() != first);
        QCOMPARE(text(report->container(), "city"), QString("北京市"));
        // The announcement carries latitude and longitude as strings with six decimals.
        QCOMPARE(announced.value("lat").toString(), QString("39.915000"));
        QCOMPARE(announced.value("longt").toString(), QString("116.404000"));
        // Exactly one request is sent for the screen's own reply.
        QCOMPARE(f->server->requests(kPath).size(), 1);
    }

    void refusedOrBrokenRepliesKeepThePaintedWeather_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("httpStatus");
        // Rows: a refused reply with error 1 and a status text, an HTML page with status 502, and
        // truncated JSON.
        QTest::newRow("error 1") << R"({"error":1,"status":"参数错误"})" << 200;
        QTest::newRow("error page") << "<html>oops</html>" << 502;
        QTest::newRow("not json") << "[1," << 200;
    }
    void refusedOrBrokenRepliesKeepThePaintedWeather() {
        QFETCH(QString, body);
        QFETCH(int, httpStatus);
        f->server->script({{"path", kPath}, {"body", body}, {"http_status", httpStatus}});
        bool announced = false;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(
            &observer, Notifications::ChangeWeather,
            [&announced](const QVariantMap&) { announced = true; });
        open(reply("晴", {QVariantMap{{"zs", "冷"}}}, 4));
        QPointer<ImageView> painted = report->container();
        QTRY_COMPARE(f->server->requests(kPath).size(), 1);
        // Waiting for the request to end ensures its reply was handled before checking that
        // nothing changed.
        QTRY_VERIFY(!QXNetworkItem::lastRequest()->isRunning());
        // Only the refused reply's status text is expected as a toast.
        if (body.contains("参数错误"))
            QTRY_VERIFY(f->toasts().contains("参数错误"));
        // The same container object must stay, so no repaint happened.
        QCOMPARE(report->container(), painted.data());
        QVERIFY(painted->isVisible());
        QVERIFY(!announced);
    }

    void deniedShowsTheToastAndSendsNothing() {
        LocationService::instance().setAuthorizationStatus(
            LocationService::AuthorizationStatus::Denied);
        open(QVariant());
        QTRY_VERIFY(f->toasts().contains("请打开你的位置服务"));
        // Letting pending work run first means a late request would still be counted.
        QVERIFY(f->settle());
        QCOMPARE(f->server->requests(kPath).size(), 0);
    }

    void rightButtonOpensSignInWhenSignedOut() {
        f->server->script({{"path", kPath}, {"delay_ms", 2000}, {"body", "{}"}});
        open(QVariant());
        report->rightBtnClick();
        QTRY_COMPARE(f->nav->viewControllers().size(), 3);
        QCOMPARE(StandIns::nameOf(f->nav->viewControllers().last()), Screens::SignIn);
    }
};

// QTEST_MAIN writes main; the moc include is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_MAIN(TestWeatherReport)
#include "tst_weather_report.moc"
