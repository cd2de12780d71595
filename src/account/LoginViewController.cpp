/*
 * Runs the sign-in screen: a job-number and ID-card form, plus Sina Weibo and QQ buttons. The form
 * posts to mem/log_app.do. An accepted reply with a member id is stored through MemberKeys and
 * leads to the home stack, or to a new gesture screen when m_isErrorFive is set. A platform
 * sign-in first fetches the user through SocialClient, then posts MemberKeys' fields to the
 * platform sign-in address. Both paths share m_netWorkItem, so signingIn() holds back a second
 * request while one runs. Every reply callback holds a QPointer to the screen and does nothing
 * once the screen is gone.
 */
#include "account/LoginViewController.h"
#include "account/JXViewController.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/Screens.h"

#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/MemberKeys.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Log.h"
#include "platform/services/SecureStore.h"
#include "platform/services/SocialClient.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Tags.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {
const QString kAccountPlaceholder = QStringLiteral("请输入工号/经销商账号");
const QString kIdCardPlaceholder = QStringLiteral("请输入身份证号后四位");
const QString kPlatformFailed = QStringLiteral("登陆失败，请重试");

// Only the given role changes; the rest of the palette is kept.
void setLightGrey(QWidget* view, QPalette::ColorRole role) {
    QPalette p = view->palette();
    p.setColor(role, QColor(Qt::lightGray));
    view->setPalette(p);
}
} // namespace

LoginViewController::LoginViewController(QWidget* parent) : QXBaseViewController(parent) {}

void LoginViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("登录"));
    createBackButton();
    initView();
}

void LoginViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

void LoginViewController::initView() {
    const double w = Device::screenSize().width();
    // Row 0 is the account and row 1 the ID card; the icons follow the same order.
    static const char* const icons[] = {"椭圆-1-拷贝-2", "矩形-6-拷贝"};
    // isNull decides below, not isEmpty. Only a null string brings the placeholders, while an
    // empty non-null one sets empty text and leaves both fields without placeholders.
    const QString storedJobNumber = UserDefaults::standard().string(Keys::JobNumber);
    for (int i = 0; i < 2; ++i) {
        // Rows at y 69 and 129, each field 5 lower. The divider lines below sit at 105 and 166,
        // since they step by 61, not 60.
        const double y = 69 + 60 * i;
        ImageView* icon =
            UIFactory::createImageViewWithFrame(QRectF(20, y, 30, 30), QString::fromUtf8(icons[i]));
        // The fields go under bgImage() because field() searches only there.
        icon->setParent(bgImage());
        icon->show();

        QLineEdit* text = UIFactory::createTextFieldWithFrame(
            QRectF(55, y + 5, 250, 30), UIFactory::BorderStyle::None, QString(), i == 1);
        text->setParent(bgImage());
        // field() finds rows by these tags, so the ID-card field is found only if kIdCardFieldTag
        // equals kAccountFieldTag + 1.
        Tags::setTag(text, kAccountFieldTag + i);
        text->setObjectName(i == 0 ? QStringLiteral("accountField")
                                   : QStringLiteral("idCardField"));
        setLightGrey(text, QPalette::Text);
        text->show();

        auto* line = new QLabel(bgImage());
        line->setGeometry(QRectF(20, 105 + 61 * i, w - 40, 1).toRect());
        line->setAutoFillBackground(true);
        setLightGrey(line, QPalette::Window);
        line->show();
    }
    // A stored job number (the gesture settings open this screen signed in) fills the account;
    // the ID-card field then starts bare.
    if (!storedJobNumber.isNull()) {
        field(kAccountFieldTag)->setText(storedJobNumber);
    } else {
        field(kAccountFieldTag)->setPlaceholderText(kAccountPlaceholder);
        field(kIdCardFieldTag)->setPlaceholderText(kIdCardPlaceholder);
    }

    createRoundedButton(QRectF(20, 254, w - 40, 40), QStringLiteral("登录"),
                        QStringLiteral("loginButton"), [this] { loginClick(); });

    // Centred 70 below the sign-in button's centre, on the root view.
    const double centreY = 254 + 20 + 70;
    Button* sina = UIFactory::createButtonWithFrame(QRectF(w / 2 + 50 - 15, centreY - 15, 30, 30),
                                                    QString(), QStringLiteral("SinaWeiBoIcon"),
                                                    this, [this] { sinaBtnPressed(); });
    sina->setObjectName(QStringLiteral("sinaButton"));
    // Unlike the fields, the platform buttons sit on the root view, not on bgImage().
    sina->setParent(this);
    sina->show();
    Button* qq = UIFactory::createButtonWithFrame(QRectF(w / 2 - 50 - 15, centreY - 15, 30, 30),
                                                  QString(), QStringLiteral("QQIcon"), this,
                                                  [this] { QQBtnPressed(); });
    qq->setObjectName(QStringLiteral("qqButton"));
    qq->setParent(this);
    qq->show();
}

QLineEdit* LoginViewController::field(int tag) const {
    // qobject_cast gives null when nothing has the tag or the tagged view is not a line edit.
    return qobject_cast<QLineEdit*>(Tags::viewWithTag(bgImage(), tag));
}

void LoginViewController::touchesBegan(QPoint) {
    // Both fields lose focus, whichever one had it.
    for (int tag : {kAccountFieldTag, kIdCardFieldTag})
        if (QLineEdit* f = field(tag))
            f->clearFocus();
}

bool LoginViewController::signingIn() const {
    // Either sign-in path's request counts, since both store into the same item.
    return m_netWorkItem && m_netWorkItem->isRunning();
}

void LoginViewController::loginClick() {
    // A second tap while a sign-in is on its way sends nothing more.
    if (signingIn())
        return;
    const QString jobNumber = field(kAccountFieldTag)->text();
    const QString password = field(kIdCardFieldTag)->text();
    if (jobNumber.isEmpty()) {
        WaitVC::showWaitViewWithMessage(kAccountPlaceholder);
        return;
    }
    if (password.isEmpty()) {
        WaitVC::showWaitViewWithMessage(kIdCardPlaceholder);
        return;
    }
    QPointer<LoginViewController> self(this);
    // The account and ID card are sent as "jobNumber" and "password".
    const QVariantMap params{{QStringLiteral("jobNumber"), jobNumber},
                             {QStringLiteral("password"), password}};
    m_netWorkItem = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("mem/log_app.do")), params,
        QXNetworkItem::Options{.delegate = this, .showHUD = true},
        [self, jobNumber, password](const QVariant& reply) {
            if (self)
                self->memberSignInReplied(jobNumber, password, reply);
        },
        [](const QXNetworkError&) { WaitVC::showWaitViewWithMessage(QStringLiteral("连接失败")); });
    m_netWorkItem->start();
}

void LoginViewController::memberSignInReplied(const QString& jobNumber, const QString& password,
                                              const QVariant& reply) {
    // The reply is logged only through Log::masked.
    qCDebug(lcDiag) << "login returnData:" << Log::masked(reply);
    // No reply to read (an error page, not JSON, no status) is a failed connection, not a
    // wrong account.
    if (!ReplyToast::accepted(reply, {.unreadable = QStringLiteral("连接失败"),
                                      .refused = ReplyToast::Refusal::Text,
                                      .refusedText = QStringLiteral("工号或身份证号错误")}))
        return;
    // Without a member record there is nobody to sign in: storing the job number alone would
    // leave a user signed in whom the server refuses everywhere.
    const QVariantMap member = Reply::object(reply, QStringLiteral("data"));
    // An accepted reply whose data has no "id" is treated like a failed connection.
    if (Reply::text(member, QStringLiteral("id")).isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("连接失败"));
        return;
    }
    MemberKeys::storeMember(jobNumber, password, member);
    // m_isErrorFive means the screen was opened after five wrong gestures. The stored "handPwd" is
    // removed from the secure store, so the gesture screen that follows can only set a new
    // passcode.
    if (m_isErrorFive) {
        SecureStore().remove(QStringLiteral("handPwd"));
        presentGestureScreen();
    } else {
        presentHomeStack();
    }
}

void LoginViewController::presentGestureScreen() {
    // The passcode is gone, so the gesture screen asks for a new one.
    auto* gesture = new JXViewController;
    // With isErrorFive set, the gesture screen reports kFinished without dismissing itself,
    // leaving gestureScreenFinished to close it.
    gesture->setIsErrorFive(true);
    QPointer<LoginViewController> self(this);
    gesture->theHulvBtnBlock([self](int code) {
        if (self)
            self->gestureScreenFinished(code);
    });
    // Presented without animation.
    presentViewController(gesture, false);
}

void LoginViewController::leftNavItemClick() {
    // Presented by the gesture screens, the screen stands outside any stack: back closes it.
    if (!navigationController() && presentingViewController()) {
        dismissViewController(true);
        return;
    }
    QXBaseViewController::leftNavItemClick();
}

void LoginViewController::gestureScreenFinished(int code) {
    QPointer<LoginViewController> self(this);
    // -1 and -2 are JXViewController's kFinished and kSignInAgain. On -1, a gesture screen still
    // on top is dismissed first and the home stack comes in the completion; with nothing
    // presented, home comes at once. On -2, the presented screen is only dismissed. Any other code
    // does nothing.
    if (code == -1) {
        auto thenHome = [self] {
            if (self)
                self->presentHomeStack();
        };
        if (presentedViewController())
            dismissViewController(false, thenHome);
        else
            thenHome();
    } else if (code == -2) {
        dismissViewController(false);
    }
}

void LoginViewController::presentHomeStack() {
    // The new stack slides up over the current one, which then goes with everything beneath.
    ViewController* home = Screens::make(Screens::Home);
    // When Screens::make gives no home screen, the user stays on this screen.
    if (!home)
        return;
    auto* nav = new NavigationController(home);
    nav->setNavigationBarHidden(true);
    // The new stack is hidden-bar and presented as the new root.
    presentAsRoot(nav, true);
}

void LoginViewController::sinaBtnPressed() {
    if (signingIn())
        return;
    QPointer<LoginViewController> self(this);
    // The callback's last string is unused; only the state, user map and access token go on.
    SocialClient::sharedInstance().getUserInfo(
        SocialPlatform::SinaWeibo, [self](SocialState state, const QVariantMap& user,
                                          const QString& accessToken, const QString&) {
            if (self)
                self->platformUserArrived(Platform::SinaWeibo, state, user, accessToken);
        });
}

void LoginViewController::QQBtnPressed() {
    if (signingIn())
        return;
    QPointer<LoginViewController> self(this);
    SocialClient::sharedInstance().getUserInfo(
        SocialPlatform::QQ, [self](SocialState state, const QVariantMap& user,
                                   const QString& accessToken, const QString&) {
            if (self)
                self->platformUserArrived(Platform::QQ, state, user, accessToken);
        });
}

void LoginViewController::platformUserArrived(Platform platform, SocialState state,
                                              const QVariantMap& user, const QString& accessToken) {
    // Any state other than Success ends in an alert, and nothing is sent.
    if (state != SocialState::Success) {
        AlertView::showAlert(QStringLiteral("提示"), kPlatformFailed, {QStringLiteral("确定")});
        return;
    }
    if (platform == Platform::SinaWeibo)
        sinaLoginWithUserInfo(user, accessToken);
    else
        QQloginWithUserInfo(user, accessToken);
}

void LoginViewController::sinaLoginWithUserInfo(const QVariantMap& user,
                                                const QString& accessToken) {
    // The user's "uid" and "rawData" entries feed MemberKeys, and storePlatformUser returns the
    // fields that are posted.
    const MemberKeys::PlatformUser u = MemberKeys::sinaWeiboUser(
        Reply::text(user, QStringLiteral("uid")), Reply::object(user, QStringLiteral("rawData")));
    sendPlatformSignIn(Platform::SinaWeibo, MemberKeys::storePlatformUser(u, accessToken));
}

void LoginViewController::QQloginWithUserInfo(const QVariantMap& user, const QString& accessToken) {
    const MemberKeys::PlatformUser u = MemberKeys::qqUser(
        Reply::text(user, QStringLiteral("uid")), Reply::object(user, QStringLiteral("rawData")));
    sendPlatformSignIn(Platform::QQ, MemberKeys::storePlatformUser(u, accessToken));
}

void LoginViewController::sendPlatformSignIn(Platform platform, const QVariantMap& fields) {
    // The platform may answer a quick second tap after the first's sign-in has left.
    if (signingIn())
        return;
    QPointer<LoginViewController> self(this);
    m_netWorkItem = std::make_shared<QXNetworkItem>(
        ServerAddress::platformSignInUrl(), fields,
        QXNetworkItem::Options{.delegate = this, .showHUD = true},
        [self, platform](const QVariant& reply) {
            if (self)
                self->platformSignInReplied(platform, reply);
        },
        [](const QXNetworkError&) { WaitVC::showWaitViewWithMessage(kPlatformFailed); });
    m_netWorkItem->start();
}

void LoginViewController::platformSignInReplied(Platform platform, const QVariant& reply) {
    qCDebug(lcDiag) << "returnData:" << Log::masked(reply);
    // A refused sign-in (a token that does not match, or no reply to read) says so.
    if (!ReplyToast::accepted(reply,
                              {.unreadable = kPlatformFailed,
                               .refused = ReplyToast::Refusal::Text,
                               .refusedText = kPlatformFailed},
                              QStringLiteral("state")))
        return;
    // An accepted reply without the member signs nobody in.
    if (!MemberKeys::storePlatformMember(Reply::object(reply, QStringLiteral("data")))) {
        WaitVC::showWaitViewWithMessage(kPlatformFailed);
        return;
    }
    // A Sina Weibo sign-in only pops this screen off its stack, with no home stack and no message.
    // A QQ sign-in goes on to the home stack and a success message.
    if (platform == Platform::SinaWeibo) {
        if (NavigationController* nav = navigationController())
            nav->popViewController(true);
        return;
    }
    presentHomeStack();
    WaitVC::showWaitViewWithMessage(QStringLiteral("登陆成功！"));
}
