// Traffic restrictions by region and the recommended applications.
#include "devserver/Action.h"
#include "devserver/Envelope.h"
#include "devserver/SamplePictures.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace {

// Index 0 is Monday, so restriction reads the name as kWeekdays[dayOfWeek - 1]; a valid QDate
// gives 1 to 7, which keeps the index in 0..6.
const char* const kWeekdays[] = {"星期一", "星期二", "星期三", "星期四",
                                 "星期五", "星期六", "星期日"};
// Plate endings kept off the roads on weekdays, Monday first; each region starts the rotation at
// its own place.
const char* const kEndings[] = {"1和6", "2和7", "3和8", "4和9", "5和0"};

// The restriction text of one region on one day.
QString restriction(const Database::Row& region, const QDate& day) {
    // The only caller rejects invalid dates before calling, so weekday is never 0 here.
    const int weekday = day.dayOfWeek(); // 1 = Monday
    const QString title = region.value("title").toString();
    QString text =
        QStringLiteral("%1 %2\n").arg(day.toString("yyyy-MM-dd"), kWeekdays[weekday - 1]);
    // Days 6 and 7 (Saturday and Sunday) stop after the date line and one sentence, with no plate
    // endings, hours or area.
    if (weekday > 5)
        return text + QStringLiteral("%1今日不限行。").arg(title);
    const int shift = region.value("shift").toInt();
    // The pair index is (weekday - 1 + shift) % 5, so each region moves one pair per day from its
    // own start. Example: shift 2 on a Wednesday (weekday 3) gives (2 + 2) % 5 = 4, the fifth
    // pair. The seeded shifts lie in 0..4.
    text += QStringLiteral("%1限行尾号：%2\n").arg(title, kEndings[(weekday - 1 + shift) % 5]);
    text += QStringLiteral("限行时间：%1\n").arg(region.value("hours").toString());
    text += QStringLiteral("限行区域：%1").arg(region.value("area").toString());
    return text;
}

// These cities are added after the five detailed regions. Each gets the same hours and area text
// and a shift equal to its position modulo 5, so the cities are spread evenly over the five
// rotations.
const char* const kMoreRegions[] = {
    "上海市", "广州市",   "深圳市", "重庆市",     "武汉市", "西安市", "南京市",   "苏州市",
    "郑州市", "长沙市",   "沈阳市", "青岛市",     "济南市", "合肥市", "福州市",   "厦门市",
    "南昌市", "昆明市",   "贵阳市", "南宁市",     "海口市", "太原市", "石家庄市", "呼和浩特市",
    "长春市", "哈尔滨市", "大连市", "宁波市",     "无锡市", "温州市", "佛山市",   "东莞市",
    "珠海市", "银川市",   "西宁市", "乌鲁木齐市", "拉萨市", "唐山市", "保定市",   "洛阳市",
    "徐州市", "常州市",   "南通市", "烟台市",     "绍兴市"};

// The first app's introduction as long as a real one (about 2,000 characters).
QString longIntroduction(const QString& start) {
    const QString more = QStringLiteral(
        "首页按栏目浏览集团要闻、媒体聚焦与经销商之窗，下拉刷新、上拉加载更多；新闻详情支持评论、"
        "点赞、收藏与分享，评论列表实时更新。个人中心汇集消息中心、我的收藏、意见反馈与设置，"
        "活动中心提供答题抽奖与刮刮乐，天气与限行信息每日更新。");
    QString text = start;
    // Appends whole copies of more until the text reaches 2,000 UTF-16 units, so the result can
    // overshoot by up to one copy. An empty start still ends, because more is not empty.
    while (text.size() < 2000)
        text += more;
    return text;
}

// Every column goes out as a string. The "{base}" marker stored in address is replaced by the
// server base of this run, so the stored address does not depend on the host.
QJsonObject appJson(const Database::Row& row, const QString& base) {
    QJsonObject app;
    for (const char* key : {"id", "name", "photo", "introduction", "version", "clickNum",
                            "isRelease", "args1", "args2", "args3", "args4", "args5", "pager"})
        app.insert(key, row.value(key).toString());
    app.insert("address", row.value("address").toString().replace("{base}", base));
    return app;
}

} // namespace

// Creates both tables if they are missing and seeds each one only while it is empty, so a restart
// keeps click counts. Returns false on the first failed statement, picture or insert.
bool setupLimitActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS limit_region (id INTEGER PRIMARY KEY, title TEXT NOT NULL,
            shift INTEGER NOT NULL, hours TEXT NOT NULL, area TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS app (id INTEGER PRIMARY KEY, name TEXT NOT NULL, photo TEXT,
            address TEXT, introduction TEXT, version TEXT, clickNum INTEGER NOT NULL DEFAULT 0,
            isRelease TEXT, args1 TEXT, args2 TEXT, args3 TEXT, args4 TEXT, args5 TEXT,
            pager TEXT);
    )"))
        return false;
    if (c.db.isEmpty("limit_region")) {
        std::vector<QVariantList> regions{
            {"北京市", 0, "7:00-20:00", "五环路以内道路（不含五环路），外地车辆另按进京规定执行。"},
            {"天津市", 2, "7:00-19:00", "外环线以内道路（不含外环线）。"},
            {"杭州市", 3, "7:00-9:00，16:30-18:30",
             "绕城高速合围区域内的道路，以及西湖风景名胜区各出入口道路。"},
            {"成都市", 4, "7:30-20:00", "绕城高速（不含）以内的所有道路。"},
            {"兰州市", 1, "7:00-20:00", "主城区主干道。"}};
        // More regions than a screen holds, as the real list has.
        int k = 0;
        // k counts from 0, so the shifts run 0, 1, 2, 3, 4, 0, ... down the list.
        for (const char* city : kMoreRegions)
            regions.push_back({city, k++ % 5, "7:00-20:00", "主城区道路。"});
        if (!c.db.insertRows("limit_region", {"title", "shift", "hours", "area"}, regions))
            return false;
    }
    if (c.db.isEmpty("app")) {
        const struct {
            const char* name;
            const char* introduction;
            const char* version;
        } apps[] = {
            {"岚峰汽车报",
             "集团新闻、经销商动态与活动中心，随时随地阅读。支持离线下载、夜间模式与字体大小调节。",
             "1.0"},
            {"岚峰车主", "车主服务：预约保养、道路救援、违章查询与积分商城。", "2.3"},
            {"岚峰经销商", "经销商日常工作：库存、订单、试驾预约与客户回访。", "1.8"},
            {"岚峰学堂", "员工培训课程、考试与证书，碎片时间学习产品知识。", "3.1"},
            {"岚峰出行", "分时租车与长租服务，一键找车、开锁与还车。", "1.2"},
        };
        int i = 0;
        for (const auto& a : apps) {
            // i is 1 for the first app, which names app1.png and app1.html and gives each picture
            // its own seed, 20 + i. Only i == 1 gets the padded introduction.
            ++i;
            const QString introduction =
                i == 1 ? longIntroduction(a.introduction) : QString(a.introduction);
            const QString photo = QStringLiteral("/upload/app/app%1.png").arg(i);
            if (!SamplePictures::draw(c.filesDir, photo, {180, 180}, 20 + i))
                return false;
            const QString page = QStringLiteral("/download/app%1.html").arg(i);
            QDir().mkpath(c.filesDir + "/download");
            QFile html(c.filesDir + page);
            // A page file that cannot be opened is skipped without failing setup, and the row is
            // still inserted.
            if (html.open(QIODevice::WriteOnly))
                html.write(QStringLiteral("<!doctype html><meta charset=utf-8><title>%1</title>"
                                          "<h1>%1</h1><p>%2</p>")
                               .arg(a.name, introduction)
                               .toUtf8());
            // The address keeps the "{base}" prefix for appJson to replace. clickNum starts at 0,
            // and isRelease '1' is what puts the row into list_app.do.
            if (!c.db.exec("INSERT INTO app (name, photo, address, introduction, version, "
                           "clickNum, isRelease) VALUES (?, ?, ?, ?, ?, 0, '1')",
                           {a.name, photo, "{base}" + page, introduction, a.version}))
                return false;
        }
    }
    return true;
}

void registerLimitActions(ActionRegistry& r) {
    r.add("limitLine/getLimitLineTitle_app.do", [](const ActionRequest&, ServerContext& c) {
        QJsonArray titles;
        // Ordered by id, so the five detailed regions come first, followed by kMoreRegions in
        // array order.
        for (const Database::Row& row :
             c.db.query("SELECT id, title FROM limit_region ORDER BY id"))
            titles.append(QJsonObject{{"id", row.value("id").toString()},
                                      {"title", row.value("title").toString()}});
        return Envelope::ok(titles);
    });

    r.add("limitLine/limitLineNum_app.do", [](const ActionRequest& req, ServerContext& c) {
        // Anything not in yyyy-MM-dd form gives an invalid date and is rejected before the region
        // lookup.
        const QDate day = QDate::fromString(req.field("todayTime"), "yyyy-MM-dd");
        if (!day.isValid())
            return Envelope::fail("日期格式有误");
        const std::vector<Database::Row> rows =
            c.db.query("SELECT * FROM limit_region WHERE title = ?", {req.field("title")});
        if (rows.empty())
            return Envelope::fail("暂无该地区限行信息");
        return Envelope::ok(
            QJsonArray{QJsonObject{{"title", rows.front().value("title").toString()},
                                   {"content", restriction(rows.front(), day)}}});
    });

    r.add("appManager/list_app.do", [](const ActionRequest&, ServerContext& c) {
        QJsonArray apps;
        for (const Database::Row& row :
             c.db.query("SELECT * FROM app WHERE isRelease = '1' ORDER BY id"))
            apps.append(appJson(row, c.base));
        return Envelope::ok(apps);
    });

    r.add("appManager/getDetail_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        const std::vector<Database::Row> rows = c.db.query("SELECT * FROM app WHERE id = ?", {id});
        if (id.isEmpty() || rows.empty())
            return Envelope::fail("应用不存在");
        c.db.exec("UPDATE app SET clickNum = clickNum + 1 WHERE id = ?", {id});
        QJsonObject app = appJson(rows.front(), c.base);
        // The reply's clickNum is the value read before the update plus one, not a re-read, so it
        // matches the stored count when the update succeeds.
        app.insert("clickNum", QString::number(rows.front().value("clickNum").toInt() + 1));
        return Envelope::ok(app);
    });
}
