/*
 * Keeps each channel's NewsModel list, keyed by the channel number as a string, and three
 * ChannelTable counters per channel: page asked, page total and mode. startPullDown and
 * startLoadMore set the mode before a request, apply reads it to replace or append rows, and
 * finish returns it to Idle.
 */
#include "news/home/ChannelLists.h"

#include "core/net/Reply.h"

#include <algorithm>

namespace {
// A dictionary of a reply's "data" list; anything else is not one.
bool isDictionary(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap;
}
} // namespace

const QList<NewsModel>* ChannelLists::find(int channel) const {
    const auto it = m_totalDictionary.constFind(QString::number(channel));
    return it == m_totalDictionary.constEnd() ? nullptr : &*it;
}

void ChannelLists::startPullDown(int channel) {
    m_footerOrHeader.set(channel, PullDown);
    m_pageNum.set(channel, 0);
}

bool ChannelLists::startLoadMore(int channel) {
    // Example: page 2 of 3 becomes 3, which reaches the total, so the mode goes back to Idle and
    // false is returned.
    m_pageNum.set(channel, m_pageNum.at(channel) + 1);
    m_footerOrHeader.set(channel, LoadMore);
    if (m_pageNum.at(channel) >= m_totlaPage.at(channel)) {
        m_footerOrHeader.set(channel, Idle);
        return false;
    }
    return true;
}

void ChannelLists::apply(const QVariant& reply, int channel) {
    const QVariant pageMap = reply.toMap().value(QStringLiteral("pageMap"));
    // A pageMap that is not a map keeps the previous total.
    if (isDictionary(pageMap))
        m_totlaPage.set(channel, Reply::integer(pageMap, QStringLiteral("pageTotal")));
    QList<NewsModel>& records = list(channel);
    if (m_footerOrHeader.at(channel) != LoadMore)
        records.clear();
    for (const QVariant& entry : Reply::array(reply, QStringLiteral("data"))) {
        if (!isDictionary(entry))
            continue;
        const QVariantMap item = entry.toMap();
        const QVariant id = item.value(QStringLiteral("id"));
        // Only an id that is an empty string is skipped; a missing or numeric id is kept.
        if (id.typeId() == QMetaType::QString && id.toString().isEmpty())
            continue;
        NewsModel model;
        model.setValuesForKeysWithDictionary(item);
        records.append(model);
    }
}

int ChannelLists::finish(int channel, bool loaded) {
    const int mode = m_footerOrHeader.at(channel);
    if (!loaded && mode == LoadMore)
        m_pageNum.set(channel, std::max(0, m_pageNum.at(channel) - 1));
    m_footerOrHeader.set(channel, Idle);
    return mode;
}
