#pragma once

#include <QPair>
#include <QString>
#include <QVariantMap>

// The keys a sign-in writes: the member sign-in, the platform (Sina Weibo, QQ) sign-in of the
// sign-in screen and the one that returns through the application. Settings hold the plain
// keys; the ID-card characters and the platform's access token go to the secure store only.
// A value that is missing (null) removes its key.
namespace MemberKeys {
// The platform's user as the platform sign-in sends it; a null field is left out.
struct PlatformUser {
    QString uid;
    QString nickname;
    QString gender;
    QString figureURL;
    QString province;
    QString city;
};

// Sina Weibo's gender: "m" -> "男", "f" -> "女", anything else unchanged.
QString weiboGender(const QString& gender);
// Sina Weibo's location "province city": anything but exactly two blank-separated parts gives
// "其他" for both.
QPair<QString, QString> weiboLocation(const QString& location);
// The user from a Sina Weibo or QQ raw user record (the platforms' own keys).
PlatformUser sinaWeiboUser(const QString& uid, const QVariantMap& rawData);
PlatformUser qqUser(const QString& uid, const QVariantMap& rawData);

// A successful member sign-in: "jobNumber" and the ID-card characters as sent, then
// "memberLevel", "name", "nickname" and "id" of the reply's data. False when the secure store
// could not keep the ID-card characters (the rest is stored all the same).
bool storeMember(const QString& jobNumber, const QString& password, const QVariantMap& data);

// Before a platform sign-in: "TPuserID", "TPnickname", "TPgender", "TPfigureURL",
// "TPprovince", "TPcity", "country" ("中国") and the access token ("TPaccessToken", secure
// store). Returns the sign-in's fields, "uid" read back from the store and the token as
// "accessToken".
QVariantMap storePlatformUser(const PlatformUser& user, const QString& accessToken);

// A platform sign-in reply with state 0: "memberLevel", "jobNumber" (from "uid"), "id",
// "figureURL", "gender" and "nickname" of its data. Data without a "uid" is no member: nothing
// is stored and the result is false.
bool storePlatformMember(const QVariantMap& data);

// Sign-out: "memberLevel" becomes "0"; "nickname", "id", "jobNumber", "phone", "gender",
// "figureURL" and "name" go, and so do the ID-card characters and the platform's access token
// in the secure store. Everything else stays.
void removeMember();
} // namespace MemberKeys
