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
#include "news/detail/WebLoadViewController.h"
#include "news/favorites/MyFavoriteViewController.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/search/SearchViewController.h"
#include "platform/automation/AutomationServer.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include <QImage>
#include <QJsonObject>
#include <QPixmap>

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
    // args: "setHandPassward", "isErrorFive" (bool), "block" (JXViewController::HulvBtnBlock).
    Screens::define(Screens::Gesture, [](const QVariantMap& args) {
        auto* gesture = new JXViewController;
        gesture->setSetHandPassward(args.value("setHandPassward").toBool());
        gesture->setIsErrorFive(args.value("isErrorFive").toBool());
        gesture->theHulvBtnBlock(args.value("block").value<JXViewController::HulvBtnBlock>());
        return gesture;
    });
    Screens::define(Screens::SetPassword,
                    [](const QVariantMap&) { return new SetPasswardViewController; });
    Screens::define(Screens::Settings,
                    [](const QVariantMap&) { return new SettingViewController; });
    Screens::define(Screens::Limit, [](const QVariantMap&) { return new LimitViewController; });
    Screens::define(Screens::AppRecommend,
                    [](const QVariantMap&) { return new APPRecommendViewController; });
    // args: "isPersonalInfoUpdated" (bool), "infoUpdated" (MyOwnInfoViewController::InfoUpdated).
    Screens::define(Screens::OwnProfile, [](const QVariantMap& args) {
        auto* profile = new MyOwnInfoViewController;
        profile->setIsPersonalInfoUpdated(args.value("isPersonalInfoUpdated").toBool());
        profile->setInfoUpdated(
            args.value("infoUpdated").value<MyOwnInfoViewController::InfoUpdated>());
        return profile;
    });
    // args: "headImage" (QImage or QPixmap), "delegate" (a QObject that is a HeadImageDelegate).
    Screens::define(Screens::HeadImage, [](const QVariantMap& args) {
        auto* head = new HeadImageSettingViewController;
        const QVariant image = args.value("headImage");
        head->setHeadImage(image.typeId() == QMetaType::QPixmap ? image.value<QPixmap>().toImage()
                                                                : image.value<QImage>());
        head->setDelegate(
            dynamic_cast<HeadImageDelegate*>(args.value("delegate").value<QObject*>()));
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
    Screens::defineDetail([](const NewsModel& model) {
        auto* detail = new WebLoadViewController;
        detail->setModel(model);
        return detail;
    });
    Screens::define(Screens::MessageCenter,
                    [](const QVariantMap&) { return new MessageCenterViewController; });
    Screens::define(Screens::Feedback,
                    [](const QVariantMap&) { return new FeedbackViewController; });
    Screens::define(Screens::SystemMessage, [](const QVariantMap& args) {
        auto* page = new SystemMessageViewController;
        page->setTitle(args.value(QStringLiteral("title")).toString());
        page->setInfo(args.value(QStringLiteral("info")).toString());
        page->setTime(args.value(QStringLiteral("time")).toString());
        return page;
    });
    // args: "weatherDic" (the opener's last weather reply, or nothing).
    Screens::define(Screens::WeatherReport, [](const QVariantMap& args) {
        auto* report = new WeatherReportViewController;
        report->setWeatherDic(args.value(QStringLiteral("weatherDic")));
        return report;
    });
    Screens::define(Screens::CommentList, [](const QVariantMap& args) {
        NewsModel model;
        model.setNewsid(args.value(QStringLiteral("newsId")).toString());
        model.setTitle(args.value(QStringLiteral("title")).toString());
        auto* list = new CommentViewController;
        list->setModel(model);
        return list;
    });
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
