// Title search over the news, and the members' favourites: the list, delete, and the stored
// page of a kept item. The favourite table is made here; the detail module's toggle fills it too.
// A favourite's id is its row id.
#include "devserver/Action.h"
#include "devserver/Envelope.h"
#include "devserver/NewsPages.h"

#include <QDateTime>

namespace {

// A LIKE pattern that matches text literally.
QString containsPattern(QString text) {
    text.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
    return "%" + text + "%";
}

int requestedPage(const ActionRequest& req) {
    bool ok = false;
    const int page = req.field("pageNum").toInt(&ok);
    return ok && page > 0 ? page : 1;
}

} // namespace

bool setupFavoritesActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS favourite (newsId INTEGER, userId TEXT, time TEXT,
            PRIMARY KEY (newsId, userId));
    )"))
        return false;
    if (!c.db.isEmpty("favourite"))
        return true;
    // jz1001 keeps twelve items over several channels (more than a screen; not news 1, which
    // the toggle checks start from), jz1002 three;
    // the dealers keep none.
    struct Sample {
        const char* jobNumber;
        std::vector<int> news;
    };
    const Sample samples[] = {
        {"jz1001", {4, 2, 5, 24, 26, 47, 70, 93, 95, 116, 139, 162}},
        {"jz1002", {3, 48, 117}},
    };
    const QDateTime first(QDate(2026, 3, 2), QTime(8, 30));
    int k = 0;
    for (const Sample& s : samples) {
        const QString userId =
            c.db.scalar("SELECT id FROM member WHERE jobNumber = ?", {s.jobNumber}).toString();
        if (userId.isEmpty())
            continue;
        for (int newsId : s.news) {
            const QString time = first.addSecs(-5400 * k++).toString("yyyy-MM-dd HH:mm:ss");
            if (!c.db.exec("INSERT OR IGNORE INTO favourite VALUES (?, ?, ?)",
                           {newsId, userId, time}))
                return false;
        }
    }
    return true;
}

void registerFavoritesActions(ActionRegistry& r) {
    // Every news item whose title holds the words; no words match every item.
    r.add("newsClassification/newsTitleList_app.do",
          [](const ActionRequest& req, ServerContext& c) {
              return newsListPage(c, "title LIKE ? ESCAPE '\\'",
                                  {containsPattern(req.field("title"))}, requestedPage(req));
          });

    // Newest first: "args1" the title, "args2" the time it was kept.
    r.add("favore/getFavore_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString user = req.field("id");
        if (user.isEmpty())
            return Envelope::fail("请先登录");
        QJsonArray records;
        for (const auto& row : c.db.query(
                 "SELECT f.rowid AS fid, f.newsId, f.time, n.title, n.bName FROM favourite f "
                 "JOIN news n ON n.id = f.newsId WHERE f.userId = ? ORDER BY f.time DESC, fid",
                 {user}))
            records.append(QJsonObject{{"id", row.value("fid").toString()},
                                       {"newsid", row.value("newsId").toString()},
                                       {"args1", row.value("title").toString()},
                                       {"args2", row.value("time").toString()},
                                       {"bName", row.value("bName").toString()}});
        return Envelope::ok(records);
    });

    r.add("favore/deleteFavoreNews_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        if (id.isEmpty() ||
            !c.db.scalar("SELECT COUNT(*) FROM favourite WHERE rowid = ?", {id}).toInt())
            return Envelope::fail("收藏不存在");
        if (!c.db.exec("DELETE FROM favourite WHERE rowid = ?", {id}))
            return Envelope::fail("删除失败");
        return Envelope::ok(QJsonValue::Undefined, "删除成功");
    });

    // The whole news item: the favourites read "url" (the page's own address, written after the
    // server base by the app) and "theNewsContent"; the message centre fills a news record.
    r.add("favore/getFavoreMessage_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QJsonArray items =
            newsListPage(c, "id = ?", {req.field("id")}, 1).value("data").toArray();
        if (items.isEmpty())
            return Envelope::fail("新闻不存在");
        return Envelope::ok(items.first().toObject());
    });
}
