#pragma once

#include "core/store/NewsModel.h"
#include "news/home/ChannelTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The news lists of the home screen's channels, and where each channel stands in its pages: the
// page asked last, the page count the server gave, and whether a pull-down or a load-more runs.
class ChannelLists {
public:
    enum Mode { Idle = 0, PullDown = 1, LoadMore = 2 };

    void clear() { m_totalDictionary.clear(); }
    // An empty list for the channel.
    void add(int channel) { m_totalDictionary.insert(QString::number(channel), {}); }
    QList<NewsModel>& list(int channel) { return m_totalDictionary[QString::number(channel)]; }
    QList<NewsModel> channelList(int channel) const {
        return m_totalDictionary.value(QString::number(channel));
    }
    // The channel's list when it has one; nullptr otherwise.
    const QList<NewsModel>* find(int channel) const;

    int pageNum(int channel) const { return m_pageNum.at(channel); }
    int totlaPage(int channel) const { return m_totlaPage.at(channel); }
    int mode(int channel) const { return m_footerOrHeader.at(channel); }

    // Leaving a channel: it starts again from its first page.
    void resetPage(int channel) { m_pageNum.set(channel, 0); }
    void startPullDown(int channel);
    // The next page; false, and idle again, when the channel has no more pages.
    bool startLoadMore(int channel);
    // A list reply that succeeded: the page count and the rows (after the others on a load-more).
    void apply(const QVariant& reply, int channel);
    // Ends a load and returns the mode it ran in; a load-more that brought nothing gives its page
    // back.
    int finish(int channel, bool loaded);

private:
    // Channel lists by "%d" of the channel index.
    QHash<QString, QList<NewsModel>> m_totalDictionary;
    ChannelTable m_pageNum;
    ChannelTable m_totlaPage;
    ChannelTable m_footerOrHeader;
};
