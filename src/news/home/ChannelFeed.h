#pragma once

#include "news/home/ChannelTreeLoader.h"

#include <QSet>
#include <QString>
#include <QVariant>

class ChannelLists;
class ChannelPages;
class QXBaseViewController;

// The home screen's news lists as the server pages them: the recommended list (offline, the one
// archived last if it is less than a day old) and the list of each channel of the tree, asked on
// a switch, a pull-down or a load-more, and what the replies do to the lists and tables.
class ChannelFeed {
public:
    ChannelFeed(QXBaseViewController* screen, ChannelTreeLoader::Post post,
                const ChannelTreeLoader& tree, ChannelLists& lists, const ChannelPages& pages);

    // The channel's next page: the recommended list for the first channel.
    void load(int channel);
    // The channel's list is on its way.
    bool loading(int channel) const { return m_loading.contains(channel); }
    // A load-more: the next page unless the channel has no more.
    void loadMore(int channel);
    void getTodayPushData();
    void getOtherDataWithmodel(const SecondIndexItem& item, int num);
    // What a list reply (parsed) does to a channel's list and table.
    void listReply(const QVariant& reply, int channel);
    // Ends the running indicator of the channel's table and returns it to idle; a load-more
    // that brought nothing gives its page back.
    void endLoading(int channel, bool loaded);

private:
    QXBaseViewController* m_screen;
    ChannelTreeLoader::Post m_post;
    const ChannelTreeLoader& m_tree;
    ChannelLists& m_lists;
    const ChannelPages& m_pages;
    QString m_filePath;
    QSet<int> m_loading;
};
