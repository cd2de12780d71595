#pragma once

#include "account/LoginViewController.h"
#include "account/gesture/JXViewController.h"
#include "account/gesture/SetPasswardViewController.h"
#include "account/messages/FeedbackViewController.h"
#include "account/messages/MessageCenterViewController.h"
#include "account/messages/SystemMessageViewController.h"
#include "account/personal/PersonalViewController.h"
#include "account/profile/HeadImageSettingViewController.h"
#include "account/profile/MyOwnInfoViewController.h"
#include "account/settings/HelpViewController.h"
#include "account/settings/SettingViewController.h"
#include "core/ui/Screens.h"
#include "support/StandIns.h"

#include <QPixmap>
#include <QPushButton>

// The account screens in the screen directory, made as the application makes them, and every
// other subsystem's screen a stand-in. Help's guide is a button named "guideView" that goes back
// when tapped. Only for suites that link the account screens.
inline void defineAccountScreens() {
    StandIns::defineAll();
    Screens::define(Screens::SignIn, [](const QVariantMap&) { return new LoginViewController; });
    Screens::define(Screens::Personal,
                    [](const QVariantMap&) { return new PersonalViewController; });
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
    Screens::define(Screens::OwnProfile, [](const QVariantMap& args) {
        auto* profile = new MyOwnInfoViewController;
        profile->setIsPersonalInfoUpdated(args.value("isPersonalInfoUpdated").toBool());
        profile->setInfoUpdated(
            args.value("infoUpdated").value<MyOwnInfoViewController::InfoUpdated>());
        return profile;
    });
    Screens::define(Screens::HeadImage, [](const QVariantMap& args) {
        auto* head = new HeadImageSettingViewController;
        const QVariant image = args.value("headImage");
        head->setHeadImage(image.typeId() == QMetaType::QPixmap ? image.value<QPixmap>().toImage()
                                                                : image.value<QImage>());
        head->setDelegate(
            dynamic_cast<HeadImageDelegate*>(args.value("delegate").value<QObject*>()));
        return head;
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
    HelpViewController::setGuideMaker(
        [](QWidget* parent, const QRect& frame, std::function<void()> back) -> QWidget* {
            auto* guide = new QPushButton(parent);
            guide->setObjectName(QStringLiteral("guideView"));
            guide->setGeometry(frame);
            QObject::connect(guide, &QPushButton::clicked, guide, back);
            return guide;
        });
}
