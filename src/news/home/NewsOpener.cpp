#include "news/home/NewsOpener.h"

#include "core/net/Reply.h"
#include "core/store/DBManager.h"
#include "core/store/NewsReadModel.h"
#include "news/cells/MainCell.h"
#include "news/detail/WebLoadViewController.h"
#include "news/home/ChannelDrawer.h"
#include "news/home/ChannelLists.h"
#include "news/home/ChannelPages.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Analytics.h"
#include "platform/services/Log.h"
#include "platform/views/TableView.h"

#include <QLabel>

NewsOpener::NewsOpener(ViewController* screen, ChannelTreeLoader::Post post, ChannelLists& lists,
                       const ChannelPages& pages, ChannelDrawer& drawer)
    : QObject(screen), m_screen(screen), m_post(std::move(post)), m_lists(lists), m_pages(pages),
      m_drawer(drawer) {}

void NewsOpener::openNews(TableView* tableView, int row) {
    m_selectTableView = tableView;
    m_reloadNum = row;
    if (m_drawer.isOpen()) {
        m_drawer.close();
        return;
    }
    const QList<NewsModel> records = m_lists.channelList(m_pages.channel(tableView));
    if (row < 0 || row >= records.size())
        return;
    const NewsModel model = records.at(row);

    // The row reads as read from now on.
    NewsReadModel read;
    read.setNewsid(model.newsid());
    read.setIsRead(true);
    DBManager::shareManager().insertDataWithModel(read);
    tableView->reloadRowsAtIndexPaths({{0, row}});

    auto* detail = new WebLoadViewController;
    detail->setModel(model);
    Analytics::event(
        QStringLiteral("NewsClick_Action"),
        {{QStringLiteral("新闻ID"), model.newsid()}, {QStringLiteral("标题"), model.title()}});
    if (NavigationController* nav = m_screen->navigationController())
        nav->pushViewController(detail, true);
    else
        detail->deleteLater();
    QPointer<NewsOpener> self(this);
    detail->setDiscussBlock([self](int count) {
        if (self)
            self->m_discussNum = count;
    });
    m_discussNum = model.comment().toInt();
    QPointer<WebLoadViewController> weakDetail(detail);
    const QString comment = model.comment();
    detail->setNumberPlusBlock([weakDetail, comment](const QString& clicks) {
        if (weakDetail)
            weakDetail->numberPlus(comment, clicks);
    });
    countClick(tableView, row, detail);
}

void NewsOpener::countClick(TableView* tableView, int row, QPointer<WebLoadViewController> detail) {
    const int channel = m_pages.channel(tableView);
    const QList<NewsModel> records = m_lists.channelList(channel);
    if (row < 0 || row >= records.size())
        return;
    const QString newsid = records.at(row).newsid();
    QPointer<MainCell> cell = qobject_cast<MainCell*>(tableView->cellForRowAtIndexPath({0, row}));
    m_post(QStringLiteral("newsClassification/newClickNum_app.do"),
           {{QStringLiteral("id"), newsid}}, 1, false,
           [this, channel, row, newsid, cell, detail](const QVariant& reply) {
               qCDebug(lcDiag).noquote() << QStringLiteral("NEWSCLICKNUM returnData :") << reply;
               if (!Reply::isSuccess(reply))
                   return;
               const QVariantMap data = Reply::object(reply, QStringLiteral("data"));
               const QString clickOnThe = Reply::text(data, QStringLiteral("clickOnThe"));
               const QString comment = Reply::text(data, QStringLiteral("comment"));
               // The list may have been reloaded since the tap: write to the same item only.
               QList<NewsModel>& records = m_lists.list(channel);
               if (row < records.size() && records[row].newsid() == newsid) {
                   records[row].setClickOnThe(clickOnThe);
                   records[row].setComment(comment);
               }
               if (detail && detail->numberPlusBlock())
                   detail->numberPlusBlock()(clickOnThe);
               if (cell && cell->newsid() == newsid)
                   cell->infoLabel()->setText(
                       QStringLiteral("评论数:%1  点击量:%2").arg(comment, clickOnThe));
           },
           {});
}

void NewsOpener::updateOpenedRow() {
    if (!m_pages.isNewsTable(m_selectTableView))
        return;
    QList<NewsModel>& records = m_lists.list(m_pages.channel(m_selectTableView));
    if (m_reloadNum < 0 || m_reloadNum >= records.size())
        return;
    records[int(m_reloadNum)].setComment(QString::number(m_discussNum));
    m_selectTableView->reloadRowsAtIndexPaths({{0, int(m_reloadNum)}});
}
