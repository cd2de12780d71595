#include "activity/weather/WeatherStrip.h"

#include "core/net/Reply.h"
#include "core/net/WeatherRequest.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "platform/services/Bundle.h"
#include "platform/views/Fonts.h"

#include <QLabel>

using ViewCommon::frame;

WeatherStrip::WeatherStrip(const QVariant& reply, QWidget* parent) : ImageView(parent) {
    setObjectName(QStringLiteral("weatherStrip"));
    setPixmap(Bundle::image(QStringLiteral("形状-3-拷贝")));
    for (int n = 1; n <= 3; ++n) {
        if (n >= WeatherRequest::dayCount(reply))
            break;
        const QVariantMap day = WeatherRequest::day(reply, n);
        const int x = 320 * (n - 1) / 3;
        auto add = [this](QWidget* view, const QString& name) {
            view->setObjectName(name);
            view->setParent(this);
            view->show();
        };
        add(UIFactory::createImageViewWithFrame(
                frame(x + 38, 5, 30, 30), iconName(Reply::text(day, QStringLiteral("weather")))),
            QStringLiteral("dayIcon%1").arg(n));
        add(UIFactory::createLabelWithFrame(frame(x, 35, 106, 15),
                                            Reply::text(day, QStringLiteral("temperature")),
                                            Qt::white, Fonts::system(12), 1),
            QStringLiteral("dayTemperature%1").arg(n));
        add(UIFactory::createLabelWithFrame(frame(x + 10, 55, 54, 15),
                                            Reply::text(day, QStringLiteral("date")), Qt::white,
                                            Fonts::system(12), 0),
            QStringLiteral("dayDate%1").arg(n));
        add(UIFactory::createLabelWithFrame(frame(x + 10, 55, 88, 15),
                                            Reply::text(day, QStringLiteral("wind")), Qt::white,
                                            Fonts::system(12), 2),
            QStringLiteral("dayWind%1").arg(n));
    }
}

QString WeatherStrip::iconName(const QString& weather) {
    if (weather.contains(QStringLiteral("雷")))
        return QStringLiteral("thunder");
    if (weather.contains(QStringLiteral("雨")))
        return QStringLiteral("rain");
    if (weather.contains(QStringLiteral("晴")))
        return QStringLiteral("sun");
    return QStringLiteral("cloud");
}
