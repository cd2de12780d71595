// The member's own profile: avatar upload and nickname change. Uploaded avatars are stored under
// the static files as "/upload/head/<id>-<time>.<png|jpg>" and become the member's photo.
#include "devserver/Action.h"
#include "devserver/Envelope.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {
// An empty id fails at once, without querying; otherwise the member exists when at least one row
// has that id.
bool memberExists(ServerContext& c, const QString& id) {
    return !id.isEmpty() &&
           c.db.scalar("SELECT COUNT(*) FROM member WHERE id = ?", {id}).toInt() > 0;
}
} // namespace

bool setupProfileActions(ServerContext&) {
    // The member table belongs to the sign-in actions.
    return true;
}

void registerProfileActions(ActionRegistry& r) {
    r.add("mem/getSave_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        const ActionRequest::File* file = nullptr;
        // If several parts are named "file", the last one wins.
        for (const ActionRequest::File& f : req.files)
            if (f.name == "file")
                file = &f;
        if (!memberExists(c, id) || !file || file->content.isEmpty())
            return Envelope::fail("头像上传失败");
        // Only the PNG signature is checked: any other content is stored under a "jpg" name
        // unchecked.
        const bool png = file->content.startsWith("\x89PNG");
        // The millisecond time keeps repeated uploads by one member apart, e.g. id 7 gives
        // "/upload/head/7-<ms>.png", and the old file stays on disk.
        const QString path = QStringLiteral("/upload/head/%1-%2.%3")
                                 .arg(id)
                                 .arg(QDateTime::currentMSecsSinceEpoch())
                                 .arg(png ? "png" : "jpg");
        // The folder must exist before the open below; a failure here shows up as that open
        // failing.
        QDir().mkpath(c.filesDir + "/upload/head");
        QFile out(c.filesDir + path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file->content) != file->content.size())
            return Envelope::fail("头像上传失败");
        // The photo changes only after the whole file is written, and the reply returns the same
        // relative path.
        c.db.exec("UPDATE member SET photo = ? WHERE id = ?", {path, id});
        return Envelope::ok(path, "上传成功");
    });

    r.add("mem/editMember_app.do", [](const ActionRequest& req, ServerContext& c) {
        const QString id = req.field("id");
        // The nickname field must be present; its value is stored as sent.
        if (!memberExists(c, id) || !req.has("nickname"))
            return Envelope::fail("修改失败");
        c.db.exec("UPDATE member SET nickname = ? WHERE id = ?", {req.field("nickname"), id});
        return Envelope::ok(QJsonValue::Undefined, "修改成功");
    });
}
