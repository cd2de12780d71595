// News channels and lists: the channel tree, the recommended list, the channel lists with
// paging, the click count; sample channels and news with pictures and HTML bodies.
#include "devserver/Action.h"
#include "devserver/Envelope.h"
#include "devserver/NewsPages.h"
#include "devserver/SamplePictures.h"

#include <QDateTime>

namespace {

// Serves both as the LIMIT and as the divisor for the page count, so changing it moves both
// together.
constexpr int pageSize = 10;
// Placeholder for the server base in stored HTML; replaced when a reply is made.
const QString basePlaceholder = QStringLiteral("{base}");

// One top-level channel with its second-level channels. aid and bid are text because the channel
// and news tables store them as TEXT.
struct SampleChannel {
    const char* aid;
    const char* aName;
    std::vector<std::pair<const char*, const char*>> second; // bid, bName
};

const std::vector<SampleChannel>& sampleChannels() {
    // Built once on the first call and shared by every later call.
    static const std::vector<SampleChannel> channels{
        {"1", "岚峰新闻", {{"101", "集团要闻"}, {"102", "媒体聚焦"}, {"103", "岚峰视点"}}},
        {"2", "产品资讯", {{"201", "新车速递"}, {"202", "技术解析"}}},
        {"3", "经销商之窗", {{"301", "营销动态"}, {"302", "服务之星"}, {"303", "培训园地"}}},
        {"4", "企业文化", {{"401", "员工风采"}}},
    };
    return channels;
}

// Twelve subjects. The seed picks subjects.at((n * 5 + i) % 12), and n and i rise together, so
// consecutive items of a channel advance by six and each channel alternates between two subjects.
const QStringList subjects{
    "新一代混动平台正式发布", "华东区域经销商大会召开",   "冬季用车安全小贴士",
    "智能座舱升级方案解读",   "岚峰工厂开放日圆满结束",   "售后服务满意度再创新高",
    "新能源车型试驾活动启动", "年度优秀员工表彰名单公布", "零部件供应体系优化进展",
    "车联网服务全面上线",     "青年技术骨干培训营开班",   "春季车展亮点抢先看",
};

// With nine second-level channels the seed writes 207 items, ids 1 to 207; a channel list shows
// pages of 10, 10 and 3.
constexpr int newsPerChannel = 23; // three pages of ten
// How many pictures of each kind setup draws. Item n uses number n % count + 1, which keeps the
// numbers in 1..count.
constexpr int thumbs = 6, wides = 4, bodies = 4;

// These paths are relative both to filesDir, where setup draws the file, and to the server base,
// which replies put in front.
QString thumbPath(int k) {
    return QStringLiteral("/upload/news/thumb%1.png").arg(k);
}
QString widePath(int k) {
    return QStringLiteral("/upload/news/wide%1.png").arg(k);
}
QString desktopPath() {
    return QStringLiteral("/upload/news/desktop.png");
}
QString bodyPath(int k) {
    return QStringLiteral("/upload/news/body%1.png").arg(k);
}

// imageBase is written before each picture path. Setup passes the placeholder, so newsJson and the
// page action can put in the base of the running server. The title is HTML-escaped before it goes
// into the markup.
QString bodyHtml(const QString& title, int n, bool withPictures, const QString& imageBase) {
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"
                                  "<h3>%1</h3><p>记者从岚峰汽车获悉，%1。相关工作按计划推进，"
                                  "各部门协同配合，进展顺利。</p>")
                       .arg(title.toHtmlEscaped());
    if (withPictures)
        html += QStringLiteral("<p><img src=\"%1%2\" width=\"100%\"/></p>")
                    .arg(imageBase, bodyPath(n % bodies + 1));
    html += QStringLiteral("<p>下一步，岚峰汽车将继续以用户为中心，提升产品与服务品质。</p>");
    if (withPictures && n % 2 == 0)
        html += QStringLiteral("<p><img src='%1%2'/></p>")
                    .arg(imageBase, bodyPath((n + 1) % bodies + 1));
    return html + QStringLiteral("</body></html>");
}

// What a real server sends besides tidy rows: a title of several lines, one with a run of Latin
// letters and digits no line break fits, one with "&"; and a page many screens long with a
// table. All three are in the recommended list's first page and in their channel's. News 16
// carries a body an editor wrote on a desktop (see desktopBody).
constexpr int longNews = 4, codeNews = 7, ampersandNews = 10, desktopNews = 16;

// Only ids 4, 7 and 10 get a special title, each still opening with the channel name; every other
// id keeps usual.
QString sampleTitle(int id, const QString& bName, const QString& usual) {
    switch (id) {
    case longNews:
        return bName + QStringLiteral("：岚峰汽车与多家合作伙伴在华东区域经销商大会上共同发布新一代"
                                      "智能混动平台及全系车型升级计划，并宣布售后服务体系全面优化");
    case codeNews:
        return bName + QStringLiteral("：LF7152ABCDEFGH1234567890X型新车正式下线");
    case ampersandNews:
        return bName + QStringLiteral("：岚峰 & 合作伙伴签署战略协议");
    default:
        return usual;
    }
}

// The long page: the usual body, a table of figures, then forty paragraphs; the last one is
// "end".
QString longBody(const QString& body) {
    QString more = QStringLiteral("<table border=\"1\"><tr><th>车型</th><th>续航</th></tr>"
                                  "<tr><td>LF7152</td><td>1200 公里</td></tr>"
                                  "<tr><td>LF6480</td><td>980 公里</td></tr></table>");
    // The chained arg calls fill %1 with the id attribute, present only on paragraph 40, and then
    // %2 with the paragraph number.
    for (int k = 1; k <= 40; ++k)
        more += QStringLiteral("<p%1>第%2段：岚峰汽车持续推进智能化与电动化转型，各区域经销商"
                               "围绕用户需求开展试驾、保养与回访工作，服务质量稳步提升。</p>")
                    .arg(k == 40 ? QStringLiteral(" id=\"end\"") : QString())
                    .arg(k);
    QString html = body;
    // Inserts the extra content just before the closing body tag, so it stays inside the page;
    // bodyHtml writes that tag once.
    return html.replace(QStringLiteral("</body>"), more + QStringLiteral("</body>"));
}

// A body pasted from a desktop editor: a picture far wider than a phone, a wide table of five
// columns, text with its own inline sizes and a <font size>, a paragraph with its own white
// background, a bullet list and a preformatted line of 200 characters.
QString desktopBody(const QString& title, const QString& imageBase) {
    QString cells, head;
    for (int k = 1; k <= 5; ++k) {
        head += QStringLiteral("<th style=\"width:200px\">指标%1</th>").arg(k);
        // Cell values are 1000 + 37k, running from 1037 in the first column to 1185 in the fifth.
        cells += QStringLiteral("<td>第%1列：%2</td>").arg(k).arg(1000 + 37 * k);
    }
    // The multi-argument arg fills %1 to %6 in one pass, so a percent sign in the title is not
    // expanded again. The preformatted line is 28 copies of a 7-character piece (196 characters)
    // plus 4 more, 200 in all.
    QString html =
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"
                       "<h3 style=\"font-size:20px\">%1</h3>"
                       "<p style=\"font-size:16px;line-height:24px\">记者从岚峰汽车获悉，%1。"
                       "以下内容由编辑部在电脑上排版。</p>"
                       "<p><img src=\"%2%3\" width=\"2400\" height=\"800\"/></p>"
                       "<table width=\"1000\" border=\"1\" cellpadding=\"6\"><tr>%4</tr><tr>%5</tr>"
                       "</table>"
                       "<p style=\"background-color:#ffffff;color:#333333;font-size:15px\">"
                       "本段自网页粘贴，带有白色底色：请在夜间模式下阅读。</p>"
                       "<p><font size=\"5\">字号五号的要点：</font></p>"
                       "<ul><li>续航提升百分之二十</li><li>售后网点覆盖全部地级市</li></ul>"
                       "<pre>%6</pre>"
                       "<p style=\"font-size:16px\">以上为本期全部内容。</p></body></html>")
            .arg(title.toHtmlEscaped(), imageBase, desktopPath(), head, cells,
                 QStringLiteral("LF7152-").repeated(28) + QStringLiteral("全部结束"));
    return html;
}

// Pictures are drawn on every start, before the emptiness test, so the files exist even when the
// database is kept. Channels and news are seeded only when channel_one is empty. Returns false on
// the first failure.
bool setup(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS channel_one (aid TEXT PRIMARY KEY, aName TEXT, sort INTEGER);
        CREATE TABLE IF NOT EXISTS channel_two (bid TEXT PRIMARY KEY, aid TEXT, aName TEXT,
            bName TEXT, sort INTEGER);
        CREATE TABLE IF NOT EXISTS news (id INTEGER PRIMARY KEY, aid TEXT, aName TEXT, bid TEXT,
            bName TEXT, title TEXT, author TEXT, appreciation INTEGER DEFAULT 0,
            clickOnThe INTEGER DEFAULT 0, comment INTEGER DEFAULT 0, collection TEXT,
            args1 TEXT, args2 TEXT, args3 TEXT, args4 TEXT, args5 TEXT, drafts TEXT,
            jurisdiction TEXT, pager TEXT, platform TEXT, releaseTime TEXT,
            theNewsContent TEXT, toShare TEXT, updateTime TEXT, url TEXT, recommend INTEGER);
    )"))
        return false;
    for (int k = 1; k <= thumbs; ++k)
        if (!SamplePictures::draw(c.filesDir, thumbPath(k), {200, 150}, 10 + k))
            return false;
    for (int k = 1; k <= wides; ++k)
        if (!SamplePictures::draw(c.filesDir, widePath(k), {640, 280}, 20 + k))
            return false;
    for (int k = 1; k <= bodies; ++k)
        if (!SamplePictures::draw(c.filesDir, bodyPath(k), {600, 400}, 30 + k))
            return false;
    if (!SamplePictures::draw(c.filesDir, desktopPath(), {2400, 800}, 41))
        return false;
    if (!c.db.isEmpty("channel_one"))
        return true;

    // Item n is released n hours before this time, so item 1 is the newest. Lists sorted by
    // releaseTime descending therefore start at the lowest id.
    const QDateTime first(QDate(2026, 3, 1), QTime(9, 0));
    // sortOne and sortTwo record insertion order within their tables. n runs across all channels,
    // so n + 1 is a unique news id.
    int sortOne = 0, sortTwo = 0, n = 0;
    for (const SampleChannel& one : sampleChannels()) {
        if (!c.db.exec("INSERT INTO channel_one VALUES (?, ?, ?)", {one.aid, one.aName, sortOne++}))
            return false;
        for (const auto& [bid, bName] : one.second) {
            if (!c.db.exec("INSERT INTO channel_two VALUES (?, ?, ?, ?, ?)",
                           {bid, one.aid, one.aName, bName, sortTwo++}))
                return false;
            for (int i = 0; i < newsPerChannel; ++i, ++n) {
                const QString title =
                    sampleTitle(n + 1, bName,
                                QStringLiteral("%1：%2").arg(
                                    bName, subjects.at((n * 5 + i) % subjects.size())));
                // Rows of every kind: small picture, wide picture, text only.
                const int kind = i % 3;
                // Kind 0 takes a small picture, kind 1 a wide one, kind 2 none. The path goes into
                // args2, and args3 is "1" only for wide rows.
                const QString picture = kind == 0   ? thumbPath(n % thumbs + 1)
                                        : kind == 1 ? widePath(n % wides + 1)
                                                    : QString();
                const QString time = first.addSecs(-3600 * n).toString("yyyy-MM-dd HH:mm:ss");
                const QString page = QStringLiteral("/news/page.html?id=%1").arg(n + 1);
                // Every fourth item (n % 4 == 3) has a body without pictures. The long item, id 4,
                // is n = 3, so its page holds only text and the table.
                const bool pictures = n % 4 != 3;
                QString body = bodyHtml(title, n, pictures, basePlaceholder);
                if (n + 1 == longNews)
                    body = longBody(body);
                // desktopBody replaces the usual body entirely for id 16, pictures included.
                if (n + 1 == desktopNews)
                    body = desktopBody(title, basePlaceholder);
                // Values follow the column list of the INSERT one to one. Example for n = 3:
                // appreciation is (3 * 7) % 50 = 21, clickOnThe is 100 + 111 = 211, and recommend
                // is 1 since 3 % 3 == 0. The body goes into both args5 and theNewsContent, and
                // toShare is "0" for every fifth item of a channel.
                const QVariantList values{n + 1,
                                          one.aid,
                                          one.aName,
                                          bid,
                                          bName,
                                          title,
                                          QStringLiteral("岚峰汽车报"),
                                          (n * 7) % 50,
                                          100 + (n * 37) % 900,
                                          0,
                                          QStringLiteral("0"),
                                          QString(),
                                          picture,
                                          kind == 1 ? "1" : "",
                                          QString(),
                                          body,
                                          QStringLiteral("0"),
                                          QStringLiteral("0"),
                                          QString(),
                                          QStringLiteral("1"),
                                          time,
                                          body,
                                          i % 5 == 4 ? "0" : "1",
                                          time,
                                          page,
                                          n % 3 == 0 ? 1 : 0};
                if (!c.db.exec("INSERT INTO news (id, aid, aName, bid, bName, title, author, "
                               "appreciation, clickOnThe, comment, collection, args1, args2, "
                               "args3, args4, args5, drafts, jurisdiction, pager, platform, "
                               "releaseTime, theNewsContent, toShare, updateTime, url, "
                               "recommend) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               values))
                    return false;
            }
        }
    }
    return true;
}

// The 27 keys of a news item in list replies; "id" fills the app's news id.
QJsonObject newsJson(const Database::Row& row, const QString& base, int pageNum, int pageTotal) {
    static const QStringList textKeys{
        "aName",       "aid",   "args1",      "args2",      "args3",        "args4", "author",
        "bName",       "bid",   "collection", "drafts",     "jurisdiction", "pager", "platform",
        "releaseTime", "title", "toShare",    "updateTime", "url"};
    QJsonObject item;
    for (const QString& key : textKeys)
        item.insert(key, row.value(key).toString());
    item.insert("id", row.value("id").toString());
    item.insert("appreciation", row.value("appreciation").toString());
    item.insert("clickOnThe", row.value("clickOnThe").toString());
    item.insert("comment", row.value("comment").toString());
    item.insert("args5", row.value("args5").toString().replace(basePlaceholder, base));
    item.insert("theNewsContent",
                row.value("theNewsContent").toString().replace(basePlaceholder, base));
    item.insert("pageNum", QString::number(pageNum));
    item.insert("pageTotal", QString::number(pageTotal));
    return item;
}

// An empty, non-numeric, zero or negative pageNum falls back to page 1.
int requestedPage(const ActionRequest& req) {
    bool ok = false;
    const int page = req.field("pageNum").toInt(&ok);
    return ok && page > 0 ? page : 1;
}

// where is pasted into both statements, and values are bound to its placeholders. Callers
// therefore pass a fixed condition with ? marks and keep request input in values.
QJsonObject newsPage(ServerContext& c, const QString& where, const QVariantList& values,
                     int pageNum) {
    const int total = c.db.scalar("SELECT COUNT(*) FROM news WHERE " + where, values).toInt();
    // Rounds up: 23 rows give (23 + 9) / 10 = 3 pages, and no rows give 0.
    const int pageTotal = (total + pageSize - 1) / pageSize;
    // The page size and offset are appended after the caller's values, matching the LIMIT ? OFFSET
    // ? that follow where. The offset is computed in 64 bits, so page 300000000 gives 2999999990
    // without int overflow.
    QVariantList paged = values;
    // A far page lies past the last row, never back on the first.
    paged << pageSize << (qint64(pageNum) - 1) * pageSize;
    QJsonArray items;
    // id DESC breaks ties in releaseTime, so consecutive pages neither overlap nor skip rows.
    for (const Database::Row& row :
         c.db.query("SELECT * FROM news WHERE " + where +
                        " ORDER BY releaseTime DESC, id DESC LIMIT ? OFFSET ?",
                    paged))
        items.append(newsJson(row, c.base, pageNum, pageTotal));
    return Envelope::page(items, pageNum, pageSize, total);
}

} // namespace

// Exposes this paging to the title search and the favourite message actions.
QJsonObject newsListPage(ServerContext& c, const QString& where, const QVariantList& values,
                         int pageNum) {
    return newsPage(c, where, values, pageNum);
}

bool setupNewsActions(ServerContext& c) {
    return setup(c);
}

void registerNewsActions(ActionRegistry& r) {
    r.add("newsClassification/newsOne_app.do", [](const ActionRequest&, ServerContext& c) {
        QJsonArray channels;
        // Ordered by sort, which setup assigned in insertion order.
        for (const auto& row : c.db.query("SELECT aid, aName FROM channel_one ORDER BY sort"))
            channels.append(QJsonObject{{"aid", row.value("aid").toString()},
                                        {"aName", row.value("aName").toString()}});
        return Envelope::ok(channels);
    });

    r.add("newsClassification/newsTwo_app.do", [](const ActionRequest& req, ServerContext& c) {
        // An unknown aid fails; a known aid with no second-level channels returns an empty list.
        if (!c.db.scalar("SELECT COUNT(*) FROM channel_one WHERE aid = ?", {req.field("aid")})
                 .toInt())
            return Envelope::fail("栏目不存在");
        QJsonArray channels;
        for (const auto& row : c.db.query("SELECT aid, aName, bid, bName FROM channel_two "
                                          "WHERE aid = ? ORDER BY sort",
                                          {req.field("aid")}))
            channels.append(QJsonObject{{"aid", row.value("aid").toString()},
                                        {"aName", row.value("aName").toString()},
                                        {"bid", row.value("bid").toString()},
                                        {"bName", row.value("bName").toString()}});
        return Envelope::ok(channels);
    });

    r.add("newsClassification/newsRecommend_app.do",
          [](const ActionRequest& req, ServerContext& c) {
              return newsPage(c, "recommend = 1", {}, requestedPage(req));
          });

    r.add("newsClassification/newsList_app.do", [](const ActionRequest& req, ServerContext& c) {
        // bid wins when both are sent; the request fails only when neither is present.
        if (!req.field("bid").isEmpty())
            return newsPage(c, "bid = ?", {req.field("bid")}, requestedPage(req));
        if (!req.field("aid").isEmpty())
            return newsPage(c, "aid = ?", {req.field("aid")}, requestedPage(req));
        return Envelope::fail("请选择栏目");
    });

    r.add("newsClassification/newClickNum_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        // The update runs first, so an unknown id changes no rows and the query below leads to the
        // failure reply. A known id gets the already incremented count.
        c.db.exec("UPDATE news SET clickOnThe = clickOnThe + 1 WHERE id = ?", {id});
        const auto rows = c.db.query("SELECT clickOnThe, comment FROM news WHERE id = ?", {id});
        if (rows.empty())
            return Envelope::fail("新闻不存在");
        return Envelope::ok(QJsonObject{{"clickOnThe", rows.front().value("clickOnThe").toString()},
                                        {"comment", rows.front().value("comment").toString()}});
    });

    // The item's web page, the link a share carries.
    r.addPath("/dravenholt/news/page.html", [](const ActionRequest& req, ServerContext& c) {
        const QString html =
            c.db.scalar("SELECT theNewsContent FROM news WHERE id = ?", {req.field("id")})
                .toString();
        // A missing item and an empty stored body both give the 404 page.
        if (html.isEmpty())
            return ActionReply::html("<html><body>新闻不存在</body></html>", 404);
        // Copies the const string so the placeholder can be replaced with the server base.
        return ActionReply::html(QString(html).replace(basePlaceholder, c.base));
    });
}
