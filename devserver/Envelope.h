#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The reply envelope of the news server: {"status":"0","msg":...,"data":...}.
namespace Envelope {
QJsonObject ok(const QJsonValue& data = QJsonValue(QJsonValue::Undefined),
               const QString& msg = QStringLiteral("操作成功"));
QJsonObject fail(const QString& msg, const QString& status = QStringLiteral("1"));
// A paged list: "data" the page's items, "pageMap" {"pageNum","pageSize","pageTotal","total"}.
QJsonObject page(const QJsonArray& items, int pageNum, int pageSize, int total);
} // namespace Envelope
