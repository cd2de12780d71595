#pragma once

#include "core/net/QXNetworkItem.h"

#include <QList>
#include <QObject>

class QNetworkAccessManager;

// The registry of running requests. It holds every item from its start until its callbacks
// have run, and posts "show_hud" when the first item made with showHUD starts and "hide_hud"
// when the last one ends. Main thread only.
class QXNetworkHandler : public QObject {
    Q_OBJECT
public:
    static QXNetworkHandler& sharedInstance();

    // Registers a started item; an item already there is not added twice.
    void addItem(const QXNetworkItem::Ptr& item);
    // Cancels the item's request, forgets its blocks and lets go of it. Safe from inside the
    // item's own blocks; an item not registered changes nothing.
    void removeItem(const QXNetworkItem::Ptr& item);
    void removeItem(QXNetworkItem* item);
    // Removes every item whose hash value is the delegate's hash; true when there was one.
    bool cancelForDelegate(const QObject* delegate);
    // Removes every item whose delegate is one of screens or lies inside one.
    void cancelUnder(const QList<QObject*>& screens);

    // Sends a form request to url (no cache); returns the item's hash value (the delegate's).
    quint64 conURL(const QString& url, int networkType, const QVariantMap& params,
                   QObject* delegate, bool showHUD, QXNetworkItem::SuccessBlock successBlock,
                   QXNetworkItem::FailureBlock failureBlock);
    // Starts a download (POST without fields); returns its hash value (the delegate's).
    quint64 downloadURL(const QString& url, QObject* delegate, QXNetworkItem::StartBlock startBlock,
                        QXNetworkItem::DataBlock successBlock,
                        QXNetworkItem::FailureBlock failureBlock);

    const QList<QXNetworkItem::Ptr>& networkItems() const { return m_items; }
    quint64 showHUDReqCount() const { return m_showHUDReqCount; }

    QNetworkAccessManager* manager();

private:
    QXNetworkHandler();
    QList<QXNetworkItem::Ptr> m_items;
    quint64 m_showHUDReqCount = 0;
    QNetworkAccessManager* m_manager = nullptr;
};
