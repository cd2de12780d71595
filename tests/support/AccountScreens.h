#pragma once

#include "account/screens/AccountScreens.h"
#include "account/settings/HelpViewController.h"
#include "support/StandIns.h"

#include <QPushButton>

// The account screens in the screen directory, made as the application makes them, and every
// other subsystem's screen a stand-in. Help's guide is a button named "guideView" that goes back
// when tapped. Only for suites that link the account screens.
inline void defineAccountScreens() {
    StandIns::defineAll();
    AccountScreens::define();
    HelpViewController::setGuideMaker(
        [](QWidget* parent, const QRect& frame, std::function<void()> back) -> QWidget* {
            auto* guide = new QPushButton(parent);
            guide->setObjectName(QStringLiteral("guideView"));
            guide->setGeometry(frame);
            QObject::connect(guide, &QPushButton::clicked, guide, back);
            return guide;
        });
}
