#pragma once

#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <memory>

// One test's world for screens: its own data folder and settings, the local news server (unless
// told otherwise) and, once a test shows it, a window. Make one in init() and drop it in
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
    // Shown in place, its slide over.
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

    // The wait toasts' texts, oldest first: all of them, those fading away too, or only the
    // visible ones.
    QStringList toasts() const;
    QStringList shownToasts() const;
    // No visible spinner says a request is loading.
    bool idle() const;

    // The server's log of one action: how many requests, the form fields of one (a negative
    // index counts from the end); and a scripted answer for it.
    int seen(const QString& action) const;
    QJsonObject fields(const QString& action, int index = -1) const;
    void script(const QString& action, QJsonObject how) const;

private:
    bool pushNamed(const QString& name, const QVariantMap& args) const;
};
