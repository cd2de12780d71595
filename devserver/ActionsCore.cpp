// Start-up actions: the launch image, the push token and the message-centre record.
#include "devserver/Action.h"
#include "devserver/Envelope.h"
#include "devserver/SamplePictures.h"

#include <QDateTime>

namespace {

// Local time as text for the token and message rows.
QString now() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
}

} // namespace

// Tables and both pictures are made at every start; only launch_image gets a sample row, and only
// while it is empty.
bool setupCoreActions(ServerContext& c) {
    if (!c.db.execScript(R"(
        CREATE TABLE IF NOT EXISTS launch_image (id INTEGER PRIMARY KEY, imgUrl TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS device_token (id INTEGER PRIMARY KEY, deviceToken TEXT,
            phonetype TEXT, time TEXT);
        CREATE TABLE IF NOT EXISTS message_record (id INTEGER PRIMARY KEY, jurisdiction TEXT,
            messageType TEXT, args1 TEXT, messageHeader TEXT, time TEXT);
    )"))
        return false;
    if (!SamplePictures::draw(c.filesDir, "/upload/launch/launch1.png", {640, 1136}, 1) ||
        !SamplePictures::draw(c.filesDir, "/images/ic_launcher_web.png", {144, 144}, 7))
        return false;
    // The launch_image table is filled on its own check, so a store that lost its row gets the
    // sample again at the next start.
    if (c.db.isEmpty("launch_image") &&
        !c.db.insertRows("launch_image", {"imgUrl"}, {{"/upload/launch/launch1.png"}}))
        return false;
    return true;
}

void registerCoreActions(ActionRegistry& r) {
    // The newest row, by highest id, is the launch image; an empty URL answers failure rather than
    // an empty address.
    r.add("lunBoImages/geturl_app.do", [](const ActionRequest&, ServerContext& c) {
        const QString url =
            c.db.scalar("SELECT imgUrl FROM launch_image ORDER BY id DESC LIMIT 1").toString();
        if (url.isEmpty())
            return Envelope::fail("暂无启动图");
        return Envelope::ok(QJsonObject{{"imgUrl", url}});
    });

    // Each call appends a row, so a device registering twice is stored twice; phonetype may be
    // empty.
    r.add("device/deviceToken_app.do", [](const ActionRequest& req, ServerContext& c) {
        if (req.field("deviceToken").isEmpty())
            return Envelope::fail("缺少设备标识");
        c.db.exec("INSERT INTO device_token (deviceToken, phonetype, time) VALUES (?, ?, ?)",
                  {req.field("deviceToken"), req.field("phonetype"), now()});
        return Envelope::ok(QJsonValue::Undefined, "保存成功");
    });

    // Only args1 and messageHeader are required; jurisdiction and messageType are stored as sent,
    // empty when absent.
    r.add("messagecenter/getMessageSave_app.do", [](const ActionRequest& req, ServerContext& c) {
        if (req.field("args1").isEmpty() || req.field("messageHeader").isEmpty())
            return Envelope::fail("记录失败");
        c.db.exec("INSERT INTO message_record (jurisdiction, messageType, args1, messageHeader, "
                  "time) VALUES (?, ?, ?, ?, ?)",
                  {req.field("jurisdiction"), req.field("messageType"), req.field("args1"),
                   req.field("messageHeader"), now()});
        return Envelope::ok(QJsonValue::Undefined, "记录成功");
    });
}
