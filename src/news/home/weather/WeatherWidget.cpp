/*
 * Shows the weather in a drawer panel: WeatherLookup fetches a reply, and each reply updates an
 * icon, a city label and a temperature label. The widgets are made once and reparented into
 * whatever panel the panel block returns at that moment. A new position arrives through the
 * "changeWeather" notification and is passed to the lookup. A tap on the icon pushes the weather
 * report with the kept reply.
 */
#include "news/home/weather/WeatherWidget.h"

#include "core/NotificationNames.h"
#include "core/net/Reply.h"
#include "core/net/WeatherRequest.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WeatherLookup.h"
#include "platform/screens/Device.h"
#include "platform/screens/ViewController.h"
#include "platform/services/Bundle.h"
#include "platform/services/NotificationCenter.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QLabel>

using ViewCommon::frame;

// Parented to the screen, so it is deleted with it.
WeatherWidget::WeatherWidget(ViewController* screen, std::function<QWidget*()> panel)
    : QObject(screen), m_screen(screen), m_panel(std::move(panel)),
      m_lookup(new WeatherLookup(this, [this](const QVariant& reply) { showWeather(reply); })) {}

WeatherWidget::~WeatherWidget() {
    // The observer lambda captures this, so it must be removed before this object goes.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void WeatherWidget::start() {
    m_lookup->start();
    NotificationCenter::defaultCenter().addObserver(
        this, Notifications::ChangeWeather,
        [this](const QVariantMap& userInfo) { getNewWeather(userInfo); });
}

void WeatherWidget::getNewWeather(const QVariantMap& userInfo) {
    // The texts pass through single precision, as the position always did here.
    const float longt = userInfo.value(QStringLiteral("longt")).toString().toFloat();
    const float lat = userInfo.value(QStringLiteral("lat")).toString().toFloat();
    m_lookup->request(longt, lat);
}

QString WeatherWidget::iconName(const QString& weather) {
    // Checked in this order and the first match wins, so a text holding several of these
    // characters gets the earliest one's icon. Anything else gets "cloud+sun-left".
    if (weather.contains(QStringLiteral("雷")))
        return QStringLiteral("thunder-left");
    if (weather.contains(QStringLiteral("雨")))
        return QStringLiteral("rain-left");
    if (weather.contains(QStringLiteral("晴")))
        return QStringLiteral("sun-left");
    return QStringLiteral("cloud+sun-left");
}

void WeatherWidget::showWeather(const QVariant& reply) {
    QWidget* panel = m_panel ? m_panel() : nullptr;
    if (!panel)
        return;
    m_weatherDic = reply;
    const QVariantMap result = WeatherRequest::result(reply);
    const QVariantMap today = WeatherRequest::day(reply, 0);

    if (!m_weatherIV) {
        m_weatherIV = UIFactory::createImageViewWithFrame(frame(40, 45, 60, 60), QString());
        m_weatherIV->setObjectName(QStringLiteral("weatherIV"));
        m_weatherIV->setParent(panel);
        // The recognizer is attached only when the icon is first made, so repeated replies don't
        // stack taps.
        new TapGestureRecognizer(m_weatherIV, [this] { tapHandle(); });
    }
    m_weatherIV->setPixmap(Bundle::image(iconName(Reply::text(today, QStringLiteral("weather")))));
    m_weatherIV->show();
    m_weatherIV->raise();

    // The pointers go null if the panel deletes its children, and the labels are then made afresh
    // on the next reply.
    if (!m_cityLb) {
        m_cityLb = UIFactory::createLabelWithFrame(frame(110, 60, 90, 20), QString(), Qt::black,
                                                   Fonts::system(17), 0);
        m_cityLb->setObjectName(QStringLiteral("cityLb"));
    }
    m_cityLb->setText(WeatherRequest::cityName(Reply::text(result, QStringLiteral("currentCity"))));
    if (!m_temperatureLb) {
        m_temperatureLb = UIFactory::createLabelWithFrame(
            frame(110, 85, 90, 20), QString(), QColor(255, 127, 0), Fonts::system(17), 0);
        m_temperatureLb->setObjectName(QStringLiteral("temperatureLb"));
    }
    m_temperatureLb->setText(
        WeatherRequest::temperature(Reply::text(today, QStringLiteral("temperature"))));
    for (QLabel* label : {m_cityLb.data(), m_temperatureLb.data()}) {
        if (Device::systemVersion() < 7.0)
            label->setAutoFillBackground(false);
        label->setParent(panel);
        label->show();
        // Raised so they sit above the panel's other children.
        label->raise();
    }
}

void WeatherWidget::tapHandle() {
    // Nothing happens once the screen is gone.
    if (m_screen)
        Screens::weatherReport().push(m_screen, m_weatherDic);
}
