#pragma once

#include "core/ui/WeatherLookup.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

class ImageView;
class QLabel;
class ViewController;

// The home screen's weather: the location set-up, the weather of the first position and of each
// position the weather report announces, and the icon, city and temperature at the top of the
// drawer. A tap on the icon opens the weather report with the last successful reply.
class WeatherWidget : public QObject {
    Q_OBJECT
public:
    // panel gives the drawer view the labels go into; it is asked when a reply arrives.
    WeatherWidget(ViewController* screen, std::function<QWidget*()> panel);
    ~WeatherWidget() override;

    // The location set-up and the weather of the first position; also observes "changeWeather".
    void start();
    // userInfo "lat" and "longt": decimal texts.
    void getNewWeather(const QVariantMap& userInfo);
    // A successful reply: kept and shown in the panel.
    void showWeather(const QVariant& reply);
    void tapHandle();

    // "thunder-left", "rain-left", "sun-left" or "cloud+sun-left".
    static QString iconName(const QString& weather);

    QVariant weatherDic() const { return m_weatherDic; }
    double lat() const { return m_lookup->lat(); }
    double longt() const { return m_lookup->longt(); }
    ImageView* weatherIV() const { return m_weatherIV; }
    QLabel* cityLb() const { return m_cityLb; }
    QLabel* temperatureLb() const { return m_temperatureLb; }

private:
    QPointer<ViewController> m_screen;
    std::function<QWidget*()> m_panel;
    WeatherLookup* m_lookup;
    QVariant m_weatherDic;
    QPointer<ImageView> m_weatherIV;
    QPointer<QLabel> m_cityLb;
    QPointer<QLabel> m_temperatureLb;
};
