/*
 * Runs the weather report screen. viewDidLoad starts a WeatherLookup and, if the opener passed a
 * reply, paints it at once with initView. When the lookup replies, showWeather stores the reply,
 * posts ChangeWeather with the lookup's lat and longt, and paints again. Each initView builds a
 * new container image, chosen from the display size and today's weather code. The container holds
 * the city and date line, today's icon and temperature, three text rows and a WeatherStrip at its
 * foot, and goes onto the background image.
 */
#include "activity/weather/WeatherReportViewController.h"

#include "activity/weather/WeatherStrip.h"
#include "core/NotificationNames.h"
#include "core/net/Reply.h"
#include "core/net/WeatherRequest.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WeatherLookup.h"
#include "platform/screens/Device.h"
#include "platform/services/NotificationCenter.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;

WeatherReportViewController::WeatherReportViewController(QWidget* parent)
    : QXBaseViewController(parent),
      m_weather(new WeatherLookup(this, [this](const QVariant& reply) { showWeather(reply); })) {}

void WeatherReportViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createNaVBar();
    createTitle(QStringLiteral("天气预报"));
    createBackButton();
    createRightButtonWithImage(QStringLiteral("P3-1-1答题成功-1_03"), [this] { rightBtnClick(); });

    m_weather->start();
    if (m_weatherDic.isValid())
        initView();
}

void WeatherReportViewController::rightBtnClick() {
    // Signed-in users go to the personal screen, everyone else to sign-in.
    Screens::push(this, isSignedIn() ? Screens::Personal : Screens::SignIn);
}

void WeatherReportViewController::showWeather(const QVariant& reply) {
    setWeatherDic(reply);
    NotificationCenter::defaultCenter().post(
        Notifications::ChangeWeather,
        {{QStringLiteral("lat"), QString::asprintf("%f", m_weather->lat())},
         {QStringLiteral("longt"), QString::asprintf("%f", m_weather->longt())}});
    // Each reply adds another container. The earlier one is not removed here; the new one is only
    // raised above it.
    initView();
}

QString WeatherReportViewController::bigIconName(const QString& weather) {
    // Tests run in order, so a text with both 雷 and 雨 gets the thunder icon. 雪 shares the sun
    // icon.
    if (weather.contains(QStringLiteral("雷")))
        return QStringLiteral("thunder-big");
    if (weather.contains(QStringLiteral("雨")))
        return QStringLiteral("rain-big");
    if (weather.contains(QStringLiteral("晴")) || weather.contains(QStringLiteral("雪")))
        return QStringLiteral("sun-big");
    return QStringLiteral("cloud&sun-big");
}

int WeatherReportViewController::weatherCode(const QString& weather) {
    // The codes are 2 for 雷 or 雨, 1 for 晴, 3 for 雪 and 4 otherwise. 晴 is tested before 雪, so a
    // text with both gets 1.
    if (weather.contains(QStringLiteral("雷")) || weather.contains(QStringLiteral("雨")))
        return 2;
    if (weather.contains(QStringLiteral("晴")))
        return 1;
    if (weather.contains(QStringLiteral("雪")))
        return 3;
    return 4;
}

QString WeatherReportViewController::sizeTag() {
    // The comparison is in pixels, so only that exact mode gives "568". Every other size, larger
    // ones included, gets "480".
    return Device::displayModeSize() == QSize(640, 1136) ? QStringLiteral("568")
                                                         : QStringLiteral("480");
}

void WeatherReportViewController::initView() {
    const double w = screenW();
    // The content view starts 20 points down and runs past the screen's foot; the container
    // ends at the foot, so that the strip with each day's date and wind is seen whole.
    const double hc = screenH() - 20 - 44;
    const QVariant& reply = m_weatherDic;
    const QVariantMap today = WeatherRequest::day(reply, 0);
    const QString weather = Reply::text(today, QStringLiteral("weather"));

    ImageView* container = UIFactory::createImageViewWithFrame(
        frame(0, 44, w, hc), QStringLiteral("%1-%2").arg(sizeTag()).arg(weatherCode(weather)));
    container->setObjectName(QStringLiteral("weatherContainer"));
    auto add = [container](QWidget* view, const QString& name) {
        view->setObjectName(name);
        view->setParent(container);
        view->show();
    };

    const QString city = Reply::text(WeatherRequest::result(reply), QStringLiteral("currentCity"));
    // The date as wide as its text (the service's "2024-11-05" passes 80 points); a city too
    // long for the rest of the line ends with "…" and leaves the date on screen.
    const QString date = Reply::text(reply, QStringLiteral("date"));
    // The date's width is its measured text plus 2, held between 80 and 140. A text measured at
    // 83.4 gets 84 + 2 = 86.
    const double dw = std::clamp(double(std::ceil(widthForString(date, 15, 20))) + 2, 80.0, 140.0);
    // The city takes its measured width unless that would push the date past the right edge. On a
    // 320-point screen with an 80-point date, the city gets at most 320 - 35 - 80 - 10 = 195.
    const double cw = std::min(double(std::ceil(widthForString(city, 21, 20))), w - 35 - dw - 10);
    add(UIFactory::createImageViewWithFrame(frame(20, 20, 11, 18), QStringLiteral("Shape-4")),
        QStringLiteral("cityMark"));
    add(UIFactory::createLabelWithFrame(frame(30, 20, cw, 20), city, Qt::white, Fonts::system(18),
                                        1),
        QStringLiteral("city"));
    // The one-point divider sits right after the city, and the date starts 5 past the city's end.
    add(UIFactory::createImageViewWithFrame(frame(30 + cw, 20, 1, 20), QStringLiteral("形状-4")),
        QStringLiteral("cityDivider"));
    add(UIFactory::createLabelWithFrame(frame(35 + cw, 20, dw, 20), date, Qt::white,
                                        Fonts::system(15), 1),
        QStringLiteral("date"));

    add(UIFactory::createImageViewWithFrame(frame(20, 160, 140, 140), bigIconName(weather)),
        QStringLiteral("todayIcon"));
    add(UIFactory::createLabelWithFrame(
            frame(130, 270, 200, 30),
            WeatherRequest::temperature(Reply::text(today, QStringLiteral("temperature"))),
            Qt::white, Fonts::system(35), 1),
        QStringLiteral("todayTemperature"));

    // The two index rows show WeatherRequest's first and last index entries after their own
    // captions.
    const QString rows[] = {Reply::text(today, QStringLiteral("wind")),
                            QStringLiteral("穿衣指数:%1").arg(WeatherRequest::firstIndex(reply)),
                            QStringLiteral("紫外线:%1").arg(WeatherRequest::lastIndex(reply))};
    const QString names[] = {QStringLiteral("wind"), QStringLiteral("dressIndex"),
                             QStringLiteral("uvIndex")};
    for (int i = 0; i < 3; ++i)
        add(UIFactory::createLabelWithFrame(frame(w - 160, 50 + 30 * i, 140, 20), rows[i],
                                            Qt::white, Fonts::system(16), 1),
            names[i]);

    auto* strip = new WeatherStrip(reply, container);
    // The strip's height depends on whether its days stacked date and wind, so it can only be read
    // after construction.
    strip->setGeometry(frame(0, hc - strip->stripHeight(), w, strip->stripHeight()));
    strip->show();

    // The container is moved under the background image and raised, so the newest container lies
    // over any earlier ones. m_container keeps only the latest.
    container->setParent(bgImage());
    container->show();
    container->raise();
    m_container = container;
}
