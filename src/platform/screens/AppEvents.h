#pragma once

#include <QList>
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
    // The window let go of these screens all at once (a new root took their place): what they
    // started has nobody left to show it to.
    void deliverScreensLetGo(const QList<QObject*>& screens) { emit screensLetGo(screens); }

signals:
    void stateChanged(AppEvents::State state);
    void remoteNotification(const QVariantMap& payload);
    void openUrl(const QUrl& url);
    void memoryWarning();
    void screensLetGo(const QList<QObject*>& screens);

private:
    State m_state = State::Active;
};

class QAbstractAnimation;

// Counts what is in flight, so that scripts can wait until the application is idle.
namespace ActivityMonitor {
void requestStarted();
void requestFinished();
// A delayed call (Dispatch::after) from its scheduling until it runs or its context goes.
void delayStarted();
void delayFinished();
// For motions of our own that no QAbstractAnimation drives (a scroll view's deceleration).
void animationStarted();
void animationFinished();
// Counts the animation for as long as it runs, however it ends (stopped, finished, deleted).
// Every animation or transition that moves what the user sees is tracked here.
void track(QAbstractAnimation* animation);
int requests();
int animations();
int delays();
// No request in flight, nothing moving and no delayed call pending.
bool idle();
} // namespace ActivityMonitor
