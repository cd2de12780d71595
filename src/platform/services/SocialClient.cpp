/*
 * A single SocialClient, never deleted, keeps the registered platforms, their settings and the
 * provider that does the work. Share and user-info requests first check registration locally, then
 * pass the platform's settings to the provider. Every callback goes through onMain, which posts it
 * to the main thread with the client as context. The share sheet filters the requested platforms,
 * maps the chosen index back to a platform and reports Begin before calling share. Until
 * setProvider installs another provider, UnavailableSocialProvider fails every request.
 */
#include "platform/services/SocialClient.h"

#include "platform/services/Config.h"
#include "platform/services/Dispatch.h"
#include "platform/views/ActionSheet.h"

namespace {
// Brings a provider's answers to the main thread, after the current call has returned.
template <typename Fn> auto onMain(QObject* context, Fn done) {
    // Shared, so every copy of the returned wrapper calls one stored callback. A null callback is
    // checked at delivery and skipped.
    auto target = std::make_shared<Fn>(std::move(done));
    // The arguments are copied into the posted lambda, so the posted call holds no reference to
    // the caller's temporaries.
    return [context, target](auto... args) {
        Dispatch::main(context, [target, args...] {
            if (*target)
                (*target)(args...);
        });
    };
}
} // namespace

SocialClient& SocialClient::sharedInstance() {
    static SocialClient* client = new SocialClient;
    return *client;
}

// Starts with the unavailable provider so m_provider is never null; provider() dereferences it
// unchecked.
SocialClient::SocialClient() : m_provider(std::make_unique<UnavailableSocialProvider>()) {}

QString SocialClient::platformName(SocialPlatform platform) {
    switch (platform) {
    case SocialPlatform::SinaWeibo:
        return QStringLiteral("新浪微博");
    case SocialPlatform::WeChat:
        return QStringLiteral("微信");
    case SocialPlatform::QQ:
        return QStringLiteral("QQ");
    }
    // Reached only for a value outside the enum, such as a cast integer; the name is then empty.
    return {};
}

QVariantMap SocialClient::settingsFromConfig(SocialPlatform platform) {
    const Config& c = Config::instance();
    switch (platform) {
    case SocialPlatform::SinaWeibo:
        return {{"appKey", c.string("sinaweibo/appKey")},
                {"appSecret", c.string("sinaweibo/appSecret")},
                {"redirectUri", c.string("sinaweibo/redirectUri")}};
    case SocialPlatform::WeChat:
        return {{"appId", c.string("wechat/appId")}, {"appSecret", c.string("wechat/appSecret")}};
    case SocialPlatform::QQ:
        return {{"appId", c.string("qq/appId")}, {"appKey", c.string("qq/appKey")}};
    }
    return {};
}

void SocialClient::registerApp(const QString& appKey, const QList<SocialPlatform>& platforms) {
    m_appKey = appKey;
    m_platforms = platforms;
}

void SocialClient::configurePlatform(SocialPlatform platform, const QVariantMap& settings) {
    // Replaces any earlier settings for the platform, keyed by the enum's number (1, 997 or 998).
    m_settings.insert(int(platform), settings);
}

QVariantMap SocialClient::platformSettings(SocialPlatform platform) const {
    return m_settings.value(int(platform));
}

bool SocialClient::isRegistered(SocialPlatform platform) const {
    return m_platforms.contains(platform);
}

void SocialClient::showShareSheet(const ShareContent& content,
                                  const QList<SocialPlatform>& platforms, ShareCallback done,
                                  QWidget* host) {
    QList<SocialPlatform> offered;
    // An empty list means every registered platform; unregistered and repeated entries are
    // dropped. For example, [QQ, WeChat, QQ] with only QQ registered offers just QQ.
    for (SocialPlatform p : platforms.isEmpty() ? m_platforms : platforms)
        if (isRegistered(p) && !offered.contains(p))
            offered << p;
    QStringList names;
    for (SocialPlatform p : offered)
        names << platformName(p);
    // Wrapped here and again inside share, so an outcome reaches done after two posts to the main
    // thread.
    auto report = onMain(this, std::move(done));
    ActionSheet::showSheet(
        QStringLiteral("分享到"), names,
        [this, offered, content, report](int index) {
            // Any index outside the offered list is treated as the cancel button.
            if (index < 0 || index >= offered.size()) {
                report(SocialState::Cancel, QString());
                return;
            }
            // Begin is reported by itself, before the outcome.
            report(SocialState::Begin, QString());
            share(offered.at(index), content,
                  [report](SocialState s, const QString& e) { report(s, e); });
        },
        QStringLiteral("取消"), host);
}

void SocialClient::share(SocialPlatform platform, const ShareContent& content, ShareCallback done) {
    auto report = onMain(this, std::move(done));
    if (!isRegistered(platform)) {
        report(SocialState::Fail, UnavailableSocialProvider::errorText());
        return;
    }
    m_provider->share(platform, content, platformSettings(platform),
                      [report](SocialState s, const QString& e) { report(s, e); });
}

void SocialClient::getUserInfo(SocialPlatform platform, UserCallback done) {
    auto report = onMain(this, std::move(done));
    // WeChat is refused here, before any provider is asked.
    if (!isRegistered(platform) || platform == SocialPlatform::WeChat) {
        report(SocialState::Fail, QVariantMap(), QString(), UnavailableSocialProvider::errorText());
        return;
    }
    m_provider->getUserInfo(platform, platformSettings(platform),
                            [report](SocialState s, const QVariantMap& user, const QString& token,
                                     const QString& e) { report(s, user, token, e); });
}

void SocialClient::cancelAuthorisation(SocialPlatform platform) {
    m_provider->cancelAuthorisation(platform);
}

void SocialClient::cancelAllAuthorisations() {
    // Every platform, registered or not, is passed to the provider.
    for (SocialPlatform platform :
         {SocialPlatform::SinaWeibo, SocialPlatform::WeChat, SocialPlatform::QQ})
        m_provider->cancelAuthorisation(platform);
}

void SocialClient::setProvider(std::unique_ptr<SocialProvider> provider) {
    m_provider = provider ? std::move(provider) : std::make_unique<UnavailableSocialProvider>();
}
