#pragma once

#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

namespace Toasts {
class ToastRecorder;
}

// One test's world for screens: its own data folder and settings, the local news server (unless
// told otherwise), the wait toast following requests as in the application and, once a test shows
// it, a window. Make one in init() and drop it in
// cleanup(): the window goes first and its deferred deletes run, so that no screen outlives the
// server or the data folder it used.
class ScreenFixture {
public:
    enum class Server { Local, None };
    explicit ScreenFixture(Server server = Server::Local);
    ~ScreenFixture();

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TestServer> server; // null with Server::None
    std::unique_ptr<Window> window;
    QPointer<NavigationController> nav; // the stack showStack() made

    // A new window, any earlier one closed first, showing a stack with root at its bottom (a
    // plain screen when null); true once it is exposed. Set what decides the layout (the
    // device's size) before.
    bool showStack(ViewController* root = nullptr);
    // The same with root (or nothing) as the window's only screen, no stack.
    bool showWindow(ViewController* root = nullptr);

    // What the sign-in stores; empty fields stay unset.
    struct User {
        QString jobNumber;
        QString level;
        QString id;
        QString nickname;
        QString name;
    };
    static void signIn(const User& user);

    // Pushes without animation.
    void push(ViewController* screen) const { nav->pushViewController(screen, false); }
    template <typename T> T* top() const {
        return nav ? qobject_cast<T*>(nav->topViewController()) : nullptr;
    }
    // Shown in place, its slide over (taps reach it).
    bool settled(const QWidget* screen) const;
    // Pushes the screen defined as name over the top one and returns it once it is a T shown in
    // place; nullptr when it is not within waitMs.
    template <typename T>
    T* open(const QString& name, const QVariantMap& args = {}, int waitMs = 10000) const {
        if (!pushNamed(name, args))
            return nullptr;
        T* screen = nullptr;
        const bool shown =
            QTest::qWaitFor([&] { return (screen = top<T>()) && settled(screen); }, waitMs);
        return shown ? screen : nullptr;
    }

    // With LF_SCREENSHOTS=<folder>, the window as it is now goes there as "<name>-<width>.png",
    // for a person to look at.
    void shoot(const QString& name) const;

    // The wait toasts' texts, oldest first: all of them, those fading away too, or only the
    // visible ones.
    QStringList toasts() const;
    QStringList shownToasts() const;
    // No visible spinner says a request is loading.
    bool idle() const;

    // Waits until the application is idle as the user would see it, and stays so for a short
    // quiet period: no request in flight, nothing moving, no delayed call pending
    // (ActivityMonitor::idle, the automation channel's idle), no single-shot timer pending
    // however it was started, and nothing posted left to run. False when it is not within waitMs.
    static bool settle(int waitMs = 30000);
    // The single-shot timers (QTimer::singleShot with a delay) of the main thread not yet run.
    static int pendingSingleShots();

    // "Nothing happens": made before a step, it keeps what the user and the server would notice
    // from then on. happened() waits as settle() does and lists each toast that told the user
    // something (however briefly it showed), each screen pushed or presented, and each request
    // beyond those in flight when the watch began; empty when there was none.
    class Watch {
    public:
        explicit Watch(const ScreenFixture& fixture);
        ~Watch();
        Watch(Watch&&) noexcept;
        QStringList happened(int waitMs = 30000) const;

    private:
        const ScreenFixture* m_fixture;
        std::unique_ptr<Toasts::ToastRecorder> m_toasts;
        QList<QPointer<ViewController>> m_stack;
        QPointer<ViewController> m_visible;
        qsizetype m_requests = 0;
        int m_inFlight = 0;
    };
    Watch watch() const { return Watch(*this); }
    // A reply or timer that comes after its screen has gone does nothing: pops the top screen
    // (its deletion runs at once) and gives what happened from then on, as Watch::happened().
    // then runs once the screen is gone and the watch has begun (an answer held until then).
    QStringList leaveAndSettle(int waitMs = 30000, const std::function<void()>& then = {});

    // The server's log of one action: how many requests, the form fields of one (a negative
    // index counts from the end).
    int seen(const QString& action) const;
    QJsonObject fields(const QString& action, int index = -1) const;

private:
    bool pushNamed(const QString& name, const QVariantMap& args) const;
};
