/*
 * Wraps QXNetworkItem for named server actions: builds the action URL, fills the options with the
 * shared hash and the toast, and wraps both blocks so that they are skipped once the context
 * object is gone.
 */
#include "core/net/ServerAction.h"

#include "core/net/ServerAddress.h"
#include "platform/services/Log.h"

#include <QPointer>

namespace {
// Every action request carries this hash, so no screen's cancel-by-delegate reaches it.
constexpr quint64 kActionHash = 111;
} // namespace

namespace ServerAction {
QXNetworkItem::Ptr start(const QVariantMap& dictionary, const QString& action, SuccessBlock success,
                         ErrorBlock error, QObject* delegate, QObject* context, SuccessBlock stored,
                         const QList<int>& storedCodes) {
    // guarded records whether a context was given at all. Without it, a null QPointer could not be
    // told apart from a destroyed context, so with no context the blocks always run.
    const bool guarded = context != nullptr;
    QPointer<QObject> guard(context);
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(action), dictionary,
        QXNetworkItem::Options{.delegate = delegate,
                               .hashValue = kActionHash,
                               .showHUD = true,
                               .stored = std::move(stored),
                               .storedCodes = storedCodes},
        [success, guarded, guard](const QVariant& reply) {
            // Every reply is logged in masked form before the context check, so it is logged even
            // when the success block is then skipped.
            qCDebug(lcDiag).noquote() << "===" << Log::masked(reply);
            if (success && !(guarded && !guard))
                success(reply);
        },
        [error, guarded, guard](const QXNetworkError& e) {
            if (error && !(guarded && !guard))
                error(e);
        });
    // start() needs an item already owned by a shared_ptr, hence make_shared first; the caller may
    // drop the returned pointer because the registry keeps the running item.
    item->start();
    return item;
}
} // namespace ServerAction
