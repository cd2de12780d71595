/*
 * Sets up each activity screen on load: the title from the stored nav title, the navigation
 * controller's own bar hidden, then a back button.
 */
#include "activity/ActivityCenterRootViewController.h"

#include "platform/screens/NavigationController.h"

ActivityCenterRootViewController::ActivityCenterRootViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

void ActivityCenterRootViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(m_navTitle);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    createBackButton();
}
