/*
 * Shows the guide as the first-run screen; tapping begin records the first-guide setting and
 * pushes the sort home screen onto the navigation stack.
 */
#include "app/LunBoTuViewController.h"

#include "app/GuideView.h"
#include "core/store/SettingsKeys.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/UserDefaults.h"

LunBoTuViewController::LunBoTuViewController(QWidget* parent) : ViewController(parent) {}

void LunBoTuViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const QSize screen = Device::screenSize().toSize();
    // The frame is the screen size with 20 added to the height; the guide's content is three of
    // these widths wide.
    m_guide = new GuideView(QRect(0, 0, screen.width(), screen.height() + 20), this);
    // Paging sideways only.
    m_guide->setContentSize(QSize(m_guide->contentSize().width(), 0));
    m_guide->addBeginClick([this] { beginClick(); }, this);
    m_guide->show();
}

void LunBoTuViewController::beginClick() {
    UserDefaults::standard().set(Keys::FirstGuideShow, true);
    // The setting is saved even without a navigation controller; then nothing is pushed and the
    // guide stays on screen.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(new QXBaseSortViewController, true);
}
