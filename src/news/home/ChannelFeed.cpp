/*
 * Fetches the pages of each channel's list and feeds the replies into ChannelLists and the tables
 * that ChannelPages holds. Channel 0 uses the recommend endpoint; the others post their tree
 * item's ids. Without a network, channel 0 falls back to an archive no more than 86400 seconds
 * old. m_loading holds the channels with a request in flight. Every path ends in endLoading, which
 * stops the table's indicator and calls ChannelLists::finish.
 */
#include "news/home/ChannelFeed.h"

#include "core/net/PathMethod.h"
#include "core/net/Reply.h"
#include "core/store/NewsModel.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "news/home/ChannelLists.h"
#include "news/home/ChannelPages.h"
#include "news/home/carousel/CarouselHeader.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/RefreshFooter.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/TableView.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// A list reply's "data" is a list with an object among its entries, or empty; anything else
// (null, a text, a number, a list of lists) is no list.
bool isNewsList(const QVariant& reply) {
    // Example: a data of [] or [1, {}] passes; a data of null, "x" or [[1]] does not.
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList entries = data.toList();
    return entries.isEmpty() || std::any_of(entries.begin(), entries.end(), [](const QVariant& e) {
               return e.typeId() == QMetaType::QVariantMap;
           });
}
} // namespace

ChannelFeed::ChannelFeed(QXBaseViewController* screen, ChannelTreeLoader::Post post,
                         const ChannelTreeLoader& tree, ChannelLists& lists,
                         const ChannelPages& pages)
    : m_screen(screen), m_post(std::move(post)), m_tree(tree), m_lists(lists), m_pages(pages) {}

void ChannelFeed::load(int channel) {
    // A channel below 0, or one the tree lacks, asks nothing and ends no indicator.
    if (channel == 0)
        getTodayPushData();
    else if (channel > 0 && channel < m_tree.channels().size())
        getOtherDataWithmodel(m_tree.channels().at(channel), channel);
}

void ChannelFeed::loadMore(int channel) {
    // startLoadMore has already returned the mode to idle, so only the footer and the message
    // remain to handle.
    if (!m_lists.startLoadMore(channel)) {
        if (TableView* table = m_pages.table(channel))
            if (auto* footer = table->findChild<RefreshFooter*>())
                footer->endRefreshing();
        WaitVC::showWaitViewWithMessage(QStringLiteral("已无更多数据"));
        return;
    }
    load(channel);
}

void ChannelFeed::getTodayPushData() {
    m_pages.carousel()->getISHAveImage();
    m_screen->createTitle(QStringLiteral("岚峰汽车报"));
    if (QXBaseViewController::getNetStatus()) {
        const QVariantMap params{
            {QStringLiteral("memberLevel"), UserDefaults::standard().string(Keys::MemberLevel)},
            {QStringLiteral("pageNum"), QString::number(m_lists.pageNum(0) + 1)}};
        m_loading.insert(0);
        m_post(
            QStringLiteral("newsClassification/newsRecommend_app.do"), params, {.showHUD = true},
            [this](const QVariant& reply) { listReply(reply, 0); },
            [this] {
                m_loading.remove(0);
                endLoading(0, false);
                WaitVC::showWaitViewWithMessage(QStringLiteral("暂无新闻"));
            });
        return;
    }
    // Offline, the last archived recommended list is used, but only if the file exists and is not
    // older than a day.
    m_filePath = Paths::documentsFile(QStringLiteral("offlinepath"));
    const auto archived =
        QFileInfo::exists(m_filePath) && !PathMethod::isTimeOutWithPath(m_filePath, 86400)
            ? KeyedArchive::unarchiveObjectWithFile<NewsModel>(m_filePath)
            : std::nullopt;
    if (!archived) {
        endLoading(0, false);
        return;
    }
    // The archive replaces channel 0's rows rather than adding to them.
    QList<NewsModel>& channel0 = m_lists.list(0);
    channel0.clear();
    channel0.append(*archived);
    endLoading(0, true);
    if (TableView* table = m_pages.table(0))
        table->reloadData();
}

void ChannelFeed::getOtherDataWithmodel(const SecondIndexItem& item, int num) {
    // Ending as failed lets a load-more give back the page it took.
    if (!QXBaseViewController::getNetStatus()) {
        qCDebug(lcDiag).noquote() << QStringLiteral("没网了");
        endLoading(num, false);
        return;
    }
    m_screen->createTitle(item.aName);
    const QVariantMap params{
        {QStringLiteral("aid"), item.aid},
        {QStringLiteral("aName"), item.aName},
        {QStringLiteral("bid"), item.bid},
        {QStringLiteral("bName"), item.bName},
        {QStringLiteral("memberLevel"), UserDefaults::standard().string(Keys::MemberLevel)},
        {QStringLiteral("pageNum"), QString::number(m_lists.pageNum(num) + 1)}};
    m_loading.insert(num);
    m_post(
        QStringLiteral("newsClassification/newsList_app.do"), params,
        {.hashValue = 2, .showHUD = true},
        [this, num](const QVariant& reply) { listReply(reply, num); },
        [this, num] {
            m_loading.remove(num);
            endLoading(num, false);
            WaitVC::showWaitViewWithMessage(QStringLiteral("加载失败"));
        });
}

void ChannelFeed::listReply(const QVariant& reply, int channel) {
    m_loading.remove(channel);
    if (Reply::outcome(reply) != Reply::Outcome::Accepted || !isNewsList(reply)) {
        endLoading(channel, false);
        // An error page or a body that is not JSON: as a transport failure. A success without
        // a list is no answer either: the rows stay, the page is asked again.
        const QString failed =
            channel == 0 ? QStringLiteral("暂无新闻") : QStringLiteral("加载失败");
        if (ReplyToast::show(reply, {.unreadable = failed}) == Reply::Outcome::Accepted)
            WaitVC::showWaitViewWithMessage(failed);
        return;
    }
    // apply must run before endLoading, because apply reads the mode to choose append or replace
    // and finish sets it to Idle.
    m_lists.apply(reply, channel);
    endLoading(channel, true);
    if (TableView* table = m_pages.table(channel))
        table->reloadData();
}

void ChannelFeed::endLoading(int channel, bool loaded) {
    // Read before finish resets the mode: a pull-down stops the header, and a load-more or an idle
    // load stops the footer.
    const int mode = m_lists.mode(channel);
    if (TableView* table = m_pages.table(channel)) {
        if (mode == ChannelLists::PullDown) {
            if (auto* header = table->findChild<RefreshHeader*>())
                header->endRefreshing();
        } else if (auto* footer = table->findChild<RefreshFooter*>()) {
            footer->endRefreshing();
        }
    }
    // A load-more that brought nothing asks for the same page next time.
    m_lists.finish(channel, loaded);
}
