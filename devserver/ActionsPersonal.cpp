// The personal centre: a member's profile with the avatar's relative path, and today's news for
// the offline download (each body carries its pictures by absolute address on the server).
#include "devserver/Action.h"
#include "devserver/Envelope.h"
#include "devserver/SamplePictures.h"

namespace {

constexpr int todayCount = 50;
constexpr int picturesPerItem = 4; // 200 pictures in all

// Avatars named "head-<job number>.png": the app names its copy after the last "-".
QString headPath(const QString& jobNumber) {
    return QStringLiteral("/upload/avatar/head-%1.png").arg(jobNumber);
}

// Half the pictures carry a JPEG name, so that the app keeps both forms.
QString todayPicturePath(int item, int k) {
    return QStringLiteral("/upload/today/t%1-%2.%3")
        .arg(item)
        .arg(k)
        .arg(k % 2 == 0 ? QStringLiteral("jpg") : QStringLiteral("png"));
}

QString todayBody(const QString& title, int item, const QString& base) {
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h3>%1</h3>"
                                  "<p>今日要闻：%1。</p>")
                       .arg(title.toHtmlEscaped());
    for (int k = 1; k <= picturesPerItem; ++k)
        html += QStringLiteral("<p><img src=\"%1%2\" width=\"100%\"/></p>")
                    .arg(base, todayPicturePath(item, k));
    return html + QStringLiteral("<p>岚峰汽车报为您整理。</p></body></html>");
}

} // namespace

bool setupPersonalActions(ServerContext& c) {
    for (const auto& row : c.db.query("SELECT id, jobNumber FROM member ORDER BY id"))
        if (!SamplePictures::draw(c.filesDir, headPath(row.value("jobNumber").toString()),
                                  {100, 100}, 60 + row.value("id").toInt()))
            return false;
    for (int item = 1; item <= todayCount; ++item)
        for (int k = 1; k <= picturesPerItem; ++k)
            if (!SamplePictures::draw(c.filesDir, todayPicturePath(item, k), {320, 200},
                                      (item * picturesPerItem + k) % 25))
                return false;
    return true;
}

void registerPersonalActions(ActionRegistry& r) {
    r.add("mem/getMember_app.do", [](const ActionRequest& req, ServerContext& c) {
        const auto rows = c.db.query("SELECT * FROM member WHERE id = ?", {req.field("id")});
        if (req.field("id").isEmpty() || rows.empty())
            return Envelope::fail("用户不存在");
        const auto& m = rows.front();
        const QString jobNumber = m.value("jobNumber").toString();
        return Envelope::ok(QJsonObject{{"id", m.value("id").toString()},
                                        {"jobNumber", jobNumber},
                                        {"name", m.value("name").toString()},
                                        {"nickname", m.value("nickname").toString()},
                                        {"gender", m.value("gender").toString()},
                                        {"args1", headPath(jobNumber)}});
    });

    // Today's news: the first items of the news table with bodies of four pictures each.
    r.add("newsClassification/getTodayNews_app.do", [](const ActionRequest&, ServerContext& c) {
        QJsonArray items;
        for (const auto& row : c.db.query("SELECT * FROM news ORDER BY id LIMIT ?", {todayCount})) {
            QJsonObject item;
            for (const char* key :
                 {"aName",  "aid",          "args1",       "args2",      "args3",   "args4",
                  "author", "bName",        "bid",         "collection", "drafts",  "jurisdiction",
                  "pager",  "platform",     "releaseTime", "title",      "toShare", "updateTime",
                  "url",    "appreciation", "clickOnThe",  "comment"})
                item.insert(key, row.value(key).toString());
            const int id = row.value("id").toInt();
            item.insert("id", QString::number(id));
            const QString body = todayBody(row.value("title").toString(), id, c.base);
            item.insert("args5", body);
            item.insert("theNewsContent", body);
            items.append(item);
        }
        return Envelope::ok(items);
    });
}
