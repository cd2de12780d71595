#pragma once

#include "core/net/QXNetworkItem.h"
#include "news/home/SecondIndexItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The home screen's channel tree: the first-level channels, then the second-level ones of each,
// asked one first-level channel after the other; offline, the channels stored last time.
class ChannelTreeLoader {
public:
    // Sends one action for the screen, as options say (the screen is the delegate); failure
    // hears a transport failure.
    using Post = std::function<void(
        const QString& action, const QVariantMap& fields, const QXNetworkItem::Options& options,
        std::function<void(const QVariant&)> success, std::function<void()> failure)>;
    // Told the channels once the tree is complete (or there is only the recommended one).
    using Ready = std::function<void(const QList<SecondIndexItem>&)>;
    // Told that a request of the tree failed (refused, not JSON, not answered, or accepted
    // without a usable channel list); what the chain had gathered is forgotten and the stored
    // channels are left as they are.
    using Failed = std::function<void()>;

    ChannelTreeLoader(int maxChannels, Post post, Ready ready, Failed failed = {});

    // Forgets the tree; the bar holds the recommended channel alone.
    void reset(const SecondIndexItem& recommended);
    void getFirstIndexData();
    void getSecondIndexDataWithArr(const QVariantList& firstIndex);
    // The recommended channel and the channels stored by the last complete tree.
    void restoreStored(const QString& recommendedName);
    // Takes the tree that other completed.
    void adopt(const ChannelTreeLoader& other);
    // Asks for the tree again beside the one held (the stored channels'); once that tree is
    // complete it is taken over and adopted runs. A retry on its way is not started twice.
    void retry(const SecondIndexItem& recommended, std::function<void()> adopted);
    // A request of the tree is on its way.
    bool busy() const { return m_busy; }

    // The bar's channels, in order.
    QList<SecondIndexItem>& channels() { return m_secondeIndexArray; }
    const QList<SecondIndexItem>& channels() const { return m_secondeIndexArray; }
    QStringList& titles() { return m_titilArray; }
    const QStringList& titles() const { return m_titilArray; }
    const QVariantList& firstIndex() const { return m_firstIndexArray; }
    // The second-level channels of each first-level one.
    const QList<QList<SecondIndexItem>>& groups() const { return m_totalArray; }

private:
    void firstIndexReply(const QVariant& reply);
    void secondIndexReply(const QVariant& reply, const QVariantList& firstIndex);
    void fail();

    int m_maxChannels;
    Post m_post;
    Ready m_ready;
    Failed m_failed;
    bool m_busy = false;

    QVariantList m_firstIndexArray;
    QList<SecondIndexItem> m_secondeIndexArray;
    QList<QList<SecondIndexItem>> m_totalArray;
    QList<SecondIndexItem> m_firstAndSecondArray;
    QStringList m_titilArray;
    QVariantList m_myUserArray;
    int m_runLoop = 0;
    std::unique_ptr<ChannelTreeLoader> m_next;
};
