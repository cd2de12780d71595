#pragma once

#include "core/store/NewsModel.h"
#include "core/store/User.h"
#include "core/ui/HeadImageDelegate.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"

#include <QImage>
#include <QStringList>
#include <QVariantMap>
#include <functional>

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
    // What a typed entry was opened with, beside args.
    NewsModel model;
    QImage picture;
    HeadImageDelegate* delegate = nullptr;
    std::function<void()> saved;
    std::function<void(const QString&)> nicknameChanged;
};

namespace StandIns {

// Every screen opened by name across subsystems; a suite defines its own subsystem's screens
// after.
inline const QStringList kAll{
    Screens::Home,           Screens::SignIn,    Screens::Gesture,       Screens::Personal,
    Screens::Search,         Screens::Favorites, Screens::MessageCenter, Screens::Settings,
    Screens::ActivityCenter, Screens::Limit,     Screens::AppRecommend,  Screens::SetPassword,
    Screens::Feedback};

// The names the typed entries' stand-ins go by.
inline const QString kCommentList = QStringLiteral("commentList");
inline const QString kOwnProfile = QStringLiteral("ownProfile");
inline const QString kHeadImage = QStringLiteral("headImage");
inline const QString kSystemMessage = QStringLiteral("systemMessage");
inline const QString kWeatherReport = QStringLiteral("weatherReport");
inline const QString kDetail = QStringLiteral("detail");

// Defines each name as a NamedScreen.
inline void define(const QStringList& names = kAll) {
    for (const QString& name : names)
        Screens::define(name,
                        [name](const QVariantMap& args) { return new NamedScreen(name, args); });
}

// Stand-ins for every typed entry, each keeping what it was opened with; the news detail's
// opener pushes a stand-in named "detail".
inline void defineEntries() {
    Screens::commentList().define([](const NewsModel& model, const std::function<void()>& saved) {
        auto* screen = new NamedScreen(kCommentList, {});
        screen->model = model;
        screen->saved = saved;
        return screen;
    });
    Screens::ownProfile().define(
        [](bool updated, const std::function<void(const QString&)>& nicknameChanged) {
            auto* screen = new NamedScreen(kOwnProfile, {{"isPersonalInfoUpdated", updated}});
            screen->nicknameChanged = nicknameChanged;
            return screen;
        });
    Screens::headImage().define([](const QImage& picture, HeadImageDelegate* delegate) {
        auto* screen = new NamedScreen(kHeadImage, {});
        screen->picture = picture;
        screen->delegate = delegate;
        return screen;
    });
    Screens::systemMessage().define([](const QString& title, const QString& info,
                                       const QString& time) -> ViewController* {
        return new NamedScreen(kSystemMessage, {{"title", title}, {"info", info}, {"time", time}});
    });
    Screens::weatherReport().define([](const QVariant& weatherDic) -> ViewController* {
        return new NamedScreen(kWeatherReport, {{"weatherDic", weatherDic}});
    });
    Screens::defineOpenDetail([](ViewController* from, const NewsModel& model) {
        auto* screen = new NamedScreen(kDetail, {});
        screen->model = model;
        return Screens::pushOnto(from, screen);
    });
}

// Stand-ins for every screen, and the sign-in presented as the application presents it: in a
// stack of its own over the window's root.
inline void defineAll() {
    define();
    defineEntries();
    User::setLoginPresenter([] { Screens::presentOverRoot(Screens::SignIn); });
}

// The name of a stand-in, or an empty text for any other screen (or none).
inline QString nameOf(const ViewController* screen) {
    const auto* named = dynamic_cast<const NamedScreen*>(screen);
    return named ? named->name : QString();
}

} // namespace StandIns
