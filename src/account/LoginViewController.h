#pragma once

#include "core/net/QXNetworkItem.h"
#include "core/ui/QXBaseViewController.h"

#include "platform/services/SocialProvider.h"

#include <QVariantMap>

class QLineEdit;

// The sign-in screen: a member signs in with an account (job number or dealer account) and the
// last four ID-card characters, anyone else through Sina Weibo or QQ.
class LoginViewController : public QXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kAccountFieldTag = 400;
    static constexpr int kIdCardFieldTag = 401;

    explicit LoginViewController(QWidget* parent = nullptr);

    // Set by the gesture screen when it opens this screen after five wrong gestures.
    bool isErrorFive() const { return m_isErrorFive; }
    void setIsErrorFive(bool value) { m_isErrorFive = value; }

    // The last sign-in request; a new one replaces it.
    QXNetworkItem::Ptr netWorkItem() const { return m_netWorkItem; }

    void initView();
    void loginClick();
    void sinaBtnPressed();
    void QQBtnPressed();
    // user: {"uid": the platform's user id, "rawData": the platform's own user record}.
    void sinaLoginWithUserInfo(const QVariantMap& user, const QString& accessToken);
    void QQloginWithUserInfo(const QVariantMap& user, const QString& accessToken);

    // The gesture screen's answer after a five-errors sign-in: -1 a passcode was set, -2 the
    // user asks to sign in again; other codes are ignored.
    void gestureScreenFinished(int code);

    void touchesBegan(QPoint pos) override;
    void leftNavItemClick() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    enum class Platform { SinaWeibo, QQ };

    QLineEdit* field(int tag) const;
    // A sign-in, by account or platform, is on its way: taps meanwhile send nothing more.
    bool signingIn() const;
    void platformUserArrived(Platform platform, SocialState state, const QVariantMap& user,
                             const QString& accessToken);
    void sendPlatformSignIn(Platform platform, const QVariantMap& fields);
    void platformSignInReplied(Platform platform, const QVariant& reply);
    void memberSignInReplied(const QString& jobNumber, const QString& password,
                             const QVariant& reply);
    // After a five-errors sign-in: the gesture screen asks for a new passcode.
    void presentGestureScreen();
    void presentHomeStack();

    bool m_isErrorFive = false;
    QXNetworkItem::Ptr m_netWorkItem;
};
