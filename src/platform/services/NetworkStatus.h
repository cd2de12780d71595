#pragma once

#include <QObject>
#include <optional>

// Whether a data network is up, from QNetworkInformation's "glib" backend. Only a network the
// backend reports as disconnected counts as down: an unknown state (or no backend at all)
// counts as up and leaves the verdict to the request itself. Tests force either answer.
class NetworkStatus : public QObject {
    Q_OBJECT
public:
    static NetworkStatus& instance();

    bool isReachable() const;
    // Forces the answer; std::nullopt returns to the backend's.
    void setOverride(std::optional<bool> reachable);
    bool hasBackend() const { return m_backend; }

signals:
    void reachabilityChanged(bool reachable);

private:
    NetworkStatus();
    bool backendReachable() const;
    void update();

    bool m_backend = false;
    std::optional<bool> m_override;
    bool m_last = true;
};
