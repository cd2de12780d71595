#pragma once

#include "core/store/NewsModel.h"
#include "core/store/User.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"

#include <QStringList>
#include <QVariantMap>

// A screen another subsystem builds, standing in for it in a suite of one subsystem: only the
// name it was opened by (also its object name) and the arguments it was made with. The suite
// checks that the screen was opened, not how the other subsystem builds it.
class NamedScreen : public QXBaseViewController {
public:
    NamedScreen(const QString& name, const QVariantMap& args) : name(name), args(args) {
        setObjectName(name);
    }
    const QString name;
    const QVariantMap args;
};

namespace StandIns {

// Every screen opened across subsystems; a suite defines its own subsystem's screens after.
inline const QStringList kAll{
    Screens::Home,           Screens::SignIn,       Screens::Gesture,       Screens::Personal,
    Screens::Search,         Screens::Favorites,    Screens::MessageCenter, Screens::Settings,
    Screens::ActivityCenter, Screens::Limit,        Screens::WeatherReport, Screens::AppRecommend,
    Screens::CommentList,    Screens::SetPassword,  Screens::OwnProfile,    Screens::HeadImage,
    Screens::Feedback,       Screens::SystemMessage};

// Defines each name as a NamedScreen.
inline void define(const QStringList& names = kAll) {
    for (const QString& name : names)
        Screens::define(name,
                        [name](const QVariantMap& args) { return new NamedScreen(name, args); });
}

// Stand-ins for every screen, the news detail a stand-in named "detail" too, and the sign-in
// presented as the application presents it: in a stack of its own over the window's root.
inline void defineAll() {
    define();
    Screens::defineDetail([](const NewsModel&) { return new NamedScreen("detail", {}); });
    User::setLoginPresenter([] {
        Window* window = Window::current();
        ViewController* root = window ? window->rootViewController() : nullptr;
        ViewController* login = root ? Screens::make(Screens::SignIn) : nullptr;
        if (!login)
            return;
        auto* stack = new NavigationController(login);
        stack->setNavigationBarHidden(true);
        root->presentViewController(stack, true);
    });
}

// The name of a stand-in, or an empty text for any other screen (or none).
inline QString nameOf(const ViewController* screen) {
    const auto* named = dynamic_cast<const NamedScreen*>(screen);
    return named ? named->name : QString();
}

} // namespace StandIns
