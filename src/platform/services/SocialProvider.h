#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// The platforms of the sharing client, numbered as the client numbers them.
enum class SocialPlatform { SinaWeibo = 1, WeChat = 997, QQ = 998 };

enum class SocialState { Begin, Success, Fail, Cancel };

// What a share sends. image is a file path or a web address.
struct ShareContent {
    QString text;
    QString image;
    QString url;
    QString title;
};

// Does the work behind SocialClient: the platform's own library in a real build. Callbacks may
// come from any thread; SocialClient brings them to the main thread.
class SocialProvider {
public:
    using ShareCallback = std::function<void(SocialState state, const QString& error)>;
    // user: {"uid": the platform's user id, "rawData": the platform's own user record}.
    using UserCallback = std::function<void(SocialState state, const QVariantMap& user,
                                            const QString& accessToken, const QString& error)>;

    virtual ~SocialProvider() = default;
    // settings: the platform's configured keys (SocialClient::settingsFromConfig).
    virtual void share(SocialPlatform platform, const ShareContent& content,
                       const QVariantMap& settings, ShareCallback done) = 0;
    virtual void getUserInfo(SocialPlatform platform, const QVariantMap& settings,
                             UserCallback done) = 0;
    virtual void cancelAuthorisation(SocialPlatform platform) = 0;
};

// The platforms' libraries do not exist on this system: every platform reports that it is
// not available.
class UnavailableSocialProvider : public SocialProvider {
public:
    static QString errorText();

    void share(SocialPlatform platform, const ShareContent& content, const QVariantMap& settings,
               ShareCallback done) override;
    void getUserInfo(SocialPlatform platform, const QVariantMap& settings,
                     UserCallback done) override;
    void cancelAuthorisation(SocialPlatform) override {}
};
