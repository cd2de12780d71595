// The message centre's actions: the member's comment messages (replies to the member and the
// member's own comments) and prize records, the read marks, and feedback with its answers.
#include "devserver/Action.h"
#include "devserver/Envelope.h"

#include <QDateTime>

namespace {

// Uses local time in the same text form as the seeded times, so string ordering of these columns
// follows time order.
QString now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
}

// A comment as the message centre lists it: the author's name is "userName", the time "args1",
// the news item's title "newTitle".
QJsonObject commentMessage(const Database::Row& row) {
    QJsonObject message;
    // These six columns keep their names, and each value goes out as a string.
    for (const char* key : {"id", "newsId", "jobNumber", "content", "bhfJobNumber", "args5"})
        message.insert(key, row.value(key).toString());
    message.insert("userName", row.value("nickname").toString());
    message.insert("args1", row.value("time").toString());
    message.insert("newTitle", row.value("title").toString());
    return message;
}

// Lists comments that answer the member (bhfJobNumber) together with the member's own comments,
// newest id first. A comment that is both appears once, because each row is read once. An empty
// job number returns an empty list without running a query.
QJsonArray commentMessages(ServerContext& c, const QString& jobNumber) {
    QJsonArray list;
    if (jobNumber.isEmpty())
        return list;
    // The LEFT JOIN keeps a comment whose news item is missing; its newTitle is then empty.
    for (const auto& row : c.db.query("SELECT comment.*, news.title AS title FROM comment "
                                      "LEFT JOIN news ON news.id = comment.newsId "
                                      "WHERE comment.bhfJobNumber = ? OR comment.jobNumber = ? "
                                      "ORDER BY comment.id DESC",
                                      {jobNumber, jobNumber}))
        list.append(commentMessage(row));
    return list;
}

// Prize records: the sample ones and those the app recorded with message type "2".
QJsonArray prizeMessages(ServerContext& c, const QString& jobNumber) {
    // The two sources are appended one after the other, not merged by time. First come all
    // prize_message rows of the member, newest id first, then the recorded ones.
    QJsonArray list;
    for (const auto& row : c.db.query("SELECT messageHeader, messageContent, messagetime FROM "
                                      "prize_message WHERE jobNumber = ? ORDER BY id DESC",
                                      {jobNumber}))
        list.append(QJsonObject{{"messageHeader", row.value("messageHeader").toString()},
                                {"messageContent", row.value("messageContent").toString()},
                                {"messagetime", row.value("messagetime").toString()}});
    // message_record holds the member's job number in args1, and no content column is read from
    // it, so messageContent is sent empty.
    for (const auto& row : c.db.query("SELECT messageHeader, time FROM message_record WHERE "
                                      "messageType = '2' AND args1 = ? ORDER BY id DESC",
                                      {jobNumber}))
        list.append(QJsonObject{{"messageHeader", row.value("messageHeader").toString()},
                                {"messageContent", ""},
                                {"messagetime", row.value("time").toString()}});
    return list;
}

// state is the stored integer sent as a string. Seeded rows with a reply carry 0, those without
// carry 1, and new rows get 1 from the column default.
QJsonObject feedbackJson(const Database::Row& row) {
    QJsonObject feedback;
    for (const char* key : {"id", "title", "content", "createTime", "reply", "updateTime"})
        feedback.insert(key, row.value(key).toString());
    feedback.insert("state", row.value("state").toString());
    return feedback;
}

} // namespace

// Creates the three tables and seeds prize records and feedback only while each table is empty.
// Returns false on the first failed statement.
bool setupMessageActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS prize_message (id INTEGER PRIMARY KEY, jobNumber TEXT,
            messageHeader TEXT, messageContent TEXT, messagetime TEXT);
        CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY, title TEXT, content TEXT,
            userName TEXT, jobNumber TEXT, createTime TEXT, state INTEGER DEFAULT 1,
            reply TEXT DEFAULT '', updateTime TEXT DEFAULT '');
        CREATE TABLE IF NOT EXISTS message_status (jobNumber TEXT PRIMARY KEY, time TEXT);
    )"))
        return false;
    if (c.db.isEmpty("prize_message") &&
        !c.db.insertRows("prize_message",
                         {"jobNumber", "messageHeader", "messageContent", "messagetime"},
                         {{"jz1001", "春季知识竞赛幸运大转盘",
                           "恭喜您获得二等奖：车载空气净化器一台", "2026-03-02 09:30:00"},
                          {"jz1001", "新车上市刮刮乐", "恭喜您获得三等奖：岚峰定制保温杯",
                           "2026-02-18 15:12:00"},
                          {"jz1002", "春季知识竞赛幸运大转盘", "恭喜您获得纪念奖：岚峰徽章一枚",
                           "2026-03-02 10:05:00"}}))
        return false;
    if (c.db.isEmpty("feedback")) {
        struct Feedback {
            // The field order matches the aggregate initialisers below: job number, title,
            // content, creation time, state, reply, reply time.
            const char *jobNumber, *title, *content, *created;
            int state;
            const char *reply, *updated;
        };
        const Feedback feedback[] = {
            {"jz1001", "问题：夜间模式", "夜间模式下正文的字有点暗，能否调亮一些？",
             "2026-02-20 08:15:00", 0, "感谢反馈，下一版已调亮夜间模式的正文颜色。",
             "2026-02-21 10:00:00"},
            {"jz1001", "问题：离线下载", "离线下载的图片偶尔显示不全。", "2026-02-25 19:40:00", 1,
             "", ""},
            {"jz1001", "问题：消息提醒", "希望有人回复我的评论时能收到提醒。",
             "2026-03-01 12:00:00", 0, "已支持：首页右上角的红点会提示新的回复。",
             "2026-03-01 16:30:00"},
            {"jz1002", "问题：字体", "字体大小能否再多一档？", "2026-02-28 09:00:00", 1, "", ""},
        };
        // INSERT ... SELECT copies the member's name into userName. A sample whose job number has
        // no member row inserts nothing, rather than a row without a name. The job number is bound
        // twice: once as a value and once in the WHERE.
        for (const Feedback& f : feedback)
            if (!c.db.exec("INSERT INTO feedback (title, content, userName, jobNumber, "
                           "createTime, state, reply, updateTime) SELECT ?, ?, name, ?, ?, ?, ?, ? "
                           "FROM member WHERE jobNumber = ?",
                           {f.title, f.content, f.jobNumber, f.created, f.state, f.reply, f.updated,
                            f.jobNumber}))
                return false;
    }
    return true;
}

void registerMessageActions(ActionRegistry& r) {
    // "messageType" "3": comment messages of the member "args1"; "2": prize records. Without a
    // member the list is empty.
    r.add("messagecenter/messagecenterList_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString type = req.field("messageType");
        const QString jobNumber = req.field("args1");
        // The type is compared as text, so only the exact strings "3" and "2" are served. Any
        // other value gets the failure reply.
        if (type == "3")
            return Envelope::ok(commentMessages(c, jobNumber), "查询成功");
        if (type == "2")
            return Envelope::ok(prizeMessages(c, jobNumber), "查询成功");
        return Envelope::fail("消息类型错误");
    });

    // Records that the member has opened the message centre; the replies stay unread until
    // their news link is opened.
    r.add("newsfeedback/modifyMsgStatusByJobNumber.do",
          [](const ActionRequest& req, ServerContext& c) {
              const QString jobNumber = req.field("jobNumber");
              if (jobNumber.isEmpty())
                  return Envelope::fail("请先登录");
              // jobNumber is the primary key, so INSERT OR REPLACE keeps one row per member,
              // holding the latest opening time.
              c.db.exec("INSERT OR REPLACE INTO message_status VALUES (?, ?)", {jobNumber, now()});
              return Envelope::ok(QJsonValue::Undefined, "修改成功");
          });

    r.add("newsfeedback/modify.do.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        // Checking for the comment first makes an unknown id a failure, instead of an update that
        // changes no rows.
        if (id.isEmpty() || !c.db.scalar("SELECT COUNT(*) FROM comment WHERE id = ?", {id}).toInt())
            return Envelope::fail("消息不存在");
        c.db.exec("UPDATE comment SET args5 = ? WHERE id = ?", {req.field("args5"), id});
        return Envelope::ok(QJsonValue::Undefined, "修改成功");
    });

    r.add("feedback/save_app.do", [](const ActionRequest& req, ServerContext& c) {
        // Content made only of whitespace counts as empty. Title, userName and jobNumber are not
        // checked.
        if (req.field("content").trimmed().isEmpty())
            return Envelope::fail("反馈内容不能为空");
        // state, reply and updateTime come from the column defaults, so new feedback starts with
        // state 1, an empty reply and an empty updateTime.
        if (!c.db.exec("INSERT INTO feedback (title, content, userName, jobNumber, createTime) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {req.field("title"), req.field("content"), req.field("userName"),
                        req.field("jobNumber"), now()}))
            return Envelope::fail("提交失败");
        return Envelope::ok(QJsonValue::Undefined, "反馈成功");
    });

    r.add("feedback/feedbackList_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString jobNumber = req.field("jobNumber");
        if (jobNumber.isEmpty())
            return Envelope::fail("请先登录");
        QJsonArray list;
        // Returns only the member's own feedback, newest first by the createTime text. This sorts
        // by time because every time uses the same yyyy-MM-dd HH:mm:ss form.
        for (const auto& row :
             c.db.query("SELECT * FROM feedback WHERE jobNumber = ? ORDER BY createTime DESC",
                        {jobNumber}))
            list.append(feedbackJson(row));
        return Envelope::ok(list);
    });
}
