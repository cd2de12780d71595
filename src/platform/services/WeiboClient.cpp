/*
 * Client for Weibo authorisation and profile lookups, with all state held in one shared State.
 * registerApp must be called first, since the authorisation calls return early without an app key.
 * sendAuthorizeRequest builds the authorisation address from Config and opens it in the system
 * browser. handleOpenURL recognises the address the answer comes back on, merges its query and
 * fragment fields, and gives the delegate a WeiboAuthorizeResponse. requestForUserProfile posts a
 * form through a FormClient created on first use and turns the JSON reply into a WeiboUser.
 */
#include "platform/services/WeiboClient.h"

#include "platform/services/Config.h"
#include "platform/services/FormClient.h"
#include "platform/services/Log.h"
#include "platform/services/SystemBrowser.h"

#include <QUrlQuery>

namespace {
// Shared by every static method of WeiboClient. The client is made the first time a profile is
// requested.
struct State {
    QString appKey;
    bool debug = false;
    FormClient* client = nullptr;
};

// A function-local static, created on first use.
State& state() {
    static State s;
    return s;
}

// Same address, ignoring the query and fragment that carry the answer.
bool sameEndpoint(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80) &&
           a.path() == b.path();
}

bool isResponseUrl(const QUrl& url) {
    const QString key = state().appKey;
    if (url.scheme().compare(QStringLiteral("wb") + key, Qt::CaseInsensitive) == 0)
        return url.host().compare(QLatin1String("response"), Qt::CaseInsensitive) == 0;
    const QUrl redirect(Config::instance().string(QStringLiteral("sinaweibo/redirectUri")));
    // An unset or host-less redirect address matches nothing.
    return redirect.isValid() && !redirect.host().isEmpty() && sameEndpoint(url, redirect);
}

QString text(const QVariantMap& map, const char* key) {
    // A missing or null field gives an empty string.
    const QVariant v = map.value(QLatin1String(key));
    return v.isNull() ? QString() : v.toString();
}
} // namespace

bool WeiboClient::registerApp(const QString& appKey) {
    // An empty key is refused and the key registered earlier stays.
    if (appKey.isEmpty())
        return false;
    state().appKey = appKey;
    if (state().debug)
        qCDebug(lcDiag, "WeiboClient: registered application %s",
                qPrintable(Log::maskedText(appKey)));
    return true;
}

QString WeiboClient::appKey() {
    return state().appKey;
}

void WeiboClient::enableDebugMode(bool enabled) {
    state().debug = enabled;
}

QUrl WeiboClient::sendAuthorizeRequest(const QString& requestState) {
    if (state().appKey.isEmpty())
        return {};
    const Config& config = Config::instance();
    QUrl address(config.string(QStringLiteral("sinaweibo/authorizeUrl")));
    QUrlQuery query;
    // Each value is percent-encoded on its own before it is added, so reserved characters in the
    // redirect address or in the state stay inside their own item.
    const auto add = [&query](const QString& key, const QString& value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("client_id"), state().appKey);
    add(QStringLiteral("redirect_uri"), config.string(QStringLiteral("sinaweibo/redirectUri")));
    add(QStringLiteral("response_type"), QStringLiteral("token"));
    add(QStringLiteral("state"), requestState);
    address.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    // What open returns is not checked. The address is returned whether or not a browser took it.
    SystemBrowser::open(address);
    return address;
}

bool WeiboClient::handleOpenURL(const QUrl& url, WeiboClientDelegate* delegate) {
    if (state().appKey.isEmpty() || !url.isValid() || !isResponseUrl(url))
        return false;
    QVariantMap fields;
    // The query is read first and the fragment second. For a key present in both, the fragment's
    // value replaces the query's in the map.
    for (const QUrlQuery& q : {QUrlQuery(url.query()), QUrlQuery(url.fragment())})
        for (const auto& item : q.queryItems(QUrl::FullyDecoded))
            fields.insert(item.first, item.second);

    WeiboAuthorizeResponse response;
    response.userID = fields.value(QStringLiteral("uid")).toString();
    response.accessToken = fields.value(QStringLiteral("access_token")).toString();
    bool ok = false;
    // For example, "expires_in=7200" gives now plus two hours in UTC. A value that is not a number
    // leaves the date invalid.
    const qint64 expiresIn = fields.value(QStringLiteral("expires_in")).toLongLong(&ok);
    if (ok)
        response.expirationDate = QDateTime::currentDateTimeUtc().addSecs(expiresIn);
    // An "error" field means UserCancel even when tokens are present. uid and access_token
    // together mean Success. Anything else keeps the AuthDeny default.
    if (fields.contains(QStringLiteral("error")))
        response.statusCode = WeiboAuthorizeResponse::UserCancel;
    else if (!response.userID.isEmpty() && !response.accessToken.isEmpty())
        response.statusCode = WeiboAuthorizeResponse::Success;
    response.state = fields.value(QStringLiteral("state")).toString();
    // State and tokens are removed only after they have been read, so userInfo holds the remaining
    // fields without the tokens.
    fields.remove(QStringLiteral("state"));
    fields.remove(QStringLiteral("access_token"));
    fields.remove(QStringLiteral("refresh_token"));
    response.userInfo = fields;
    if (state().debug)
        qCDebug(lcDiag, "WeiboClient: authorisation response, status %d, user %s",
                response.statusCode, qPrintable(response.userID));
    // A null delegate still gets true, because the URL was recognised as a response.
    if (delegate)
        delegate->didReceiveWeiboResponse(response);
    return true;
}

void WeiboClient::requestForUserProfile(const QString& userID, const QString& accessToken,
                                        QObject* context, ProfileCompletion done) {
    // Created once and reused for every later profile request.
    if (!state().client)
        state().client = new FormClient;
    const QUrl address(Config::instance().string(QStringLiteral("sinaweibo/profileUrl")));
    state().client->post(
        address, {{"uid", userID}, {"access_token", accessToken}}, FormClient::Json, context,
        [done = std::move(done)](const FormReply& reply) {
            // With no completion there is no one to report to, so the reply is ignored.
            if (!done)
                return;
            WeiboUser user;
            const QVariantMap map = reply.json.toMap();
            // A transport failure passes on the reply's own error text. A successful reply whose
            // JSON is not a non-empty object gets a fixed message.
            if (!reply.ok || map.isEmpty()) {
                done(user, reply.ok ? QStringLiteral("The profile reply is not an object.")
                                    : reply.error);
                return;
            }
            if (map.contains(QStringLiteral("error_code"))) {
                // For example, {"error_code": 5, "error": "x"} completes with "Weibo error 5: x"
                // and an empty user.
                done(user, QStringLiteral("Weibo error %1: %2")
                               .arg(text(map, "error_code"), text(map, "error")));
                return;
            }
            // raw keeps every field of the reply, including ones not copied into named members.
            user.raw = map;
            user.name = text(map, "name");
            user.gender = text(map, "gender");
            user.location = text(map, "location");
            user.profileImageUrl = text(map, "profile_image_url");
            done(user, {});
        });
}
