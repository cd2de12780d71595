#pragma once

#include <QGeoCoordinate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;
class QTimer;

// The current coordinates: from Qt Positioning's default source when it answers within the
// configured "location/timeoutMs", otherwise the configured "location/latitude" and
// "location/longitude". Answers on the main thread, after the call has returned.
class LocationService : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QGeoCoordinate& coordinate, bool fromDevice)>;

    static LocationService& instance();
    static QGeoCoordinate configuredCoordinate();

    // Nothing is called once context is gone.
    void currentCoordinates(QObject* context, Completion done);

    // Takes the source over (for tests: a simulated NMEA source); null goes back to the
    // default source.
    void setSource(QGeoPositionInfoSource* source);

private:
    LocationService();
    void finish(const QGeoCoordinate& coordinate, bool fromDevice);
    void positionUpdated(const QGeoPositionInfo& info);

    struct Pending {
        QPointer<QObject> context;
        bool hasContext;
        Completion done;
    };
    QList<Pending> m_pending;
    QGeoPositionInfoSource* m_source = nullptr;
    bool m_triedDefault = false;
    QTimer* m_timer;
};
