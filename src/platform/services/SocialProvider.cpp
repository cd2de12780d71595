/*
 * The fallback provider answers every share and user-info request at once, on the calling thread,
 * with Fail and one fixed message. A null callback is simply not called.
 */
#include "platform/services/SocialProvider.h"

QString UnavailableSocialProvider::errorText() {
    return QStringLiteral("此平台暂不可用");
}

void UnavailableSocialProvider::share(SocialPlatform, const ShareContent&, const QVariantMap&,
                                      ShareCallback done) {
    if (done)
        done(SocialState::Fail, errorText());
}

void UnavailableSocialProvider::getUserInfo(SocialPlatform, const QVariantMap&, UserCallback done) {
    if (done)
        done(SocialState::Fail, {}, {}, errorText());
}
