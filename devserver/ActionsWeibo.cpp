// Sina Weibo's user profile, for the sign-in that returns through the application: the profile
// request ("sinaweibo/profileUrl") is answered here for the sample platform users, and only with
// the access token the platform gave that user (see ActionsAccount.cpp).
//
// Sample profiles (uid: name, gender, location):
//   2710000001: 岚峰车迷, m, "北京 海淀区"      2710000002: 路上的风, f, "上海"
#include "devserver/Action.h"
#include "devserver/SamplePictures.h"

bool setupWeiboActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS weibo_profile (uid TEXT PRIMARY KEY, name TEXT, gender TEXT,
            location TEXT, picture TEXT);
    )"))
        return false;
    if (!SamplePictures::draw(c.filesDir, QStringLiteral("/upload/weibo/2710000001.png"), {50, 50},
                              71))
        return false;
    if (!c.db.isEmpty("weibo_profile"))
        return true;
    return c.db.insertRows(
        "weibo_profile", {"uid", "name", "gender", "location", "picture"},
        {{"2710000001", "岚峰车迷", "m", "北京 海淀区", "/upload/weibo/2710000001.png"},
         {"2710000002", "路上的风", "f", "上海", ""}});
}

void registerWeiboActions(ActionRegistry& r) {
    r.addPath("/weibo/users/show.json", [](const ActionRequest& req, ServerContext& c) {
        const auto rows =
            c.db.query("SELECT p.* FROM weibo_profile p JOIN platform_user u ON u.uid = p.uid "
                       "WHERE u.platform = 'sinaweibo' AND p.uid = ? AND u.accessToken = ?",
                       {req.field("uid"), req.field("access_token")});
        if (rows.empty())
            return ActionReply(
                QJsonObject{{"error", "invalid_access_token"}, {"error_code", 21332}});
        const auto& p = rows.front();
        const QString picture = p.value("picture").toString();
        return ActionReply(
            QJsonObject{{"id", p.value("uid").toLongLong()},
                        {"idstr", p.value("uid").toString()},
                        {"name", p.value("name").toString()},
                        {"gender", p.value("gender").toString()},
                        {"location", p.value("location").toString()},
                        {"profile_image_url", picture.isEmpty() ? QString() : c.base + picture}});
    });
}
