/*
 * Sends the member sign-in as one form POST through the shared handler. It passes no delegate, so
 * the returned hash is 0 and cancelForDelegate never matches this request.
 */
#include "core/net/QXNetwokAPI.h"

#include "core/net/QXNetworkHandler.h"
#include "core/net/ServerAddress.h"

void QXNetwokAPI::loginByMemberName(const QString& memberName, const QString& password,
                                    QXNetworkItem::SuccessBlock successBlock,
                                    QXNetworkItem::FailureBlock failureBlock, bool showHUD) {
    // QVariantMap keeps its fields sorted by key, and formBody writes them in that order.
    const QVariantMap params{{QStringLiteral("memberName"), memberName},
                             {QStringLiteral("password"), password}};
    QXNetworkHandler::sharedInstance().conURL(
        ServerAddress::actionUrl(QStringLiteral("mem/log_app.do")), QXNetworkItem::kTypeFormPost,
        params, nullptr, showHUD, std::move(successBlock), std::move(failureBlock));
}
