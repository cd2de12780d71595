// The news detail's actions: favourite state and toggle, like, comments with their up-votes,
// and the comment writer. A reply's content is "R" "ξξξ" "||" "N:" "ξξξ" "Q" (reply text, answered
// author's name, quoted text); the server stores it as sent.
#include "devserver/Action.h"
#include "devserver/Envelope.h"

#include <QDateTime>

namespace {

// Local time as text for favourites and new comments.
QString now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
}

// An empty id is refused without querying.
bool newsExists(ServerContext& c, const QString& id) {
    return !id.isEmpty() && c.db.scalar("SELECT COUNT(*) FROM news WHERE id = ?", {id}).toInt() > 0;
}

// Reads the current like count as text; called after a change so the reply shows the new value.
QString appreciation(ServerContext& c, const QString& id) {
    return c.db.scalar("SELECT appreciation FROM news WHERE id = ?", {id}).toString();
}

// Each stored value goes out as text; "{base}" in a saved photo is replaced with this run's base,
// and other photos pass unchanged.
QJsonObject commentJson(const Database::Row& row, const QString& base) {
    QJsonObject comment;
    for (const char* key :
         {"id", "jobNumber", "nickname", "content", "time", "dingCount", "bhfJobNumber", "args5"})
        comment.insert(key, row.value(key).toString());
    // Staff avatars are paths under the server base; "{base}" in a full address is the base.
    comment.insert("photo", row.value("photo").toString().replace("{base}", base));
    comment.insert("newsId", row.value("newsId").toString());
    return comment;
}

// Copies the writer's current avatar into the comment, so later changes to member.photo do not
// alter written comments; the news comment count goes up only when the insert succeeded, and false
// comes back if either step fails.
bool addComment(ServerContext& c, const QVariant& newsId, const QString& jobNumber,
                const QString& userName, const QString& content, const QString& bhfJobNumber,
                const QString& args5, const QString& time) {
    const QString photo =
        c.db.scalar("SELECT photo FROM member WHERE jobNumber = ?", {jobNumber}).toString();
    return c.db.exec("INSERT INTO comment (newsId, jobNumber, nickname, photo, content, time, "
                     "dingCount, bhfJobNumber, args5) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)",
                     {newsId, jobNumber, userName, photo, content, time, bhfJobNumber, args5}) &&
           c.db.exec("UPDATE news SET comment = comment + 1 WHERE id = ?", {newsId});
}

const QString separator = QStringLiteral("ξξξ");

} // namespace

// Creates the comment, up-vote and like tables; sample comments are added only while the comment
// table is empty, and they are read from the news table, which this setup does not create.
bool setupDetailActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS comment (id INTEGER PRIMARY KEY, newsId INTEGER,
            jobNumber TEXT, nickname TEXT, photo TEXT, content TEXT, time TEXT,
            dingCount INTEGER DEFAULT 0, bhfJobNumber TEXT, args5 TEXT);
        CREATE TABLE IF NOT EXISTS comment_ding (commentId INTEGER, jobNumber TEXT,
            PRIMARY KEY (commentId, jobNumber));
        CREATE TABLE IF NOT EXISTS news_zan (newsId INTEGER, userId TEXT,
            PRIMARY KEY (newsId, userId));
    )"))
        return false;
    if (!c.db.isEmpty("comment"))
        return true;

    struct Author {
        const char *jobNumber, *nickname;
    };
    // Authors are chosen by (id + k) % 4, so neighbouring news get different writers.
    const Author authors[] = {{"jz1001", "立明"},
                              {"dealer01", "华东经销商"},
                              {"jz1002", "海燕"},
                              {"dealer02", "华南经销商"}};
    const QStringList texts{"这款新车的设计很大气，期待上市！", "服务越来越好了，点赞。",
                            "请问培训资料在哪里下载：内网还是邮件？", "支持岚峰，继续加油！",
                            "现场气氛很好，学到了不少。"};
    // Sample times count back from this fixed moment.
    const QDateTime first(QDate(2026, 3, 1), QTime(10, 0));
    // The recommended news (every third) carry one to five comments; the second one, when there
    // is one, answers the first.
    for (const auto& row : c.db.query("SELECT id FROM news WHERE recommend = 1 ORDER BY id")) {
        const int id = row.value("id").toInt();
        // For news id 6: count = 1 + (6 / 3) % 5 = 3 comments, written by authors 2, 3 and 0, with
        // texts 1, 2 and 3.
        const int count = 1 + (id / 3) % 5;
        for (int k = 0; k < count; ++k) {
            const Author& a = authors[(id + k) % 4];
            QString content = texts.at((id + k) % texts.size());
            QString addressee;
            // The second comment answers the first: answered uses id % 4 and id % texts.size(),
            // the same author and text as k = 0.
            if (k == 1) {
                const Author& answered = authors[id % 4];
                const QString quoted = texts.at(id % texts.size());
                content = QStringLiteral("同意你的看法") + separator + "||" +
                          QString::fromUtf8(answered.nickname) + ":" + separator + quoted;
                addressee = QString::fromUtf8(answered.jobNumber);
            }
            // Each news item's comments sit one hour further back per id, a minute apart; id 6
            // puts them six hours before the start, at +0, +1 and +2 minutes.
            const QString time = first.addSecs(-3600 * id + 60 * k).toString("yyyy-MM-dd HH:mm:ss");
            // args5 is "2" for the reply and "1" for the others.
            if (!addComment(c, id, a.jobNumber, a.nickname, content, addressee, k == 1 ? "2" : "1",
                            time))
                return false;
        }
        // All of a news item's seeded comments share one up-vote count, id % 9; no comment_ding
        // rows back it.
        c.db.exec("UPDATE comment SET dingCount = ? WHERE newsId = ?", {id % 9, id});
    }
    return true;
}

void registerDetailActions(ActionRegistry& r) {
    // Reports whether userid keeps newsid as a favourite; both replies carry the like count.
    r.add("favore/getFavoreNews_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("newsid");
        if (!newsExists(c, id))
            return Envelope::fail("新闻不存在");
        const QJsonObject data{{"appreciation", appreciation(c, id)}};
        const bool kept =
            c.db.scalar("SELECT COUNT(*) FROM favourite WHERE newsId = ? AND userId = ?",
                        {id, req.field("userid")})
                .toInt() > 0;
        if (!kept) {
            // Not kept answers failure, yet data is still added so the count reaches the client.
            QJsonObject reply = Envelope::fail("未收藏");
            reply.insert("data", data);
            return reply;
        }
        return Envelope::ok(data, "已收藏");
    });

    // One like per user and news: the check answers failure first, and news_zan's primary key
    // would also refuse a duplicate insert.
    r.add("newsClassification/getNewZan_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        const QString user = req.field("userid");
        if (user.isEmpty())
            return Envelope::fail("请先登录");
        if (!newsExists(c, id))
            return Envelope::fail("新闻不存在");
        if (c.db.scalar("SELECT COUNT(*) FROM news_zan WHERE newsId = ? AND userId = ?", {id, user})
                .toInt())
            return Envelope::fail("您已经赞过了");
        c.db.exec("INSERT INTO news_zan VALUES (?, ?)", {id, user});
        // The counter on news is raised separately from the news_zan row, and the reply reads it
        // back.
        c.db.exec("UPDATE news SET appreciation = appreciation + 1 WHERE id = ?", {id});
        return Envelope::ok(QJsonObject{{"appreciation", appreciation(c, id)}}, "点赞成功");
    });

    // Toggles: status 0 when the item became a favourite, 1 when it no longer is; "data" says so.
    r.add("newsClassification/getLike_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        const QString user = req.field("userid");
        // These failures use status 2 and repeat the message in data, as the toggle's other
        // replies do.
        if (user.isEmpty()) {
            QJsonObject reply = Envelope::fail("请先登录", "2");
            reply.insert("data", "请先登录");
            return reply;
        }
        if (!newsExists(c, id)) {
            QJsonObject reply = Envelope::fail("新闻不存在", "2");
            reply.insert("data", "新闻不存在");
            return reply;
        }
        if (c.db.scalar("SELECT COUNT(*) FROM favourite WHERE newsId = ? AND userId = ?",
                        {id, user})
                .toInt()) {
            // Removal is reported with Envelope::fail, its message also placed in data.
            c.db.exec("DELETE FROM favourite WHERE newsId = ? AND userId = ?", {id, user});
            QJsonObject reply = Envelope::fail("取消收藏");
            reply.insert("data", "取消收藏");
            return reply;
        }
        c.db.exec("INSERT INTO favourite VALUES (?, ?, ?)", {id, user, now()});
        return Envelope::ok("收藏成功", "收藏成功");
    });

    // Up-votes a comment once per job number, checked by a query and backed by comment_ding's
    // primary key; an unknown comment id fails.
    r.add("newsfeedback/getDing_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        const QString jobNumber = req.field("jobNumber");
        if (jobNumber.isEmpty())
            return Envelope::fail("请先登录");
        if (!c.db.scalar("SELECT COUNT(*) FROM comment WHERE id = ?", {id}).toInt())
            return Envelope::fail("评论不存在");
        if (c.db.scalar("SELECT COUNT(*) FROM comment_ding WHERE commentId = ? AND jobNumber = ?",
                        {id, jobNumber})
                .toInt())
            return Envelope::fail("您已经赞过了");
        c.db.exec("INSERT INTO comment_ding VALUES (?, ?)", {id, jobNumber});
        // dingCount is raised alongside the comment_ding row, so it keeps any seeded start value
        // plus real votes.
        c.db.exec("UPDATE comment SET dingCount = dingCount + 1 WHERE id = ?", {id});
        return Envelope::ok(QJsonValue::Undefined, "点赞成功");
    });

    // Newest first, so that what a user just wrote heads the list.
    r.add("newsfeedback/feedback_applist.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("newsId");
        if (!newsExists(c, id))
            return Envelope::fail("新闻不存在");
        QJsonArray comments;
        // An existing news item with no comments gives an empty array.
        for (const auto& row :
             c.db.query("SELECT * FROM comment WHERE newsId = ? ORDER BY id DESC", {id}))
            comments.append(commentJson(row, c.base));
        return Envelope::ok(comments);
    });

    r.add("newsfeedback/getNewsMessageSave_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("newsId");
        const QString jobNumber = req.field("jobNumber");
        if (jobNumber.isEmpty())
            return Envelope::fail("请先登录");
        // Content is checked trimmed but stored as sent.
        if (req.field("content").trimmed().isEmpty())
            return Envelope::fail("评论内容不能为空");
        if (!newsExists(c, id))
            return Envelope::fail("新闻不存在");
        // Without userName the member's stored nickname is used.
        QString name = req.field("userName");
        if (name.isEmpty())
            name = c.db.scalar("SELECT nickname FROM member WHERE jobNumber = ?", {jobNumber})
                       .toString();
        // args5 falls back to "2" only when the field is absent; an empty args5 is stored empty.
        // Failure covers both the insert and the count update.
        if (!addComment(c, id, jobNumber, name, req.field("content"), req.field("bhfJobNumber"),
                        req.has("args5") ? req.field("args5") : QStringLiteral("2"), now()))
            return Envelope::fail("评论失败");
        return Envelope::ok(QJsonValue::Undefined, "评论成功");
    });
}
