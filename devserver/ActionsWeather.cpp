// The weather service's one path, served here in its own reply form (not the news envelope).
#include "devserver/Action.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Served by its path through addPath, not by an action name like the news actions.
const char* const kWeatherPath = "/telematics/v3/weather";

// Accepts exactly "longitude,latitude" with both parts numeric and in range: "116.40,39.90"
// passes, while "39.90" (one part) and "200,10" (longitude over 180) fail.
bool validLocation(const QString& location) {
    const QStringList parts = location.split(',');
    if (parts.size() != 2)
        return false;
    bool okLng = false;
    bool okLat = false;
    const double lng = parts.at(0).toDouble(&okLng);
    const double lat = parts.at(1).toDouble(&okLat);
    return okLng && okLat && lng >= -180 && lng <= 180 && lat >= -90 && lat <= 90;
}

// Failure replies share the success form's error, status and date keys.
QJsonObject weatherError(int error, const QString& status) {
    return QJsonObject{{"error", error},
                       {"status", status},
                       {"date", QDate::currentDate().toString("yyyy-MM-dd")}};
}

} // namespace

// Creates the three tables and seeds each only while it is empty, so rows changed in the database
// survive a restart; any failed step makes setup return false.
bool setupWeatherActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS weather_city (id INTEGER PRIMARY KEY, currentCity TEXT,
            pm25 TEXT);
        CREATE TABLE IF NOT EXISTS weather_index (id INTEGER PRIMARY KEY, title TEXT, zs TEXT,
            tipt TEXT, des TEXT);
        CREATE TABLE IF NOT EXISTS weather_day (id INTEGER PRIMARY KEY, date TEXT, weather TEXT,
            wind TEXT, temperature TEXT);
    )"))
        return false;
    if (c.db.isEmpty("weather_city") &&
        !c.db.insertRows("weather_city", {"currentCity", "pm25"}, {{"北京市", "45"}}))
        return false;
    if (c.db.isEmpty("weather_index") &&
        !c.db.insertRows(
            "weather_index", {"title", "zs", "tipt", "des"},
            {{"穿衣", "较冷", "穿衣指数", "建议着厚外套加毛衣等服装。"},
             {"洗车", "较适宜", "洗车指数", "较适宜洗车，未来一天无雨。"},
             {"感冒", "少发", "感冒指数", "各项气象条件适宜，无明显降温过程。"},
             {"紫外线强度", "弱", "紫外线强度指数", "紫外线强度较弱，外出前涂擦防晒霜。"}}))
        return false;
    // Only the first day's date text carries the live temperature; the later ones name just the
    // weekday.
    if (c.db.isEmpty("weather_day") &&
        !c.db.insertRows("weather_day", {"date", "weather", "wind", "temperature"},
                         {{"周三 11月05日 (实时：15℃)", "晴", "微风", "18 ~ 6℃"},
                          {"周四", "多云", "北风3-4级", "16 ~ 4℃"},
                          {"周五", "小雨", "微风", "12 ~ 3℃"},
                          {"周六", "雷阵雨", "南风3-4级", "14 ~ 5℃"}}))
        return false;
    return true;
}

void registerWeatherActions(ActionRegistry& r) {
    // Checks run in order: a missing ak gives error 101 before the location is looked at, and a
    // bad location gives -3.
    r.addPath(kWeatherPath, [](const ActionRequest& req, ServerContext& c) -> ActionReply {
        if (req.field("ak").isEmpty())
            return weatherError(101, "AK参数不存在");
        if (!validLocation(req.field("location")))
            return weatherError(-3, "No result available");
        // Only the first city row is used; with none, currentCity and pm25 become empty strings
        // below.
        const auto city = c.db.query("SELECT currentCity, pm25 FROM weather_city LIMIT 1");
        QJsonArray index;
        // Ordering by id keeps the index entries and days in the order they were seeded.
        for (const auto& row :
             c.db.query("SELECT title, zs, tipt, des FROM weather_index ORDER BY id"))
            index.append(QJsonObject{{"title", row.value("title").toString()},
                                     {"zs", row.value("zs").toString()},
                                     {"tipt", row.value("tipt").toString()},
                                     {"des", row.value("des").toString()}});
        QJsonArray days;
        for (const auto& row :
             c.db.query("SELECT date, weather, wind, temperature FROM weather_day ORDER BY id"))
            days.append(QJsonObject{{"date", row.value("date").toString()},
                                    {"weather", row.value("weather").toString()},
                                    {"wind", row.value("wind").toString()},
                                    {"temperature", row.value("temperature").toString()}});
        QJsonObject result{
            {"currentCity",
             city.empty() ? QString() : city.front().value("currentCity").toString()},
            {"pm25", city.empty() ? QString() : city.front().value("pm25").toString()},
            {"index", index},
            {"weather_data", days}};
        // Any output other than "json", including none, gets this HTML body with status 200.
        if (req.field("output") != "json")
            return ActionReply::html("<error>output</error>", 200);
        // The one city's result goes in a one-element results array, with error 0.
        return QJsonObject{{"error", 0},
                           {"status", "success"},
                           {"date", QDate::currentDate().toString("yyyy-MM-dd")},
                           {"results", QJsonArray{result}}};
    });
}
