// The home screen's advert carousel and the news item behind a picture.
#include "devserver/Action.h"
#include "devserver/Envelope.h"
#include "devserver/NewsPages.h"
#include "devserver/SamplePictures.h"

#include <QJsonArray>

// Creates the carousel table and draws its three pictures at every start; the rows go in only
// while the table is empty.
bool setupCarouselActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS carousel (id INTEGER PRIMARY KEY, imgUrl TEXT NOT NULL,
            args_2 TEXT, args_3 TEXT, sort INTEGER);
    )"))
        return false;
    for (int k = 1; k <= 3; ++k)
        if (!SamplePictures::draw(c.filesDir, QStringLiteral("/upload/lunbo/lunbo%1.png").arg(k),
                                  {640, 360}, 20 + k))
            return false;
    if (!c.db.isEmpty("carousel"))
        return true;
    // Pictures open the first news items; the last has no news item behind it.
    return c.db.insertRows("carousel", {"imgUrl", "args_2", "args_3", "sort"},
                           {{"/upload/lunbo/lunbo1.png", "1", "岚峰新车型全国上市", 1},
                            {"/upload/lunbo/lunbo2.png", "2", "经销商年会在杭州召开", 2},
                            {"/upload/lunbo/lunbo3.png", "", "岚峰汽车报 欢迎您", 3}});
}

void registerCarouselActions(ActionRegistry& r) {
    // Ordered by sort, not id; each value including id is sent as text, and an empty args_2 goes
    // out as an empty string.
    r.add("lunBoImages/lunBoImages_app.do", [](const ActionRequest&, ServerContext& c) {
        QJsonArray pictures;
        for (const auto& row :
             c.db.query("SELECT id, imgUrl, args_2, args_3 FROM carousel ORDER BY sort"))
            pictures.append(QJsonObject{{"id", row.value("id").toString()},
                                        {"imgUrl", row.value("imgUrl").toString()},
                                        {"args_2", row.value("args_2").toString()},
                                        {"args_3", row.value("args_3").toString()}});
        // Success even when the table is empty, with an empty array.
        return Envelope::ok(pictures, "加载成功");
    });

    // Fetches the item through newsListPage with an id filter and a count of 1, so the detail has
    // the same shape as a list entry; an empty id fails before any query.
    r.add("newsClassification/getNewDetail_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        if (id.isEmpty())
            return Envelope::fail("缺少新闻ID");
        const QJsonArray items = newsListPage(c, "id = ?", {id}, 1).value("data").toArray();
        // No matching news leaves the data array empty, and the reply fails.
        if (items.isEmpty())
            return Envelope::fail("新闻不存在");
        return Envelope::ok(items.first().toObject());
    });
}
