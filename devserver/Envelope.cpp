/*
 * Builds the news server's reply objects. ok and fail make the {"status","msg"} envelope, and page
 * wraps a list in ok and adds its paging counts under "pageMap".
 */
#include "devserver/Envelope.h"

namespace Envelope {

QJsonObject ok(const QJsonValue& data, const QString& msg) {
    QJsonObject reply{{"status", "0"}, {"msg", msg}};
    // An undefined value leaves "data" out. A JSON null is not undefined, so it is still written
    // as "data": null.
    if (!data.isUndefined())
        reply.insert("data", data);
    return reply;
}

QJsonObject fail(const QString& msg, const QString& status) {
    return QJsonObject{{"status", status}, {"msg", msg}};
}

QJsonObject page(const QJsonArray& items, int pageNum, int pageSize, int total) {
    // Rounds up, so a partial last page counts as a page: total 25 with pageSize 10 gives 3, and
    // total 0 gives 0. A pageSize of zero or less also gives 0 and avoids dividing by zero.
    const int pageTotal = pageSize > 0 ? (total + pageSize - 1) / pageSize : 0;
    QJsonObject reply = ok(items);
    reply.insert("pageMap", QJsonObject{{"pageNum", pageNum},
                                        {"pageSize", pageSize},
                                        {"pageTotal", pageTotal},
                                        {"total", total}});
    return reply;
}

} // namespace Envelope
