#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// An authorisation response handed back through an opened URL.
struct WeiboAuthorizeResponse {
    enum StatusCode { Success = 0, UserCancel = -1, AuthDeny = -3 };
    int statusCode = AuthDeny;
    QString userID;
    QString accessToken;
    QDateTime expirationDate; // invalid when the response names none
    QString state;            // the state value the authorisation request carried, if any
    // The response's other fields; the tokens are left out so that it can be logged.
    QVariantMap userInfo;
};

// The user profile that the profile request brings.
struct WeiboUser {
    QString name;
    QString gender; // "m", "f" or "n"
    QString location;
    QString profileImageUrl;
    QVariantMap raw;
};

class WeiboClientDelegate {
public:
    virtual ~WeiboClientDelegate() = default;
    virtual void didReceiveWeiboResponse(const WeiboAuthorizeResponse& response) = 0;
};

// The Sina Weibo client library. An authorisation comes back as a URL opened by the
// application: "wb<appKey>://response?..." or the configured "sinaweibo/redirectUri", with
// "uid" and "access_token" (or "error") in its query or fragment.
class WeiboClient {
public:
    static bool registerApp(const QString& appKey);
    static QString appKey();
    static void enableDebugMode(bool enabled);

    // Sends an authorisation request carrying state: opens the configured
    // "sinaweibo/authorizeUrl" with the application key, the redirect address and the state.
    // Returns the address opened (empty before registerApp).
    static QUrl sendAuthorizeRequest(const QString& state);

    // Hands an authorisation response to the delegate and returns true when the URL is one;
    // returns false for any other URL (and before registerApp).
    static bool handleOpenURL(const QUrl& url, WeiboClientDelegate* delegate);

    using ProfileCompletion = std::function<void(const WeiboUser& user, const QString& error)>;
    // Asks the configured "sinaweibo/profileUrl" for the user's profile: a form POST with
    // "uid" and "access_token". Completes on the main thread unless context is gone.
    static void requestForUserProfile(const QString& userID, const QString& accessToken,
                                      QObject* context, ProfileCompletion done);
};
