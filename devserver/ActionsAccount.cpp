// Sign-in: members by job number or dealer account with the last four ID-card characters, and
// the Sina Weibo / QQ platform sign-in, which must bring the platform's access token.
//
// Sample members (account / last four ID-card characters):
//   jz1001 / 123X   staff, 陈立明            jz1002 / 4567   staff, 王海燕
//   dealer01 / 5678 dealer, 李建国           dealer02 / 0021 dealer, 赵晓琳
// Sample platform users (uid / accessToken), signed in as the member named by "uid" in the reply:
//   Sina Weibo  2710000001 / 2.00sinaWeiboTokenForLanfeng01   -> wb2710000001
//   Sina Weibo  2710000002 / 2.00sinaWeiboTokenForLanfeng02   -> wb2710000002
//   QQ          A1B2C3D4E5F60718293A4B5C6D7E8F90 / QQTOKEN0000000000000000000000001 -> qqA1B2C3D4
#include "devserver/Action.h"
#include "devserver/Envelope.h"
#include "devserver/SamplePictures.h"

namespace {

QJsonObject platformFail(const QString& msg) {
    return QJsonObject{{"state", "1"}, {"msg", msg}};
}

QJsonObject memberData(const Database::Row& m, const QString& base) {
    // "{base}" in a stored address stands for the server base, whose port changes between runs.
    const QString photo = m.value("photo").toString().replace("{base}", base);
    return QJsonObject{{"id", m.value("id").toString()},
                       {"jobNumber", m.value("jobNumber").toString()},
                       {"name", m.value("name").toString()},
                       {"nickname", m.value("nickname").toString()},
                       {"memberLevel", m.value("memberLevel").toString()},
                       {"gender", m.value("gender").toString()},
                       // Staff avatars are paths under the server base, the others full addresses.
                       {"photo", photo},
                       {"figureURL", photo.startsWith('/') ? base + photo : photo}};
}

} // namespace

bool setupAccountActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS member (id INTEGER PRIMARY KEY, jobNumber TEXT UNIQUE,
            idCard TEXT, name TEXT, nickname TEXT, memberLevel TEXT, gender TEXT, photo TEXT,
            province TEXT, city TEXT, country TEXT);
        CREATE TABLE IF NOT EXISTS platform_user (uid TEXT PRIMARY KEY, platform TEXT,
            accessToken TEXT, memberId INTEGER);
    )"))
        return false;
    for (int k = 1; k <= 4; ++k)
        if (!SamplePictures::draw(c.filesDir, QStringLiteral("/upload/avatar/member%1.png").arg(k),
                                  {100, 100}, 40 + k))
            return false;
    if (!c.db.isEmpty("member"))
        return true;

    if (!c.db.insertRows(
            "member", {"jobNumber", "idCard", "name", "nickname", "memberLevel", "gender", "photo"},
            {{"jz1001", "123X", "陈立明", "立明", "2", "男", "/upload/avatar/member1.png"},
             {"jz1002", "4567", "王海燕", "海燕", "2", "女", "/upload/avatar/member2.png"},
             {"dealer01", "5678", "李建国", "华东经销商", "1", "男",
              "{base}/upload/avatar/member3.png"},
             {"dealer02", "0021", "赵晓琳", "华南经销商", "1", "女", ""},
             {"wb2710000001", "", "微博用户一", "岚峰车迷", "1", "男", ""},
             {"wb2710000002", "", "微博用户二", "路上的风", "1", "女", ""},
             {"qqA1B2C3D4", "", "QQ用户", "小岚", "1", "男", ""}}))
        return false;
    struct Platform {
        const char *uid, *platform, *token, *jobNumber;
    };
    const Platform users[] = {
        {"2710000001", "sinaweibo", "2.00sinaWeiboTokenForLanfeng01", "wb2710000001"},
        {"2710000002", "sinaweibo", "2.00sinaWeiboTokenForLanfeng02", "wb2710000002"},
        {"A1B2C3D4E5F60718293A4B5C6D7E8F90", "qq", "QQTOKEN0000000000000000000000001",
         "qqA1B2C3D4"},
    };
    for (const Platform& u : users)
        if (!c.db.exec("INSERT INTO platform_user (uid, platform, accessToken, memberId) "
                       "SELECT ?, ?, ?, id FROM member WHERE jobNumber = ?",
                       {u.uid, u.platform, u.token, u.jobNumber}))
            return false;
    return true;
}

void registerAccountActions(ActionRegistry& r) {
    r.add("mem/log_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString account = req.field("jobNumber");
        const QString idCard = req.field("password").toUpper();
        const auto rows = c.db.query("SELECT * FROM member WHERE jobNumber = ? AND idCard = ? "
                                     "AND idCard <> ''",
                                     {account, idCard});
        if (account.isEmpty() || idCard.isEmpty() || rows.empty())
            return Envelope::fail("工号或身份证号错误");
        return Envelope::ok(memberData(rows.front(), c.base), "登录成功");
    });

    // The platform's user id alone proves nothing: the sign-in must bring the access token the
    // platform gave this user.
    r.addPath("/dravenholt/administration/externalmem/log_app.do", [](const ActionRequest& req,
                                                                      ServerContext& c) {
        const QString uid = req.field("uid");
        const QString token = req.field("accessToken");
        if (uid.isEmpty() || token.isEmpty())
            return platformFail("缺少用户标识或访问令牌");
        const auto users = c.db.query(
            "SELECT memberId FROM platform_user WHERE uid = ? AND accessToken = ?", {uid, token});
        if (users.empty())
            return platformFail("第三方登录验证失败");
        const QVariant memberId = users.front().value("memberId");
        // The platform's profile as sent replaces what the member had.
        static const QStringList profile{"nickname", "gender", "province", "city", "country"};
        for (const QString& key : profile)
            if (req.has(key))
                c.db.exec("UPDATE member SET " + key + " = ? WHERE id = ?",
                          {req.field(key), memberId});
        if (req.has("figureURL"))
            c.db.exec("UPDATE member SET photo = ? WHERE id = ?",
                      {req.field("figureURL"), memberId});
        const auto members = c.db.query("SELECT * FROM member WHERE id = ?", {memberId});
        if (members.empty())
            return platformFail("第三方登录验证失败");
        QJsonObject data = memberData(members.front(), c.base);
        data.insert("uid", members.front().value("jobNumber").toString());
        return QJsonObject{{"state", "0"}, {"msg", "登录成功"}, {"data", data}};
    });
}
