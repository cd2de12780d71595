#pragma once

#include <QJsonArray>
#include <QJsonObject>

// Reading the server's request log (TestServer::requests()).
namespace RequestLog {

// The form fields of one logged request; a negative index counts from the end. Empty when the
// log holds no such request.
inline QJsonObject fields(const QJsonArray& requests, qsizetype index = -1) {
    const qsizetype i = index < 0 ? requests.size() + index : index;
    if (i < 0 || i >= requests.size())
        return {};
    return requests.at(i).toObject().value("fields").toObject();
}

} // namespace RequestLog
