/*
 * Collects coordinate requests into one shared pending list and answers them all together. The
 * answer comes from whichever happens first: a position update, a source error or the single-shot
 * timer, and each of these ends in finish(). currentCoordinates() creates the default positioning
 * source lazily, at most once, and starts the timer. A call made while the timer runs joins the
 * request already out. finish() stops the timer, empties the list and queues each completion, so
 * every answer arrives after the requesting call has returned.
 */
#include "platform/services/LocationService.h"

#include "platform/services/Config.h"

#include <QGeoPositionInfoSource>
#include <QTimer>

LocationService& LocationService::instance() {
    static LocationService* service = new LocationService;
    return *service;
}

LocationService::LocationService() : m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    // When the source is too slow, the configured coordinate answers every waiting request, marked
    // as not from the device.
    connect(m_timer, &QTimer::timeout, this, [this] { finish(configuredCoordinate(), false); });
}

QGeoCoordinate LocationService::configuredCoordinate() {
    const Config& c = Config::instance();
    return QGeoCoordinate(c.number(QStringLiteral("location/latitude")),
                          c.number(QStringLiteral("location/longitude")));
}

void LocationService::setSource(QGeoPositionInfoSource* source) {
    if (m_source && m_source != source)
        m_source->deleteLater();
    m_source = source;
    // Cleared so that a null source lets the next request try createDefaultSource() again.
    m_triedDefault = false;
    if (source) {
        source->setParent(this);
        // Set for a given source so that currentCoordinates() never creates the default one over
        // it.
        m_triedDefault = true;
        connect(source, &QGeoPositionInfoSource::positionUpdated, this,
                &LocationService::positionUpdated);
        connect(source, &QGeoPositionInfoSource::errorOccurred, this,
                [this] { finish(configuredCoordinate(), false); });
    }
}

void LocationService::currentCoordinates(QObject* context, Completion done) {
    // hasContext separates a null context, which is always answered, from a context that was
    // destroyed, whose QPointer has since become null and is skipped.
    m_pending.append({context, context != nullptr, std::move(done)});
    if (m_timer->isActive())
        return; // a request is already out; this one shares its answer
    if (!m_source && !m_triedDefault) {
        m_triedDefault = true;
        if (QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(this)) {
            setSource(source);
        }
    }
    // A configured timeout of zero or below becomes 1 ms; 1000 is the fallback handed to Config.
    const int timeout =
        qMax(1, Config::instance().integer(QStringLiteral("location/timeoutMs"), 1000));
    m_timer->start(timeout);
    if (m_source)
        m_source->requestUpdate(timeout);
    else
        finish(configuredCoordinate(), false);
}

void LocationService::positionUpdated(const QGeoPositionInfo& info) {
    if (info.coordinate().isValid())
        finish(info.coordinate(), true);
    else
        finish(configuredCoordinate(), false);
}

void LocationService::finish(const QGeoCoordinate& coordinate, bool fromDevice) {
    m_timer->stop();
    const QList<Pending> pending = std::move(m_pending);
    // The explicit clear() leaves the moved-from list reliably empty, so the next request starts a
    // fresh round.
    m_pending.clear();
    // Queued, so that a source answering inside requestUpdate() still answers after the call.
    for (const Pending& p : pending) {
        QMetaObject::invokeMethod(
            this,
            [p, coordinate, fromDevice] {
                if ((p.hasContext && !p.context) || !p.done)
                    return;
                p.done(coordinate, fromDevice);
            },
            Qt::QueuedConnection);
    }
}
