/*
 * Keeps the shared list of running request items and the count behind the wait toast. An item
 * joins through addItem when its own start sends it. It leaves through removeItem when its reply
 * is handled, or when it is cancelled by delegate or by screens let go. Each removal cancels the
 * item, so none of its blocks run after it. The one QNetworkAccessManager is made on first use,
 * with the handler as its parent.
 */
#include "core/net/QXNetworkHandler.h"

#include "core/NotificationNames.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/NotificationCenter.h"

#include <QNetworkAccessManager>
#include <limits>

QXNetworkHandler& QXNetworkHandler::sharedInstance() {
    // It is allocated once and never deleted, so the handler and its manager live until the
    // process exits.
    static QXNetworkHandler* handler = new QXNetworkHandler;
    return *handler;
}

QXNetworkHandler::QXNetworkHandler() {
    // Screens let go all at once (a sign-in or sign-out starts the screens anew) stop what they
    // asked for, rather than leave it running to a reply nobody hears.
    connect(&AppEvents::instance(), &AppEvents::screensLetGo, this,
            [this](const QList<QObject*>& screens) { cancelUnder(screens); });
}

void QXNetworkHandler::cancelUnder(const QList<QObject*>& screens) {
    // The loop walks a copy, because removeItem erases from m_items while it runs.
    const QList<QXNetworkItem::Ptr> items = m_items;
    for (const QXNetworkItem::Ptr& item : items) {
        // The walk climbs the delegate's parent chain, so a request whose delegate is a child of a
        // let-go screen is cancelled too. An item with no delegate never matches.
        for (const QObject* o = item->delegate(); o; o = o->parent()) {
            if (screens.contains(o)) {
                removeItem(item);
                break;
            }
        }
    }
}

QNetworkAccessManager* QXNetworkHandler::manager() {
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}

void QXNetworkHandler::addItem(const QXNetworkItem::Ptr& item) {
    if (!item || m_items.contains(item))
        return;
    if (item->showHUD() && m_showHUDReqCount < std::numeric_limits<quint64>::max()) {
        // Only the step from 0 to 1 posts ShowHud. Three showHUD items started together post it
        // once.
        if (m_showHUDReqCount++ == 0)
            NotificationCenter::defaultCenter().post(Notifications::ShowHud);
    }
    m_items.append(item);
}

void QXNetworkHandler::removeItem(const QXNetworkItem::Ptr& item) {
    removeItem(item.get());
}

void QXNetworkHandler::removeItem(QXNetworkItem* item) {
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [item](const QXNetworkItem::Ptr& p) { return p.get() == item; });
    // A null or unregistered item returns here, and it is not cancelled.
    if (!item || it == m_items.end())
        return;
    // Hold it until we are done: taking it out may drop the last pointer.
    const QXNetworkItem::Ptr held = *it;
    m_items.erase(it);
    // cancel empties the blocks before it releases the reply. A removal from inside one block
    // therefore stops every later block.
    held->cancel();
    if (held->showHUD() && m_showHUDReqCount > 0) {
        // This mirrors addItem: HideHud is posted on the step from 1 to 0, after the last of the
        // showHUD items ends.
        if (--m_showHUDReqCount == 0)
            NotificationCenter::defaultCenter().post(Notifications::HideHud);
    }
}

bool QXNetworkHandler::cancelForDelegate(const QObject* delegate) {
    // Without a delegate there is nothing to match; hash 0 is every item made without one.
    if (!delegate)
        return false;
    // The delegate's address is the only thing used; it is never dereferenced.
    const quint64 hash = QXNetworkItem::hashOf(delegate);
    const QList<QXNetworkItem::Ptr> items = m_items;
    bool found = false;
    for (const QXNetworkItem::Ptr& item : items) {
        if (item->hashValue() == hash) {
            removeItem(item);
            found = true;
        }
    }
    return found;
}

quint64 QXNetworkHandler::conURL(const QString& url, int networkType, const QVariantMap& params,
                                 QObject* delegate, bool showHUD,
                                 QXNetworkItem::SuccessBlock successBlock,
                                 QXNetworkItem::FailureBlock failureBlock) {
    // The hash is 0 when delegate is null.
    const quint64 hash = QXNetworkItem::hashOf(delegate);
    const auto item =
        std::make_shared<QXNetworkItem>(url, params,
                                        QXNetworkItem::Options{.networkType = networkType,
                                                               .delegate = delegate,
                                                               .hashValue = hash,
                                                               .showHUD = showHUD},
                                        std::move(successBlock), std::move(failureBlock));
    // Until start registers the item, the local pointer is its only owner. A cache hit answers
    // synchronously inside start, and the item is destroyed when this function returns.
    item->start();
    // The caller gets the hash rather than the item. cancelForDelegate with the same delegate
    // stops the request.
    return hash;
}

quint64 QXNetworkHandler::downloadURL(const QString& url, QObject* delegate,
                                      QXNetworkItem::StartBlock startBlock,
                                      QXNetworkItem::DataBlock successBlock,
                                      QXNetworkItem::FailureBlock failureBlock) {
    const quint64 hash = QXNetworkItem::hashOf(delegate);
    // The download is sent as kTypeFormPost, which startDownload turns into a POST with an empty
    // body.
    const auto item = std::make_shared<QXNetworkItem>(
        QXNetworkItem::kTypeFormPost, url, delegate, hash, std::move(startBlock),
        std::move(successBlock), std::move(failureBlock));
    // start registers the item and then runs the start block synchronously.
    item->start();
    return hash;
}
