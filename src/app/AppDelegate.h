#pragma once

#include "platform/services/PushService.h"
#include "platform/services/WeiboClient.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QVariantMap>
#include <memory>

class FormClient;
struct FormReply;
class LaunchViewController;
class ProgressBar;
class QLabel;
class Window;

// Carries the application from start to its first screen: registers the platform services and
// push, builds the window, shows the launch screen while asking the server for a launch image,
// then hands over to the guide (first run) or the home screen. Receives the device token and the
// pushes. One per process; reached through appDelegate().
class AppDelegate : public QObject, public WeiboClientDelegate {
    Q_OBJECT
public:
    // Interface orientation masks.
    static constexpr int kOrientationPortrait = 2;
    static constexpr int kOrientationLandscapeLeft = 16;
    static constexpr int kLaunchDelayMs = 3000;
    static constexpr int kLaunchImageTimeoutMs = 1000;

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The running application's delegate, or nullptr.
    static AppDelegate* appDelegate();

    // The start-up sequence; the options are not read. Returns true.
    bool didFinishLaunchingWithOptions(const QVariantMap& options = {});
    // Makes a new stack rooted at the guide (first run) or the home screen the window's root.
    void launch();

    void didRegisterUserNotificationSettings(PushService::Types types);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token);
    void didFailToRegisterForRemoteNotificationsWithError(const QString& error);
    void didReceiveRemoteNotification(const QVariantMap& payload);
    int supportedInterfaceOrientationsForWindow() const;

    // Sign-in returning from Sina Weibo (AppDelegateThirdParty.cpp). Only a response carrying
    // the state of the authorisation started here signs in; every other URL is ignored.
    bool handleOpenURL(const QUrl& url);
    bool openURL(const QUrl& url, const QString& sourceApplication, const QVariant& annotation);
    // Starts a Sina Weibo authorisation and returns the state value it carries.
    QString authorizeWithWeibo();
    void didReceiveWeiboResponse(const WeiboAuthorizeResponse& response) override;

    Window* window() const { return m_window.get(); }
    // Hidden, in no view; the offline download places and shows them.
    ProgressBar* progressView() const { return m_progressView.get(); }
    QLabel* prectLabel() const { return m_prectLabel.get(); }
    bool allowRotation() const { return m_allowRotation; }
    void setAllowRotation(bool allow) { m_allowRotation = allow; }
    QPixmap launchImage() const { return m_launchImage; }

    // Test-only: the wait between a launch image shown and the launch step.
    void setLaunchDelayForTesting(int ms) { m_launchDelayMs = ms; }
    // Test-only: the longest wait for the launch-image reply.
    void setLaunchReplyWaitForTesting(int ms) { m_launchReplyWaitMs = ms; }

private:
    void registerServices();
    void registerForPush();
    void buildWindow();
    void requestLaunchImage();
    void launchImageReplied(const FormReply& reply);
    void weiboProfileArrived(const QString& userID, const QString& accessToken,
                             const WeiboUser& user);
    void platformSignInReplied(const QVariant& reply);

    std::unique_ptr<Window> m_window;
    std::unique_ptr<ProgressBar> m_progressView;
    std::unique_ptr<QLabel> m_prectLabel;
    bool m_allowRotation = false;
    QPointer<LaunchViewController> m_launchVC;
    QPixmap m_launchImage;
    FormClient* m_formClient = nullptr;
    int m_launchDelayMs = kLaunchDelayMs;
    // The launch screen's own time bounds the wait for its reply too.
    int m_launchReplyWaitMs = kLaunchDelayMs;
    QString m_weiboState; // the state of the authorisation waiting for its response
};
