/*
 * Builds a shown test window whose navigation stack has an empty Home screen at its root, next to
 * a fresh test server and test environment. When signedIn is true, the constructor first stores a
 * job number and member level in user defaults. Helpers then read the stack's top screen, push
 * screens without animation, collect the texts of visible wait HUDs, and script or read the
 * server's requests by action.
 */
#pragma once

#include "app/AppScreens.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/HudView.h"
#include "platform/views/Tags.h"
#include "support/Tap.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"

#include <QJsonDocument>
#include <QPointer>
#include <QtTest>
#include <memory>

// A signed-in member on a stack whose root stands for the home screen, against a fresh server.
struct ActivityFixture {
    class Home : public QXBaseViewController {};

    // Members are destroyed in reverse order, so the window and the stack it holds go before the
    // server and the environment.
    std::unique_ptr<TestEnv> env = std::make_unique<TestEnv>();
    std::unique_ptr<TestServer> server = std::make_unique<TestServer>();
    std::unique_ptr<Window> window = std::make_unique<Window>();
    // A QPointer turns null once the controller is deleted, so top() then returns nullptr instead
    // of touching freed memory.
    QPointer<NavigationController> nav;

    explicit ActivityFixture(bool signedIn = true) {
        if (signedIn) {
            // Both values are written before the stack exists, so the root and every screen pushed
            // later see a signed-in member.
            UserDefaults::standard().set(Keys::JobNumber, QStringLiteral("jz1001"));
            UserDefaults::standard().set(Keys::MemberLevel, QStringLiteral("2"));
        }
        nav = new NavigationController(new Home);
        window->setRootViewController(nav);
        window->show();
    }

    template <typename T> T* top() const {
        return nav ? qobject_cast<T*>(nav->topViewController()) : nullptr;
    }

    // Shown in place, its slide over.
    bool settled(QWidget* screen) const {
        // A screen still sliding in maps to a non-zero offset, so only a finished push counts as
        // settled.
        return screen && screen->isVisible() && screen->mapTo(window.get(), QPoint()) == QPoint();
    }

    void push(ViewController* vc) { nav->pushViewController(vc, false); }

    QStringList toasts() const {
        QStringList out;
        // Only HUDs that are direct children of the window and carry the wait tag are read, and
        // only while they are visible.
        for (HudView* hud : window->findChildren<HudView*>(Qt::FindDirectChildrenOnly))
            if (Tags::tag(hud) == WaitVC::kHudTag && hud->isVisible())
                out << hud->detailsLabelText();
        return out;
    }

    // Every request to the action has finished when the server has seen n of them and the app
    // has nothing in flight.
    int seen(const QString& action) const { return int(server->requests(action).size()); }

    QJsonObject fields(const QString& action, int index = -1) const {
        const QJsonArray all = server->requests(action);
        // A negative index picks the latest request: with three recorded, -1 becomes 2.
        const int i = index < 0 ? int(all.size()) - 1 : index;
        return all.at(i).toObject().value("fields").toObject();
    }

    void script(const QString& action, const QJsonObject& how) {
        QJsonObject s = how;
        // The action always overrides any path already present in the script.
        s.insert("path", action);
        server->script(s);
    }
};
