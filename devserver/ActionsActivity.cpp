// The activity centre: activities, their quizzes, the participation check and the lucky draw.
#include "devserver/Action.h"
#include "devserver/Envelope.h"
#include "devserver/SamplePictures.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// Local time as text, stored with each visit and draw row.
QString now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
}

// Copies only the listed keys, each turned into a string, so integer ids go out as text.
QJsonObject toJson(const Database::Row& row, const QStringList& keys) {
    QJsonObject out;
    for (const QString& k : keys)
        out.insert(k, row.value(k).toString());
    return out;
}

// Pictures inside the scratch card activity's description and its prizes' text.
const QString kRulesPicture = QStringLiteral("/upload/activity/safety-rules.png");
const QString kPrizePicture = QStringLiteral("/upload/activity/recorder.png");

// The fields getActityContent_app.do sends, in the store's column names.
const QStringList kActivityKeys = {
    "id",      "aid",        "activity_name",  "images", "activity_content", "partake_by_count",
    "is_show", "prize_name", "activity_share", "args_1", "args_3",           "args_4",
    "args_5"};

} // namespace

// Creates the five tables, draws the pictures and fills each table on its own when it is empty, so
// a store that already has activities still gets missing quizzes or prizes.
bool setupActivityActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS activity (id INTEGER PRIMARY KEY, aid TEXT, activity_name TEXT,
            images TEXT, activity_content TEXT, partake_by_count TEXT, is_show TEXT,
            prize_name TEXT, activity_share TEXT, args_1 TEXT, args_3 TEXT, args_4 TEXT,
            args_5 TEXT);
        CREATE TABLE IF NOT EXISTS activity_subject (id INTEGER PRIMARY KEY, aid TEXT,
            subject_name TEXT, subject_answer_a TEXT, subject_answer_b TEXT,
            subject_answer_c TEXT, subject_answer_d TEXT, is_exactness TEXT);
        CREATE TABLE IF NOT EXISTS activity_prize (id INTEGER PRIMARY KEY, aid TEXT,
            prize_name TEXT, args_1 TEXT);
        CREATE TABLE IF NOT EXISTS activity_visit (id INTEGER PRIMARY KEY, aid TEXT,
            memberNo TEXT, time TEXT);
        CREATE TABLE IF NOT EXISTS activity_draw (id INTEGER PRIMARY KEY, activity_name TEXT,
            jobNumber TEXT, prize TEXT, time TEXT);
    )"))
        return false;
    // Pictures are drawn on every start, before any emptiness check, so a data folder whose store
    // is already filled still gets its files.
    if (!SamplePictures::draw(c.filesDir, "/upload/activity/spring.png", {640, 340}, 21) ||
        !SamplePictures::draw(c.filesDir, "/upload/activity/safety.png", {640, 340}, 22) ||
        !SamplePictures::draw(c.filesDir, "/upload/activity/dealer.png", {640, 340}, 23) ||
        !SamplePictures::draw(c.filesDir, "/upload/activity/wheel.png", {640, 640}, 24) ||
        !SamplePictures::draw(c.filesDir, kRulesPicture, {640, 300}, 25) ||
        !SamplePictures::draw(c.filesDir, kPrizePicture, {400, 300}, 26))
        return false;
    // args_3 and args_4 are stored empty.
    if (c.db.isEmpty("activity") &&
        !c.db.insertRows("activity",
                         {"aid", "activity_name", "images", "activity_content", "partake_by_count",
                          "is_show", "prize_name", "activity_share", "args_1", "args_3", "args_4",
                          "args_5"},
                         {{"A2015001", "岚峰春季大转盘", "/upload/activity/spring.png",
                           "<p>答对全部三道题即可参加<b>大转盘抽奖</b>，每位员工可参加五次。</p>"
                           "<p>活动时间：3月1日至3月31日。</p>",
                           "5", "1", "车载冰箱", "1", "<p>一等奖：车载冰箱</p>", "", "",
                           "/upload/activity/wheel.png"},
                          {"A2015002", "安全驾驶刮刮乐", "/upload/activity/safety.png",
                           "<p>答对安全驾驶知识题，即可<b>刮奖</b>一次。</p><p><img src=\"{base}" +
                               kRulesPicture + "\" width=\"100%\"></p>",
                           "5", "2", "行车记录仪", "1",
                           "<p>一等奖：行车记录仪一台</p><p><img src=\"{base}" + kPrizePicture +
                               "\" width=\"60%\"></p><p>二等奖：车载充电器一个</p>"
                               "<p>奖品于活动结束后统一发放。</p>",
                           "", "", ""},
                          {"A2015003", "经销商知识问答", "/upload/activity/dealer.png",
                           "<p>每位经销商限参加一次。</p>", "1", "1", "纪念U盘", "0",
                           "<p>纪念U盘</p>", "", "", "/upload/activity/wheel.png"}}))
        return false;
    // Questions link to activities by the aid text, not by row id; is_exactness holds the right
    // answer's letter, and getSubject_app.do sends it with the question.
    if (c.db.isEmpty("activity_subject") &&
        !c.db.insertRows(
            "activity_subject",
            {"aid", "subject_name", "subject_answer_a", "subject_answer_b", "subject_answer_c",
             "subject_answer_d", "is_exactness"},
            {{"A2015001", "岚峰汽车创立于哪一年？", "1950年", "1964年", "1978年", "1992年", "B"},
             {"A2015001", "岚峰汽车总部位于哪座城市？", "岚城", "峰城", "江城", "海城", "A"},
             {"A2015001", "以下哪款是岚峰的新能源车型？", "岚峰S1", "岚峰V3", "岚峰K5", "岚峰E7",
              "D"},
             {"A2015002", "雨天行车，应与前车保持怎样的距离？", "更近", "不变", "更远", "随意",
              "C"},
             {"A2015003", "经销商月报应在每月几号前提交？", "5号", "10号", "15号", "20号", "A"},
             {"A2015003", "客户投诉应在几小时内回复？", "2小时", "24小时", "48小时", "一周", "B"}}))
        return false;
    // One prize per activity; getDraw.do takes the first row found for the aid, and its args_1
    // goes out with it when the record form is used.
    if (c.db.isEmpty("activity_prize") &&
        !c.db.insertRows("activity_prize", {"aid", "prize_name", "args_1"},
                         {{"A2015001", "车载冰箱", "2015-03-01至2015-03-31"},
                          {"A2015002", "行车记录仪", "2015-04-01至2015-04-30"},
                          {"A2015003", "纪念U盘", "2015-05-01至2015-05-31"}}))
        return false;
    return true;
}

void registerActivityActions(ActionRegistry& r) {
    // Lists every activity in row order with only id, picture and name; an empty table gives an
    // empty array.
    r.add("activity/getActity_app.do", [](const ActionRequest&, ServerContext& c) {
        QJsonArray items;
        for (const Database::Row& row : c.db.query("SELECT * FROM activity ORDER BY id"))
            items.append(toJson(row, {"id", "images", "activity_name"}));
        return Envelope::ok(items);
    });

    r.add("activity/getActityContent_app.do", [](const ActionRequest& req, ServerContext& c) {
        // An id with no row, including an absent id field, answers failure.
        const auto rows = c.db.query("SELECT * FROM activity WHERE id = ?", {req.field("id")});
        if (rows.empty())
            return Envelope::fail("活动不存在");
        // Stored HTML names this server's pictures as "{base}" + path: the port changes.
        QJsonObject activity = toJson(rows.front(), kActivityKeys);
        for (const char* key : {"activity_content", "args_1"})
            activity.insert(key, activity.value(key).toString().replace("{base}", c.base));
        return Envelope::ok(activity);
    });

    // Allowed while the member's visits stay below the activity's count (0: no limit).
    r.add("visit/getActivity_cheacked_count.do", [](const ActionRequest& req, ServerContext& c) {
        if (req.field("memberNo").isEmpty())
            return Envelope::fail("请先登录");
        if (req.field("aid").isEmpty())
            return Envelope::fail("活动不存在");
        // The limit comes from the request, not from partake_by_count; a missing or non-numeric
        // activityCount reads as 0, meaning no limit. With 5, four recorded visits still pass and
        // five fail.
        const int limit = req.field("activityCount").toInt();
        const int visits = c.db.scalar("SELECT COUNT(*) FROM activity_visit WHERE aid = ? AND "
                                       "memberNo = ?",
                                       {req.field("aid"), req.field("memberNo")})
                               .toInt();
        if (limit > 0 && visits >= limit)
            return Envelope::fail("您的参与次数已用完");
        return Envelope::ok(QJsonValue::Undefined, "可以参加");
    });

    r.add("visit/updateVisitCount.do", [](const ActionRequest& req, ServerContext& c) {
        if (req.field("aid").isEmpty() || req.field("memberNo").isEmpty())
            return Envelope::fail("参数不全");
        // This action records without checking the limit; only the count check above enforces it.
        c.db.exec("INSERT INTO activity_visit (aid, memberNo, time) VALUES (?, ?, ?)",
                  {req.field("aid"), req.field("memberNo"), now()});
        return Envelope::ok();
    });

    r.add("activity/getSubject_app.do", [](const ActionRequest& req, ServerContext& c) {
        QJsonArray items;
        // An unknown or absent aid gives an empty array rather than a failure.
        for (const Database::Row& row : c.db.query(
                 "SELECT * FROM activity_subject WHERE aid = ? ORDER BY id", {req.field("aid")}))
            items.append(toJson(row, {"id", "subject_name", "subject_answer_a", "subject_answer_b",
                                      "subject_answer_c", "subject_answer_d", "is_exactness"}));
        return Envelope::ok(items);
    });

    // The answers pass when every picked letter is the question's right one.
    r.add("activity/getSubjectok_app.do", [](const ActionRequest& req, ServerContext&) {
        // Both lists split on commas and are compared position by position, ignoring case: "b,a,d"
        // against "B,A,D" passes, "B,A" against "B,A,D" fails on length.
        const QStringList picked = req.field("exactness").split(',');
        const QStringList right = req.field("exactnessOk").split(',');
        // Splitting empty text still yields one empty item, so an empty exactness is rejected here
        // explicitly; otherwise an empty pair would pass.
        bool pass = !req.field("exactness").isEmpty() && picked.size() == right.size();
        for (qsizetype i = 0; pass && i < picked.size(); ++i)
            pass = picked[i].compare(right[i], Qt::CaseInsensitive) == 0;
        if (!pass)
            return Envelope::fail("很遗憾，答题未通过");
        return Envelope::ok(QJsonValue::Undefined, "恭喜您，答题通过");
    });

    // A member's first draw in an activity wins its prize (status 1); later draws win nothing.
    // The wheel's activity answers with the prize record, the scratch card's with its name.
    r.add("prize/getDraw.do", [](const ActionRequest& req, ServerContext& c) -> ActionReply {
        const QString name = req.field("activity_name");
        const QString job = req.field("jobNumber");
        // Failures here use status 2, apart from the win and loss replies.
        if (job.isEmpty())
            return Envelope::fail("请先登录", "2");
        // The activity is found by its name, and earlier draws are counted by name and job number,
        // not by aid.
        const auto activity = c.db.query("SELECT * FROM activity WHERE activity_name = ?", {name});
        if (activity.empty())
            return Envelope::fail("活动不存在", "2");
        const QString aid = activity.front().value("aid").toString();
        const int draws = c.db.scalar("SELECT COUNT(*) FROM activity_draw WHERE activity_name = ? "
                                      "AND jobNumber = ?",
                                      {name, job})
                              .toInt();
        // The prize is looked up by aid; an activity with no prize row never wins.
        const auto prize = c.db.query("SELECT * FROM activity_prize WHERE aid = ? LIMIT 1", {aid});
        // Only a member's first draw wins: the first call sees 0 draws and wins, the second sees 1
        // because the row below is written for losses too.
        const bool wins = draws == 0 && !prize.empty();
        const QString prizeName = wins ? prize.front().value("prize_name").toString() : QString();
        // Every draw is recorded, with an empty prize when nothing is won, before the reply is
        // built.
        c.db.exec("INSERT INTO activity_draw (activity_name, jobNumber, prize, time) VALUES "
                  "(?, ?, ?, ?)",
                  {name, job, prizeName, now()});
        // is_show "1" selects the record form (sample activities A2015001 and A2015003); other
        // values get the prize name as text.
        const bool asRecord = activity.front().value("is_show").toString() == "1";
        if (!wins) {
            // A loss is a success reply whose data is an empty object or an empty string, matching
            // the form a win would take.
            QJsonObject reply = Envelope::ok(
                asRecord ? QJsonValue(QJsonObject{}) : QJsonValue(QString()), "谢谢参与");
            return reply;
        }
        // A win reuses Envelope::fail to get status "1", then sets data itself.
        QJsonObject reply = Envelope::fail("恭喜您中奖了", "1");
        if (asRecord)
            reply.insert("data", QJsonObject{{"prize_name", prizeName},
                                             {"args_1", prize.front().value("args_1").toString()}});
        else
            reply.insert("data", prizeName);
        return reply;
    });
}
