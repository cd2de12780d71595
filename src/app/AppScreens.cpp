#include "app/AppScreens.h"

#include "account/JXViewController.h"
#include "account/LoginViewController.h"
#include "account/SetPasswardViewController.h"
#include "account/messages/FeedbackViewController.h"
#include "account/messages/MessageCenterViewController.h"
#include "account/messages/SystemMessageViewController.h"
#include "account/personal/PersonalViewController.h"
#include "account/profile/HeadImageSettingViewController.h"
#include "account/profile/MyOwnInfoViewController.h"
#include "account/settings/HelpViewController.h"
#include "account/settings/SettingViewController.h"
#include "activity/apps/APPRecommendViewController.h"
#include "activity/center/ActivityCenterViewController.h"
#include "activity/limit/LimitViewController.h"
#include "activity/weather/WeatherReportViewController.h"
#include "app/GuideView.h"
#include "core/store/NewsModel.h"
#include "core/store/User.h"
#include "core/ui/Screens.h"
#include "news/comments/CommentViewController.h"
#include "news/detail/DetailOpener.h"
#include "news/detail/WebLoadViewController.h"
#include "news/favorites/MyFavoriteViewController.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/search/SearchViewController.h"
#include "platform/automation/AutomationServer.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include <QImage>
#include <QJsonObject>

namespace {

QString text(const QVariantMap& args, const char* key) {
    return args.value(QLatin1String(key)).toString();
}

// The automation channel opens screens by name; those with a typed entry take their arguments
// from the command's.
void defineAutomationNames() {
    Screens::define(QStringLiteral("commentList"), [](const QVariantMap& args) {
        NewsModel model;
        model.setNewsid(text(args, "newsId"));
        model.setTitle(text(args, "title"));
        return Screens::commentList().make(model, {});
    });
    Screens::define(QStringLiteral("ownProfile"), [](const QVariantMap& args) {
        return Screens::ownProfile().make(
            args.value(QStringLiteral("isPersonalInfoUpdated")).toBool(), {});
    });
    Screens::define(QStringLiteral("headImage"), [](const QVariantMap&) {
        return Screens::headImage().make(QImage(), nullptr);
    });
    Screens::define(QStringLiteral("systemMessage"), [](const QVariantMap& args) {
        return Screens::systemMessage().make(text(args, "title"), text(args, "info"),
                                             text(args, "time"));
    });
    Screens::define(QStringLiteral("weatherReport"), [](const QVariantMap& args) {
        return Screens::weatherReport().make(args.value(QStringLiteral("weatherDic")));
    });
}

} // namespace

namespace AppScreens {

void defineAll() {
    Screens::define(Screens::Home, [](const QVariantMap&) { return new QXBaseSortViewController; });
    Screens::define(Screens::SignIn, [](const QVariantMap&) { return new LoginViewController; });
    Screens::define(Screens::ActivityCenter,
                    [](const QVariantMap&) { return new ActivityCenterViewController; });
    Screens::define(Screens::Personal,
                    [](const QVariantMap&) { return new PersonalViewController; });
    Screens::define(Screens::Search, [](const QVariantMap&) { return new SearchViewController; });
    Screens::define(Screens::Favorites,
                    [](const QVariantMap&) { return new MyFavoriteViewController; });
    // args (from the automation channel): "setHandPassward", "isErrorFive" (bool).
    Screens::define(Screens::Gesture, [](const QVariantMap& args) {
        auto* gesture = new JXViewController;
        gesture->setSetHandPassward(args.value(QStringLiteral("setHandPassward")).toBool());
        gesture->setIsErrorFive(args.value(QStringLiteral("isErrorFive")).toBool());
        return gesture;
    });
    Screens::define(Screens::SetPassword,
                    [](const QVariantMap&) { return new SetPasswardViewController; });
    Screens::define(Screens::Settings,
                    [](const QVariantMap&) { return new SettingViewController; });
    Screens::define(Screens::Limit, [](const QVariantMap&) { return new LimitViewController; });
    Screens::define(Screens::AppRecommend,
                    [](const QVariantMap&) { return new APPRecommendViewController; });
    Screens::ownProfile().define(
        [](bool isPersonalInfoUpdated, const std::function<void(const QString&)>& infoUpdated) {
            auto* profile = new MyOwnInfoViewController;
            profile->setIsPersonalInfoUpdated(isPersonalInfoUpdated);
            profile->setInfoUpdated(infoUpdated);
            return profile;
        });
    Screens::headImage().define([](const QImage& picture, HeadImageDelegate* delegate) {
        auto* head = new HeadImageSettingViewController;
        head->setHeadImage(picture);
        head->setDelegate(delegate);
        return head;
    });
    HelpViewController::setGuideMaker(
        [](QWidget* parent, const QRect& frame, std::function<void()> back) -> QWidget* {
            auto* guide = new GuideView(frame, parent);
            guide->setFinishedGuide(back);
            guide->addBeginClick(back, parent);
            return guide;
        });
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
    Screens::defineOpenDetail([](ViewController* from, const NewsModel& model) {
        return DetailOpener::open(from, model);
    });
    Screens::define(Screens::MessageCenter,
                    [](const QVariantMap&) { return new MessageCenterViewController; });
    Screens::define(Screens::Feedback,
                    [](const QVariantMap&) { return new FeedbackViewController; });
    Screens::systemMessage().define(
        [](const QString& title, const QString& info, const QString& time) {
            auto* page = new SystemMessageViewController;
            page->setTitle(title);
            page->setInfo(info);
            page->setTime(time);
            return page;
        });
    Screens::weatherReport().define([](const QVariant& weatherDic) {
        auto* report = new WeatherReportViewController;
        report->setWeatherDic(weatherDic);
        return report;
    });
    Screens::commentList().define([](const NewsModel& model, const std::function<void()>& saved) {
        auto* list = new CommentViewController;
        list->setModel(model);
        list->setChangeblock(saved);
        return list;
    });
    defineAutomationNames();
}

void installAutomation(AutomationServer& automation) {
    automation.setHandler(QStringLiteral("open"), [](const QJsonObject& request) {
        const QString name = request.value(QStringLiteral("screen")).toString();
        if (!Screens::has(name))
            return QStringLiteral("no screen named \"%1\"").arg(name);
        const QJsonValue args = request.value(QStringLiteral("args"));
        if (!args.isUndefined() && !args.isObject())
            return QStringLiteral("\"args\" must be an object");
        Window* window = Window::current();
        ViewController* top = window ? window->visibleViewController() : nullptr;
        if (!Screens::push(top, name, args.toObject().toVariantMap()))
            return QStringLiteral("no navigation stack is visible");
        return QString();
    });
}

} // namespace AppScreens
