#pragma once

#include "platform/services/SocialProvider.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <memory>

class QWidget;

// The sharing and platform sign-in client: platforms are registered at start-up with their
// keys, the share sheet offers them over the window, and a provider does the work. Every
// callback runs on the main thread, after the call has returned.
class SocialClient : public QObject {
    Q_OBJECT
public:
    using ShareCallback = SocialProvider::ShareCallback;
    using UserCallback = SocialProvider::UserCallback;

    static SocialClient& sharedInstance();

    // The name the share sheet shows ("新浪微博", "微信", "QQ").
    static QString platformName(SocialPlatform platform);
    // The platform's keys from the configuration groups "sinaweibo", "wechat" and "qq".
    static QVariantMap settingsFromConfig(SocialPlatform platform);

    void registerApp(const QString& appKey, const QList<SocialPlatform>& platforms);
    void configurePlatform(SocialPlatform platform, const QVariantMap& settings);
    QString appKey() const { return m_appKey; }
    QList<SocialPlatform> registeredPlatforms() const { return m_platforms; }
    QVariantMap platformSettings(SocialPlatform platform) const;

    // Shows the sheet over host (Window::current() when null) offering platforms (every
    // registered one when empty) and a cancel button. The choice reports Begin, then Success
    // or Fail; the cancel button reports Cancel.
    void showShareSheet(const ShareContent& content, const QList<SocialPlatform>& platforms,
                        ShareCallback done, QWidget* host = nullptr);
    // Shares to one platform without the sheet.
    void share(SocialPlatform platform, const ShareContent& content, ShareCallback done);
    // The signed-in user of Sina Weibo or QQ; other platforms fail.
    void getUserInfo(SocialPlatform platform, UserCallback done);
    void cancelAuthorisation(SocialPlatform platform);
    // Forgets the stored authorisations of every platform (at sign-out).
    void cancelAllAuthorisations();

    // Null restores the default provider. For tests and builds with the platforms' libraries.
    void setProvider(std::unique_ptr<SocialProvider> provider);
    SocialProvider& provider() { return *m_provider; }

private:
    SocialClient();
    bool isRegistered(SocialPlatform platform) const;

    QString m_appKey;
    QList<SocialPlatform> m_platforms;
    QHash<int, QVariantMap> m_settings;
    std::unique_ptr<SocialProvider> m_provider;
};
