/*
 * Keeps one reachability verdict, from the loaded backend or a test override. It emits
 * reachabilityChanged only when that verdict flips, because backend changes and setOverride() both
 * go through update().
 */
#include "platform/services/NetworkStatus.h"

#include <QNetworkInformation>

NetworkStatus& NetworkStatus::instance() {
    static NetworkStatus* status = new NetworkStatus;
    return *status;
}

NetworkStatus::NetworkStatus() {
    // The default backend does not load here; glib does, and answers reachability.
    m_backend =
        QNetworkInformation::loadBackendByName(u"glib") ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (m_backend) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &NetworkStatus::update);
    } else {
        qWarning("NetworkStatus: no network information backend; the network counts as up");
    }
    // m_last starts at the current verdict, so the first signal marks a real change and not the
    // initial state.
    m_last = isReachable();
}

bool NetworkStatus::backendReachable() const {
    const QNetworkInformation* info = QNetworkInformation::instance();
    // A missing backend or a missing instance counts as reachable, as does every state other than
    // Disconnected.
    return !m_backend || !info ||
           info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool NetworkStatus::isReachable() const {
    return m_override.value_or(backendReachable());
}

void NetworkStatus::setOverride(std::optional<bool> reachable) {
    m_override = reachable;
    update();
}

void NetworkStatus::update() {
    const bool now = isReachable();
    if (now == m_last)
        return;
    m_last = now;
    emit reachabilityChanged(now);
}
