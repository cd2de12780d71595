#pragma once

#include "core/net/QXNetworkItem.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// The weather service's request and the parts of its reply the screens read. The home screen's
// widget and the weather report send the same request.
namespace WeatherRequest {
// "location" ("%f,%f", longitude then latitude), "output" and "ak" (a setting).
QVariantMap fields(double longitude, double latitude);
// The service's address (a setting) with the fields as its query, in the map's key order.
QString url(double longitude, double latitude);
// Sends it as a form POST (the fields travel in the query and the body), never cached; a reply
// arriving after owner is gone does nothing. Kept as the last request.
void send(double longitude, double latitude, QObject* owner, QXNetworkItem::SuccessBlock success,
          QXNetworkItem::FailureBlock failure);

// "error" present and reading 0; a reply that is not an object, or has no "error", is no success.
bool isSuccess(const QVariant& reply);
// The reply's "status" text (shown when "error" is not 0).
QString status(const QVariant& reply);
// The first element of "results"; empty when there is none.
QVariantMap result(const QVariant& reply);
// Entry n of the result's "weather_data"; empty when the reply holds no such day.
QVariantMap day(const QVariant& reply, int n);
int dayCount(const QVariant& reply);
// The "zs" of the first and of the last entry of the result's "index"; null when none.
QString firstIndex(const QVariant& reply);
QString lastIndex(const QVariant& reply);

// The city name up to its first "市".
QString cityName(const QString& currentCity);
// The text cut at every "：" and ")", empty pieces dropped, the last piece.
QString temperature(const QString& text);
} // namespace WeatherRequest
