/*
 * Gets one device position, asks WeatherRequest for the weather there, and passes each accepted
 * reply that has at least one day to the success handler. Request failures and refused replies
 * become toasts through WaitVC; a reply with no days is only logged.
 */
#include "core/ui/WeatherLookup.h"

#include "core/net/WeatherRequest.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/services/LocationService.h"
#include "platform/services/Log.h"

WeatherLookup::WeatherLookup(QObject* owner, Handler success)
    : QObject(owner), m_success(std::move(success)) {}

void WeatherLookup::start() {
    LocationService& location = LocationService::instance();
    // Permission handling runs only when Device::systemVersion() is at least 8.0. A denied status
    // shows a toast but still requests authorisation.
    if (Device::systemVersion() >= 8.0) {
        if (location.authorizationStatus() == LocationService::AuthorizationStatus::Denied) {
            qCDebug(lcDiag).noquote() << QStringLiteral("location use denied");
            WaitVC::showWaitViewWithMessage(QStringLiteral("请打开你的位置服务"));
        }
        location.requestAlwaysAuthorization();
    }
    // One position, then the updates stop.
    location.currentCoordinates(
        this, [this](const QGeoCoordinate& coordinate, bool) { didUpdateLocation(coordinate); });
}

void WeatherLookup::didUpdateLocation(const QGeoCoordinate& coordinate) {
    // An invalid coordinate does not set m_located, so a later valid one still counts; any fix
    // after the first is ignored.
    if (m_located || !coordinate.isValid())
        return;
    m_located = true;
    m_lat = coordinate.latitude();
    m_longt = coordinate.longitude();
    // Longitude comes first, matching request's parameter order.
    request(m_longt, m_lat);
}

void WeatherLookup::request(double longitude, double latitude) {
    WeatherRequest::send(
        longitude, latitude, this, [this](const QVariant& reply) { weatherReply(reply); },
        [](const QXNetworkError& error) {
            WaitVC::showWaitViewWithMessage(error.localizedDescription);
        });
}

void WeatherLookup::weatherReply(const QVariant& reply) {
    // The reply is logged through Log::masked rather than raw.
    qCDebug(lcDiag).noquote() << QStringLiteral("weather returnData :") << Log::masked(reply);
    if (!WeatherRequest::isSuccess(reply)) {
        // A reply that is not the service's object has no status to show.
        WaitVC::showMessageIfAny(WeatherRequest::status(reply));
        return;
    }
    // An accepted reply without a day of weather has nothing to replace what is shown with.
    if (WeatherRequest::dayCount(reply) == 0) {
        qCDebug(lcDiag).noquote() << QStringLiteral("weather reply without days");
        return;
    }
    if (m_success)
        m_success(reply);
}
