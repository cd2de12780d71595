/*
 * Shows the guide built by a factory that the application sets once for all help screens; without
 * a factory the screen stays empty. The guide's back action returns through the screen's left
 * navigation action, and only while the screen still exists.
 */
#include "account/settings/HelpViewController.h"

#include <QPointer>

namespace {
// A function-local static is created on first use, so setGuideMaker works at any point of
// start-up.
HelpViewController::GuideMaker& guideMaker() {
    static HelpViewController::GuideMaker maker;
    return maker;
}
} // namespace

void HelpViewController::setGuideMaker(GuideMaker maker) {
    guideMaker() = std::move(maker);
}

HelpViewController::HelpViewController(QWidget* parent) : QXBaseViewController(parent) {}

void HelpViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    if (!guideMaker())
        return;
    QPointer<HelpViewController> self(this);
    QWidget* guide = guideMaker()(this, rect(), [self] {
        if (self)
            self->leftNavItemClick();
    });
    // The factory may return null, and then nothing is shown.
    if (guide) {
        guide->setObjectName(QStringLiteral("guideView"));
        guide->raise();
        guide->show();
    }
}
