#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>

// What the phone platform tells the application: its state, pushes, URLs to open, memory
// warnings. The automation channel and the platform stand-ins emit these; the application
// delegate listens.
class AppEvents : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };
    Q_ENUM(State)

    static AppEvents& instance();

    State state() const { return m_state; }
    void setState(State state);

    void deliverRemoteNotification(const QVariantMap& payload) { emit remoteNotification(payload); }
    void deliverOpenUrl(const QUrl& url) { emit openUrl(url); }
    void deliverMemoryWarning() { emit memoryWarning(); }

signals:
    void stateChanged(AppEvents::State state);
    void remoteNotification(const QVariantMap& payload);
    void openUrl(const QUrl& url);
    void memoryWarning();

private:
    State m_state = State::Active;
};

// Counts what is in flight, so that scripts can wait until the application is idle.
namespace ActivityMonitor {
void requestStarted();
void requestFinished();
void animationStarted();
void animationFinished();
int requests();
int animations();
} // namespace ActivityMonitor
