#pragma once

#include <QGeoCoordinate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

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
    // The platform's values: 2 is denied.
    enum class AuthorizationStatus {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        AuthorizedAlways = 3,
        AuthorizedWhenInUse = 4
    };

    static LocationService& instance();
    static QGeoCoordinate configuredCoordinate();

    // Starts from "location/denied" in the configuration (denied when true).
    AuthorizationStatus authorizationStatus() const;
    // For tests: what the user answered.
    void setAuthorizationStatus(AuthorizationStatus status);
    // A user who has not answered yet allows it; an earlier answer stands.
    void requestAlwaysAuthorization();

    // Nothing is called once context is gone. While location use is denied or restricted no
    // position ever arrives.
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
    std::optional<AuthorizationStatus> m_status;
    QTimer* m_timer;
};
