/*
 * Turns sign-in results into settings-store and secure-store entries. The converters build a
 * PlatformUser from a raw Sina Weibo or QQ record, storePlatformUser writes that user and returns
 * the map to send, and storeMember or storePlatformMember write a member's reply. Every plain
 * entry goes through put, so a null value deletes its key instead of storing an empty one, and
 * each writer ends with synchronize.
 */
#include "core/store/MemberKeys.h"

#include "core/net/Reply.h"
#include "core/store/SettingsKeys.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"

#include <QStringList>

namespace {
// Null, not empty, is what removes: an empty string is stored as an empty entry.
void put(const QString& key, const QString& value) {
    if (value.isNull())
        UserDefaults::standard().remove(key);
    else
        UserDefaults::standard().set(key, value);
}

// Used only for the outgoing map, where a null value leaves the key out entirely.
void putField(QVariantMap& fields, const QString& key, const QString& value) {
    if (!value.isNull())
        fields.insert(key, value);
}

const QString kCountry = QStringLiteral("中国");
} // namespace

namespace MemberKeys {
QString weiboGender(const QString& gender) {
    if (gender == QLatin1String("m"))
        return QStringLiteral("男");
    if (gender == QLatin1String("f"))
        return QStringLiteral("女");
    return gender;
}

QPair<QString, QString> weiboLocation(const QString& location) {
    // The text is split on single spaces: "A B" gives (A, B). "A", "A B C", an empty text or two
    // spaces between the words all give other than two parts and fall back.
    const QStringList parts = location.split(QLatin1Char(' '));
    if (parts.size() == 2)
        return {parts.at(0), parts.at(1)};
    return {QStringLiteral("其他"), QStringLiteral("其他")};
}

PlatformUser sinaWeiboUser(const QString& uid, const QVariantMap& rawData) {
    const auto [province, city] = weiboLocation(Reply::text(rawData, QStringLiteral("location")));
    PlatformUser user;
    user.uid = uid;
    user.nickname = Reply::text(rawData, QStringLiteral("name"));
    user.gender = weiboGender(Reply::text(rawData, QStringLiteral("gender")));
    user.figureURL = Reply::text(rawData, QStringLiteral("profile_image_url"));
    user.province = province;
    user.city = city;
    return user;
}

PlatformUser qqUser(const QString& uid, const QVariantMap& rawData) {
    PlatformUser user;
    user.uid = uid;
    user.nickname = Reply::text(rawData, QStringLiteral("nickname"));
    // QQ's gender and location are taken as sent; only the Weibo record is converted.
    user.gender = Reply::text(rawData, QStringLiteral("gender"));
    user.figureURL = Reply::text(rawData, QStringLiteral("figureurl_qq_1"));
    user.province = Reply::text(rawData, QStringLiteral("province"));
    user.city = Reply::text(rawData, QStringLiteral("city"));
    return user;
}

bool storeMember(const QString& jobNumber, const QString& password, const QVariantMap& data) {
    put(Keys::JobNumber, jobNumber);
    // The result reflects only this secure-store write; the settings writes before and after it
    // happen either way.
    const bool kept = SecureStore().set(QStringLiteral("password"), password);
    // Each name serves both as the settings key and as the reply field read.
    for (const QString& key : {Keys::MemberLevel, Keys::Name, Keys::Nickname, Keys::Id})
        put(key, Reply::text(data, key));
    UserDefaults::standard().synchronize();
    return kept;
}

QVariantMap storePlatformUser(const PlatformUser& user, const QString& accessToken) {
    put(Keys::TPuserID, user.uid);
    SecureStore secure;
    // An empty token, not only a null one, deletes the stored token.
    if (accessToken.isEmpty())
        secure.remove(QStringLiteral("TPaccessToken"));
    else
        secure.set(QStringLiteral("TPaccessToken"), accessToken);
    put(Keys::TPnickname, user.nickname);
    put(Keys::TPgender, user.gender);
    put(Keys::TPfigureURL, user.figureURL);
    put(Keys::TPprovince, user.province);
    put(Keys::TPcity, user.city);
    put(Keys::Country, kCountry);
    UserDefaults::standard().synchronize();

    QVariantMap fields;
    // Read back after synchronize, so the map carries the uid as the store now holds it.
    putField(fields, QStringLiteral("uid"), UserDefaults::standard().string(Keys::TPuserID));
    putField(fields, QStringLiteral("nickname"), user.nickname);
    putField(fields, QStringLiteral("gender"), user.gender);
    putField(fields, QStringLiteral("figureURL"), user.figureURL);
    putField(fields, QStringLiteral("country"), kCountry);
    putField(fields, QStringLiteral("province"), user.province);
    putField(fields, QStringLiteral("city"), user.city);
    // The server accepts the platform's user id only together with the token the platform
    // gave that user.
    if (!accessToken.isEmpty())
        fields.insert(QStringLiteral("accessToken"), accessToken);
    return fields;
}

bool storePlatformMember(const QVariantMap& data) {
    // An empty uid stops before any write. Otherwise uid is stored as the job number, the key
    // isSignedIn tests.
    if (Reply::text(data, QStringLiteral("uid")).isEmpty())
        return false;
    put(Keys::MemberLevel, Reply::text(data, QStringLiteral("memberLevel")));
    put(Keys::JobNumber, Reply::text(data, QStringLiteral("uid")));
    for (const QString& key : {Keys::Id, Keys::FigureURL, Keys::Gender, Keys::Nickname})
        put(key, Reply::text(data, key));
    UserDefaults::standard().synchronize();
    return true;
}

void removeMember() {
    UserDefaults& defaults = UserDefaults::standard();
    // The level is set to "0" and kept rather than removed; the TP entries and country are not
    // touched here.
    defaults.set(QStringLiteral("memberLevel"), QStringLiteral("0"));
    defaults.synchronize();
    for (const char* key : {"nickname", "id", "jobNumber", "phone", "gender", "figureURL", "name"})
        defaults.remove(QLatin1String(key));
    defaults.synchronize();
    SecureStore secure;
    secure.remove(QStringLiteral("password"));
    secure.remove(QStringLiteral("TPaccessToken"));
}
} // namespace MemberKeys
