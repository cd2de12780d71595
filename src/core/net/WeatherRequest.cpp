/*
 * Builds the weather service's request from a position and reads parts of its parsed reply. fields
 * supplies both the query that url builds and the body that send posts, so both carry the same
 * values. The readers that pick list elements check for an empty list or a bad index and then
 * return an empty map or a null string.
 */
#include "core/net/WeatherRequest.h"

#include "core/net/Reply.h"
#include "platform/services/Config.h"

#include <QRegularExpression>
#include <QUrl>

namespace WeatherRequest {

QVariantMap fields(double longitude, double latitude) {
    // %f gives six decimals: longitude 116.4 and latitude 39.9 become "116.400000,39.900000".
    return {{QStringLiteral("location"), QString::asprintf("%f,%f", longitude, latitude)},
            {QStringLiteral("output"), QStringLiteral("json")},
            {QStringLiteral("ak"), Config::instance().string(QStringLiteral("weather/ak"))}};
}

QString url(double longitude, double latitude) {
    QString query;
    const QVariantMap f = fields(longitude, latitude);
    // QVariantMap iterates in key order, so the query runs ak, location, output; the first pair
    // takes "?" and the rest "&".
    for (auto it = f.constBegin(); it != f.constEnd(); ++it)
        query += (query.isEmpty() ? QStringLiteral("?%1=%2") : QStringLiteral("&%1=%2"))
                     .arg(it.key(), it.value().toString());
    // The whole query, its "?" included, is percent-encoded except for ?, &, =, comma, dot and
    // hyphen, so the separators and the location survive while other characters in a value are
    // escaped.
    return Config::instance().string(QStringLiteral("weather/url")) +
           QString::fromLatin1(QUrl::toPercentEncoding(query, "?&=,.-"));
}

void send(double longitude, double latitude, QObject* owner, QXNetworkItem::SuccessBlock success,
          QXNetworkItem::FailureBlock failure) {
    auto item = std::make_shared<QXNetworkItem>(
        url(longitude, latitude), fields(longitude, latitude),
        QXNetworkItem::Options{.delegate = owner, .hashValue = 1, .showHUD = false},
        std::move(success), std::move(failure));
    QXNetworkItem::setLastRequest(item);
    item->start();
}

bool isSuccess(const QVariant& reply) {
    return Reply::outcome(reply, QStringLiteral("error")) == Reply::Outcome::Accepted;
}

QString status(const QVariant& reply) {
    return Reply::text(reply, QStringLiteral("status"));
}

QVariantMap result(const QVariant& reply) {
    const QVariantList results = Reply::array(reply, QStringLiteral("results"));
    return results.isEmpty() ? QVariantMap() : results.first().toMap();
}

int dayCount(const QVariant& reply) {
    return int(Reply::array(result(reply), QStringLiteral("weather_data")).size());
}

QVariantMap day(const QVariant& reply, int n) {
    const QVariantList days = Reply::array(result(reply), QStringLiteral("weather_data"));
    // Any n outside 0 to size-1, negative included, gives an empty map.
    return n >= 0 && n < days.size() ? days.at(n).toMap() : QVariantMap();
}

QString firstIndex(const QVariant& reply) {
    const QVariantList index = Reply::array(result(reply), QStringLiteral("index"));
    return index.isEmpty() ? QString() : Reply::text(index.first(), QStringLiteral("zs"));
}

QString lastIndex(const QVariant& reply) {
    const QVariantList index = Reply::array(result(reply), QStringLiteral("index"));
    return index.isEmpty() ? QString() : Reply::text(index.last(), QStringLiteral("zs"));
}

QString cityName(const QString& currentCity) {
    const qsizetype at = currentCity.indexOf(QStringLiteral("市"));
    // Example: "北京市" becomes "北京"; a name without "市" comes back unchanged.
    return at < 0 ? currentCity : currentCity.left(at);
}

QString temperature(const QString& text) {
    static const QRegularExpression cuts(QStringLiteral("[：)]"));
    // Example: "周一 (实时：25℃)" splits into "周一 (实时" and "25℃", and the empty piece after ")" is
    // dropped, so "25℃" is returned.
    const QStringList pieces = text.split(cuts, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

} // namespace WeatherRequest
