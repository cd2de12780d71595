/*
 * Runs the gesture-passcode settings screen: a two-row table whose first row holds a switch saved
 * through UserInfoManager and whose second row opens JXViewController in set mode. The switch
 * updates m_state, which gates the second row. The gesture screen reports back through
 * gestureFinished, which either stacks a LoginViewController or dismisses the gesture screen.
 * m_gesture is a guarded pointer, so it reads null once the gesture screen is deleted.
 */
#include "account/SetPasswardViewController.h"

#include "account/JXViewController.h"
#include "account/LoginViewController.h"
#include "account/gesture/GestureSettingCell.h"
#include "core/store/UserInfoManager.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/views/ImageView.h"
#include "platform/views/Switch.h"

#include <QLabel>

namespace {
const QString kArrow = QStringLiteral("P3-1-1答题成功-2_03");
}

SetPasswardViewController::SetPasswardViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

// Detaches the table first, so the table cannot call back into a screen whose members are already
// gone; the table is a child that QObject deletes later. The QPointer is null if the table was
// deleted earlier.
SetPasswardViewController::~SetPasswardViewController() {
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void SetPasswardViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("密码修改"));
    createBackButton();
    // The row starts enabled whatever the stored switch says.
    m_state = true;
    m_tableview = new TableView(this);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    // 80 px high fits exactly the two 40 px rows from heightForRowAtIndexPath.
    m_tableview->setGeometry(0, 64, int(Device::screenSize().width()), 80);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->setBounces(false);
    m_tableview->reloadData();
    m_tableview->show();
}

int SetPasswardViewController::numberOfRowsInSection(TableView*, int) {
    return 2;
}

qreal SetPasswardViewController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return 40;
}

TableViewCell* SetPasswardViewController::cellForRowAtIndexPath(TableView* tableView,
                                                                const IndexPath& indexPath) {
    // A dequeued cell keeps its old accessory until setAccessoryView below deletes it and puts the
    // new one in.
    auto* cell =
        qobject_cast<GestureSettingCell*>(tableView->dequeueReusableCellWithIdentifier("cell"));
    if (!cell)
        cell = new GestureSettingCell(QStringLiteral("cell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (indexPath.row == 0) {
        cell->textLabel()->setText(QStringLiteral("开启手势"));
        auto* sw = new Switch;
        sw->setObjectName(QStringLiteral("gestureSwitch"));
        // The switch takes the stored state before the toggled connection exists, so setting it
        // here saves nothing back.
        sw->setOn(UserInfoManager::sharedInstance().getHandPasswardOpenOrDown());
        sw->setTintColor(Qt::white);
        sw->setOnTintColor(Qt::red);
        connect(sw, &QAbstractButton::toggled, this, [this](bool on) { switchAction(on); });
        cell->setAccessoryView(sw);
    } else {
        cell->textLabel()->setText(QStringLiteral("手势密码"));
        auto* arrow = new ImageView;
        arrow->resize(20, 20);
        // The back arrow mirrored points right.
        arrow->setPixmap(Bundle::image(kArrow).transformed(QTransform().scale(-1, 1)));
        cell->setAccessoryView(arrow);
    }
    return cell;
}

// Saves the choice and, through m_state, enables or disables the set row in
// didSelectRowAtIndexPath.
void SetPasswardViewController::switchAction(bool on) {
    UserInfoManager::sharedInstance().saveHandPasswardOpenOrDown(on);
    m_state = on;
}

void SetPasswardViewController::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // Only row 1 with m_state true goes on; every other tap just shows the prompt.
    if (indexPath.row != 1 || !m_state) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("请先开启手势密码"));
        return;
    }
    auto* gesture = new JXViewController;
    gesture->setSetHandPassward(true);
    // Opening the set screen also stores the gesture as on, whatever the switch showed.
    UserInfoManager::sharedInstance().saveHandPasswardOpenOrDown(true);
    QPointer<SetPasswardViewController> self(this);
    // The callback holds only a guarded pointer, so a code arriving after this screen is gone is
    // dropped.
    gesture->theHulvBtnBlock([self](int code) {
        if (self)
            self->gestureFinished(code);
    });
    m_gesture = gesture;
    presentViewController(gesture, true);
}

void SetPasswardViewController::gestureFinished(int code) {
    // Codes other than these two are ignored.
    if (code == JXViewController::kSignInAgain) {
        // Over the gesture screen when it still shows, else over this screen.
        ViewController* host = m_gesture ? static_cast<ViewController*>(m_gesture.data()) : this;
        host->presentViewController(new LoginViewController, true);
    } else if (code == JXViewController::kFinished) {
        // Dismisses only while the gesture screen still exists and is the screen this one
        // presents.
        if (m_gesture && presentedViewController() == m_gesture)
            dismissViewController(true);
    }
}
