#pragma once

#include "platform/services/SocialClient.h"
#include "platform/services/SocialProvider.h"

#include <QList>
#include <memory>

// A sharing provider for tests: records every call and answers what the test set.
// Install with install(); keep the raw pointer to read it.
class ScriptedSocialProvider : public SocialProvider {
public:
    // Makes a new one the shared client's provider (the client owns it) and returns it.
    static ScriptedSocialProvider* install() {
        auto provider = std::make_unique<ScriptedSocialProvider>();
        ScriptedSocialProvider* raw = provider.get();
        SocialClient::sharedInstance().setProvider(std::move(provider));
        return raw;
    }
    // The same, after registering the app for platforms under appKey as the application does.
    static ScriptedSocialProvider* install(const QString& appKey,
                                           const QList<SocialPlatform>& platforms) {
        SocialClient::sharedInstance().registerApp(appKey, platforms);
        return install();
    }
    // Gives the shared client its default provider back.
    static void uninstall() { SocialClient::sharedInstance().setProvider(nullptr); }

    struct ShareCall {
        SocialPlatform platform;
        ShareContent content;
        QVariantMap settings;
    };

    // Answers to give.
    SocialState shareState = SocialState::Success;
    QString shareError;
    SocialState userState = SocialState::Success;
    QVariantMap user; // {"uid": ..., "rawData": {...}}
    QString accessToken;
    QString userError;

    // What was asked.
    QList<ShareCall> shares;
    QList<SocialPlatform> userRequests;
    QList<SocialPlatform> cancelled;

    void share(SocialPlatform platform, const ShareContent& content, const QVariantMap& settings,
               ShareCallback done) override {
        shares.append({platform, content, settings});
        done(shareState, shareError);
    }
    void getUserInfo(SocialPlatform platform, const QVariantMap&, UserCallback done) override {
        userRequests << platform;
        done(userState, user, accessToken, userError);
    }
    void cancelAuthorisation(SocialPlatform platform) override { cancelled << platform; }
};
