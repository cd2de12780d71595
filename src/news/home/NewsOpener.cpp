/*
 * Handles a tap on a news row: it stores the item as read, logs an analytics event and opens the
 * detail through DetailOpener with two callbacks. The tapped table and row are remembered, so the
 * comment count sent back can be written into that channel's list. This happens at once, or
 * through updateOpenedRow while the screen is covered.
 */
#include "news/home/NewsOpener.h"

#include "core/store/DBManager.h"
#include "core/store/NewsReadModel.h"
#include "news/cells/MainCell.h"
#include "news/detail/DetailOpener.h"
#include "news/home/ChannelDrawer.h"
#include "news/home/ChannelLists.h"
#include "news/home/ChannelPages.h"
#include "platform/screens/ViewController.h"
#include "platform/services/Analytics.h"
#include "platform/views/TableView.h"

#include <QLabel>

NewsOpener::NewsOpener(ViewController* screen, ChannelLists& lists, const ChannelPages& pages,
                       ChannelDrawer& drawer)
    : QObject(screen), m_screen(screen), m_lists(lists), m_pages(pages), m_drawer(drawer) {}

void NewsOpener::openNews(TableView* tableView, int row) {
    m_selectTableView = tableView;
    // These are recorded before the drawer check, so even a tap that only closes the drawer
    // replaces the remembered row.
    m_reloadNum = row;
    if (m_drawer.isOpen()) {
        m_drawer.close();
        return;
    }
    const int channel = m_pages.channel(tableView);
    const QList<NewsModel> records = m_lists.channelList(channel);
    // A row outside the channel's list does nothing.
    if (row < 0 || row >= records.size())
        return;
    const NewsModel model = records.at(row);

    // The row reads as read from now on.
    NewsReadModel read;
    read.setNewsid(model.newsid());
    read.setIsRead(true);
    DBManager::shareManager().insertDataWithModel(read);
    tableView->reloadRowsAtIndexPaths({{0, row}});

    Analytics::event(
        QStringLiteral("NewsClick_Action"),
        {{QStringLiteral("新闻ID"), model.newsid()}, {QStringLiteral("标题"), model.title()}});
    // A comment count that is not a number starts as 0.
    m_discussNum = model.comment().toInt();
    // The callbacks may run after this opener or the cell is gone, so both are held by guarded
    // pointers and checked first.
    const QPointer<NewsOpener> self(this);
    const QString newsid = model.newsid();
    const QPointer<MainCell> cell =
        qobject_cast<MainCell*>(tableView->cellForRowAtIndexPath({0, row}));
    DetailOpener::open(
        m_screen, model,
        {.counted =
             [self, channel, row, newsid, cell](const QString& comment, const QString& clicks) {
                 if (!self)
                     return;
                 // The list may have been reloaded since the tap: write to the same item only.
                 QList<NewsModel>& records = self->m_lists.list(channel);
                 if (row < records.size() && records[row].newsid() == newsid) {
                     records[row].setClickOnThe(clicks);
                     records[row].setComment(comment);
                 }
                 // The cell may since show another item, so its label changes only while its
                 // newsid still matches.
                 if (cell && cell->newsid() == newsid)
                     cell->infoLabel()->setText(
                         QStringLiteral("评论数:%1  点击量:%2").arg(comment, clicks));
             },
         .commentCount =
             [self](int count) {
                 if (!self)
                     return;
                 self->m_discussNum = count;
                 // A comment accepted after the user came back has its row updated now.
                 if (!self->m_screen->isCovered())
                     self->updateOpenedRow();
             }});
}

// Does nothing unless the remembered table is a news page and the row is still inside its list.
// Example: a count of 5 for row 2 sets that record's comment to "5" and reloads row 2.
void NewsOpener::updateOpenedRow() {
    if (!m_pages.isNewsTable(m_selectTableView))
        return;
    QList<NewsModel>& records = m_lists.list(m_pages.channel(m_selectTableView));
    if (m_reloadNum < 0 || m_reloadNum >= records.size())
        return;
    records[int(m_reloadNum)].setComment(QString::number(m_discussNum));
    m_selectTableView->reloadRowsAtIndexPaths({{0, int(m_reloadNum)}});
}
