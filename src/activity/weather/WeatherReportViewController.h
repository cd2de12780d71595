#pragma once

#include "core/ui/QXBaseViewController.h"

#include <QPointer>
#include <QVariant>

class ImageView;
class WeatherLookup;

// The weather report: city, date, today's icon and temperature, wind and two living indexes,
// and a strip of the next three days, over a background chosen by the weather. Locates the
// device, asks for its weather, and announces the position with "changeWeather".
class WeatherReportViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit WeatherReportViewController(QWidget* parent = nullptr);

    // The opener's last successful reply (null when it has none), before the push.
    void setWeatherDic(const QVariant& weatherDic) { m_weatherDic = weatherDic; }
    QVariant weatherDic() const { return m_weatherDic; }

    void rightBtnClick();
    // A successful reply of its own: kept, painted, and its position announced.
    void showWeather(const QVariant& reply);
    // Paints weatherDic over whatever was painted before.
    void initView();

    // Today's icon and weather code; the background is "<size tag>-<code>".
    static QString bigIconName(const QString& weather);
    static int weatherCode(const QString& weather);
    // "568" on a 640 x 1136 pixel display mode, "480" otherwise.
    static QString sizeTag();

    // The latest painted container.
    ImageView* container() const { return m_container; }

protected:
    void viewDidLoad() override;

private:
    WeatherLookup* m_weather;
    QVariant m_weatherDic;
    QPointer<ImageView> m_container;
};
