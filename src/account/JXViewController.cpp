/*
 * Runs the gesture passcode screen. viewDidLoad builds the views and picks set mode or check mode.
 * Each finished path arrives through gestureLockViewDidEndWithPasscode and goes to
 * creatHandPassward or checkHandPassward, depending on m_btnTwoType. Set mode keeps the first path
 * in m_firstPath and uses m_number to know it is on the second drawing. Check mode counts misses
 * in m_errorPassWord. The opener hears results only through m_hulvBtnBlock, either right away
 * (report) or after the screen is dismissed (dismissThenReport).
 */
#include "account/JXViewController.h"

#include "account/LoginViewController.h"
#include "core/store/SettingsKeys.h"
#include "core/store/UserInfoManager.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Tags.h"

#include <QLabel>

namespace {
// Written to user defaults when the user skips setting a passcode.
const QString kNoHandleKey = QStringLiteral("NOHandlePassWord");
const QString kSetTitle = QStringLiteral("设置密码");
const QString kCheckTitle = QStringLiteral("请输入密码");
// Tag given to the button made by createLeftButtonWithImage.
constexpr int kLeftButtonTag = 500;

// This one test sets both the nav bar height (64 or 44) and the day title's y offset (20 or 0).
bool ios7OrLater() {
    return Device::systemVersion() >= 7.0;
}

// Without autofill, the palette's Window colour would not be painted behind the view.
void fill(QWidget* view, const QColor& color) {
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
}

// The tag doubles as the report code: the click handlers read it back with Tags::tag and pass it
// on. So the skip button reports kFinished and the forgot button reports kSignInAgain.
Button* textButton(QWidget* parent, const QString& title, int tag, const char* name) {
    auto* b = new Button(parent);
    b->setText(title);
    b->setTitleColor(QXBaseViewController::titleRed());
    b->setFont(Fonts::system(15));
    b->setObjectName(QString::fromLatin1(name));
    Tags::setTag(b, tag);
    return b;
}
} // namespace

JXViewController::JXViewController(QWidget* parent) : ViewController(parent) {}

// What the screen's layout resource holds: the lock view over the whole screen, the skip button
// above the grid and the forgot button below it.
void JXViewController::loadLayout() {
    // Positions follow the screen size. At a width of 320 the skip button sits at x 230 near the
    // top right, and the forgot button is centred at x 100, 70 from the bottom.
    const QSizeF screen = Device::screenSize();
    const int w = int(screen.width());
    const int h = int(screen.height());
    m_lockView = new GestureLockView(this);
    m_lockView->setObjectName(QStringLiteral("lockView"));
    m_lockView->setGeometry(0, 0, w, h);
    m_lockView->show();

    m_theHuLvBtn = textButton(this, QStringLiteral("跳过"), kFinished, "theHuLvBtn");
    m_theHuLvBtn->setGeometry(w - 90, 84, 80, 30);
    connect(m_theHuLvBtn, &QAbstractButton::clicked, this, [this] { hulvClickBtn(m_theHuLvBtn); });
    m_theHuLvBtn->show();

    m_btnwangji = textButton(this, QStringLiteral("忘记手势密码"), kSignInAgain, "Btnwangji");
    m_btnwangji->setGeometry((w - 120) / 2, h - 70, 120, 30);
    connect(m_btnwangji, &QAbstractButton::clicked, this, [this] { wanjiBtnClick(m_btnwangji); });
    m_btnwangji->show();
}

void JXViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    loadLayout();
    createNaVBar();
    // The miss count is cleared before the mode is chosen, so a reloaded screen starts with all
    // kTries tries.
    m_errorPassWord = 0;

    m_lockView->setNormalNodeImage(Bundle::image(QStringLiteral("gesture_node_normal")));
    m_lockView->setSelectedNodeImage(Bundle::image(QStringLiteral("gesture_node_selected")));
    QColor orange(255, 165, 0);
    orange.setAlphaF(0.3f);
    m_lockView->setLineColor(orange);
    m_lockView->setLineWidth(12);
    m_lockView->setDelegate(this);
    m_lockView->setContentInsets(QMargins(20, 150, 20, 100));

    fill(this, QXBaseViewController::isNight() ? QXBaseViewController::nightGrey()
                                               : QXBaseViewController::contentGrey());

    // Read before branching, but an explicit set request wins over a stored passcode, so a user
    // who has one can still draw a new one.
    const QString stored = UserInfoManager::sharedInstance().getUserHandPassward();
    if (m_setHandPassward) {
        createTitle(kSetTitle);
        WaitVC::showWaitViewWithMessage(QStringLiteral("请设置密码"));
        m_btnTwoType = false;
        m_btnwangji->hide();
        const QRect r = m_theHuLvBtn->geometry();
        // In forced set mode, the skip button drops to the bottom, 50 above the screen's edge: a
        // screen height of 568 and a button height of 30 give y 488.
        m_theHuLvBtn->move(r.x(), int(Device::screenSize().height()) - r.height() - 50);
    } else if (!stored.isEmpty()) {
        createTitle(kCheckTitle);
        WaitVC::showWaitViewWithMessage(kCheckTitle);
        m_btnTwoType = true;
        m_theHuLvBtn->hide();
    } else {
        createTitle(kSetTitle);
        WaitVC::showWaitViewWithMessage(QStringLiteral("请设置密码"));
        m_btnTwoType = false;
        m_btnwangji->hide();
    }
}

void JXViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Every appearance gives the full number of tries again.
    m_errorPassWord = 0;
}

void JXViewController::createNaVBar() {
    auto* bar = new ImageView(this);
    const double w = Device::screenSize().width();
    if (ios7OrLater()) {
        bar->setGeometry(0, 0, int(w), 64);
        bar->setPixmap(Bundle::image(QStringLiteral("矩形-1")));
    } else {
        bar->setGeometry(0, 0, int(w), 44);
        bar->setPixmap(Bundle::image(QStringLiteral("矩形-1-副本-6")));
    }
    bar->setObjectName(QStringLiteral("navBar"));
    bar->show();
}

void JXViewController::createTitle(const QString& text) {
    // Deleting the old label first keeps repeated calls from stacking titles. The QPointer turns
    // null by itself if the label was destroyed elsewhere.
    if (m_titleLB)
        delete m_titleLB.data();
    auto* label = new Label(this);
    label->setObjectName(QStringLiteral("titleLB"));
    const QRect dayFrame = ios7OrLater() ? QRect(10, 20, 300, 44) : QRect(10, 0, 300, 44);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Fonts::system(20));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QXBaseViewController::titleRed());
    label->setPalette(p);
    // At night the label is a full 320×64 bar from the top; by day it takes the smaller dayFrame.
    if (QXBaseViewController::isNight()) {
        fill(label, QXBaseViewController::nightGrey());
        label->setGeometry(0, 0, 320, 64);
    } else {
        fill(label, QXBaseViewController::contentGrey());
        label->setGeometry(dayFrame);
    }
    // Touches pass through the title to whatever lies beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLB = label;
    label->show();
}

void JXViewController::createLeftButtonWithImage(const QString& imageName,
                                                 std::function<void()> action) {
    // A new call replaces the earlier left button instead of adding a second one.
    if (m_leftBtn)
        delete m_leftBtn.data();
    auto* btn = new Button(this);
    btn->setObjectName(QStringLiteral("leftBtn"));
    btn->setGeometry(10, 0, 48, 44);
    Tags::setTag(btn, kLeftButtonTag);
    // With an empty action the button is shown but does nothing.
    if (action)
        connect(btn, &QAbstractButton::clicked, this, [action] { action(); });
    auto* image = new ImageView(btn);
    image->setGeometry(10, 4, 28, 35);
    image->setPixmap(Bundle::image(imageName));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_leftBtn = btn;
    btn->show();
}

void JXViewController::report(int code) {
    // Nothing happens when the opener has set no block.
    if (const HulvBtnBlock block = m_hulvBtnBlock)
        block(code);
}

void JXViewController::dismissThenReport(int code) {
    // The block outlives the screen, which is deleted once it is gone.
    const HulvBtnBlock block = m_hulvBtnBlock;
    dismissViewController(true, [block, code] {
        if (block)
            block(code);
    });
}

void JXViewController::hulvClickBtn(QAbstractButton* sender) {
    // The skip is remembered in user defaults and synced before the screen goes.
    UserDefaults::standard().set(kNoHandleKey, QStringLiteral("noHandle"));
    UserDefaults::standard().synchronize();
    dismissThenReport(Tags::tag(sender));
}

void JXViewController::wanjiBtnClick(QAbstractButton* sender) {
    // Reports without dismissing, so the opener decides what happens to this screen.
    report(Tags::tag(sender));
}

void JXViewController::leftDismissViewController() {
    dismissViewController(true);
}

void JXViewController::creatHandPassward(const QString& passcode) {
    // With m_number at 0 this is the first drawing: it is kept and a second is asked for.
    // initNumber can reset the step from outside.
    if (m_number == 0) {
        m_firstPath = passcode;
        WaitVC::showWaitViewWithMessage(QStringLiteral("请再次输入密码"));
        m_number = 1;
        return;
    }
    // A mismatch changes neither m_firstPath nor m_number, so every later drawing is compared with
    // the same first path until one matches.
    if (passcode != m_firstPath) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("输入两次密码不一致"));
        return;
    }
    UserInfoManager::sharedInstance().saveUserHandPassward(passcode);
    WaitVC::showWaitViewWithMessage(QStringLiteral("设置密码成功"));
    // When the screen was opened after five misses, it reports without dismissing;
    // LoginViewController::gestureScreenFinished then dismisses it itself before going home.
    if (m_isErrorFive)
        report(kFinished);
    else
        dismissThenReport(kFinished);
}

void JXViewController::checkHandPassward(const QString& passcode) {
    if (passcode == UserInfoManager::sharedInstance().getUserHandPassward()) {
        dismissThenReport(kFinished);
        return;
    }
    // before is the count of earlier misses, so the tries left are kTries - 1 - before. The first
    // miss shows 4, and the fifth shows 0 and brings the count to kTries, which presents the
    // sign-in screen with isErrorFive set.
    const int before = m_errorPassWord++;
    WaitVC::showWaitViewWithMessage(
        QStringLiteral("输入密码错误,您还有%1次输入机会").arg(kTries - 1 - before));
    if (m_errorPassWord >= kTries) {
        auto* login = new LoginViewController;
        login->setIsErrorFive(true);
        presentViewController(login, true);
    }
}

void JXViewController::gestureLockViewDidEndWithPasscode(GestureLockView*,
                                                         const QString& passcode) {
    // m_btnTwoType was fixed in viewDidLoad: true means check mode.
    if (m_btnTwoType)
        checkHandPassward(passcode);
    else
        creatHandPassward(passcode);
}

// The path is a secret: its beginning and a cancelled path are noted without it.
void JXViewController::gestureLockViewDidBeginWithPasscode(GestureLockView*, const QString&) {
    qCDebug(lcDiag) << "gesture path began";
}

void JXViewController::gestureLockViewDidCancelWithPasscode(GestureLockView*, const QString&) {
    qCDebug(lcDiag) << "gesture path cancelled";
}
