#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QVariant>
#include <functional>

// The weather at the device's position, as the home screen's widget and the weather report both
// ask for it: the location set-up, the first valid position kept, and the weather service asked
// there. A failed request shows its description and a refused reply its status as a toast; each
// successful reply goes to the handler. A child of its owner: nothing arrives once that is gone.
class WeatherLookup : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariant& reply)>;

    WeatherLookup(QObject* owner, Handler success);

    // The toast when location use is denied, the permission request, then one position.
    void start();
    // Only the first valid position counts; its weather is asked for.
    void didUpdateLocation(const QGeoCoordinate& coordinate);
    void request(double longitude, double latitude);
    void weatherReply(const QVariant& reply);

    // The first position (0 before it arrives).
    double lat() const { return m_lat; }
    double longt() const { return m_longt; }

private:
    Handler m_success;
    bool m_located = false;
    double m_lat = 0;
    double m_longt = 0;
};
