/*
 * Registers in the screen directory a factory for each account screen; each factory builds a new
 * controller and sets it from its arguments. Most entries take a QVariantMap and ignore it; the
 * gesture entry reads two flags from it. The own-profile, head-image and system-message entries
 * have typed factories whose parameters go straight to the controller's setters. define has to run
 * before Screens can make any of these screens.
 */
#include "account/screens/AccountScreens.h"

#include "account/JXViewController.h"
#include "account/LoginViewController.h"
#include "account/SetPasswardViewController.h"
#include "account/messages/FeedbackViewController.h"
#include "account/messages/MessageCenterViewController.h"
#include "account/messages/SystemMessageViewController.h"
#include "account/personal/PersonalViewController.h"
#include "account/profile/HeadImageSettingViewController.h"
#include "account/profile/MyOwnInfoViewController.h"
#include "account/settings/SettingViewController.h"
#include "core/ui/Screens.h"

#include <QImage>

namespace AccountScreens {

void define() {
    Screens::define(Screens::SignIn, [](const QVariantMap&) { return new LoginViewController; });
    Screens::define(Screens::Personal,
                    [](const QVariantMap&) { return new PersonalViewController; });
    // args (from the automation channel): "setHandPassward", "isErrorFive" (bool).
    Screens::define(Screens::Gesture, [](const QVariantMap& args) {
        // Missing keys give false, since an invalid QVariant converts to false.
        auto* gesture = new JXViewController;
        gesture->setSetHandPassward(args.value(QStringLiteral("setHandPassward")).toBool());
        gesture->setIsErrorFive(args.value(QStringLiteral("isErrorFive")).toBool());
        return gesture;
    });
    Screens::define(Screens::SetPassword,
                    [](const QVariantMap&) { return new SetPasswardViewController; });
    Screens::define(Screens::Settings,
                    [](const QVariantMap&) { return new SettingViewController; });
    Screens::ownProfile().define(
        [](bool isPersonalInfoUpdated, const std::function<void(const QString&)>& infoUpdated) {
            // The flag decides whether the profile request may read its cache; the callback
            // receives an accepted new nickname.
            auto* profile = new MyOwnInfoViewController;
            profile->setIsPersonalInfoUpdated(isPersonalInfoUpdated);
            profile->setInfoUpdated(infoUpdated);
            return profile;
        });
    Screens::headImage().define([](const QImage& picture, HeadImageDelegate* delegate) {
        // The delegate is not owned by the screen; it is only kept for telling about an accepted
        // upload.
        auto* head = new HeadImageSettingViewController;
        head->setHeadImage(picture);
        head->setDelegate(delegate);
        return head;
    });
    Screens::define(Screens::MessageCenter,
                    [](const QVariantMap&) { return new MessageCenterViewController; });
    Screens::define(Screens::Feedback,
                    [](const QVariantMap&) { return new FeedbackViewController; });
    Screens::systemMessage().define(
        [](const QString& title, const QString& info, const QString& time) {
            // The three texts are set as given, with no checking.
            auto* page = new SystemMessageViewController;
            page->setTitle(title);
            page->setInfo(info);
            page->setTime(time);
            return page;
        });
}

} // namespace AccountScreens
