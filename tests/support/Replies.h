#pragma once

#include <QJsonObject>
#include <QString>

// Scripted answers for the ways a request goes wrong, for TestServer::script(); the caller adds
// the "path" (ScreenFixture::script() does).
namespace Replies {

// The server says no: status "1" and its message.
inline QJsonObject refused(const QString& msg) {
    return {{"body", QStringLiteral(R"({"status":"1","msg":"%1"})").arg(msg)}};
}

// An HTML error page with this HTTP status.
inline QJsonObject errorPage(int status = 500) {
    return {{"http_status", status},
            {"body", QStringLiteral("<html>error</html>")},
            {"content_type", QStringLiteral("text/html")}};
}

// The connection closes without an answer, on the first try and on the retry.
inline QJsonObject dropped() {
    return {{"close", true}, {"times", 2}};
}

} // namespace Replies
