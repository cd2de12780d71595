/*
 * Lays out one TableView per channel side by side in a paging scroll view and tags each kTableTag
 * plus its index. That tag is the only link between a table and its channel. Rows, heights and
 * cells come from ChannelLists for the table's channel. Before create runs, table() returns null,
 * tables() is empty and channel() is -1, but current() dereferences the view.
 */
#include "news/home/ChannelPages.h"

#include "core/ui/QXBaseViewController.h"
#include "core/ui/ViewCommon.h"
#include "news/cells/MainCell.h"
#include "news/home/ChannelLists.h"
#include "news/home/ChannelTable.h"
#include "news/home/NightPainter.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/home/carousel/CarouselHeader.h"
#include "platform/views/PagingScrollView.h"
#include "platform/views/RefreshFooter.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/TableView.h"
#include "platform/views/Tags.h"

#include <algorithm>

namespace {
constexpr int kTableTag = QXBaseSortViewController::kTableTag;
const QString kCellIdentifier = QStringLiteral("cellIndertifer");

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;
} // namespace

ChannelPages::ChannelPages(ViewController* screen, const ChannelLists& lists)
    : m_lists(lists),
      m_carousel(new CarouselHeader(screen, [this] { return QList<TableView*>{table(0)}; })) {}

PagingScrollView* ChannelPages::create(QWidget* screen, int count, double top, bool ios7,
                                       TableViewDataSource* dataSource, TableViewDelegate* delegate,
                                       const std::function<void()>& firstTable) {
    const double w = screenW();
    const double h = screenH();
    auto* pages = new PagingScrollView(screen);
    pages->setObjectName("backScrollView");
    pages->setGeometry(frame(0, top, w, h - 85));
    // Example: w 375 with 6 channels gives 2250 points of content, one screen width per page.
    pages->setContentSize(QSize(int(w) * count, int(h - 85)));
    pages->setPagingEnabled(true);
    pages->setDelegate(delegate);
    m_view = pages;
    for (int i = 0; i < count; ++i) {
        auto* table = new TableView(pages->contentView());
        table->setObjectName(QStringLiteral("table%1").arg(i));
        // Cut at the screen's bottom edge: below it a list's last row could never be seen.
        table->setGeometry(frame(w * i, 0, w, std::min(ios7 ? h - 90 : h - 110, h - top)));
        table->setDataSource(dataSource);
        table->setDelegate(delegate);
        if (ios7)
            table->setSeparatorInset(0);
        table->setBackground(NightPainter::tableBackground());
        Tags::setTag(table, kTableTag + i);
        table->show();
        table->reloadData();
        if (i == 0)
            firstTable();
    }
    pages->show();
    return pages;
}

void ChannelPages::addRefresh(const std::function<void()>& pullDown,
                              const std::function<void()>& loadMore) {
    // Only tables already built get a header and footer, so this must follow create.
    for (TableView* table : tables()) {
        new RefreshHeader(table, pullDown);
        new RefreshFooter(table, loadMore);
    }
}

PagingScrollView* ChannelPages::view() const {
    return m_view;
}

void ChannelPages::removeCarouselHeader() {
    if (TableView* first = table(0))
        first->setTableHeaderView(nullptr);
}

QList<TableView*> ChannelPages::tables() const {
    if (!m_view)
        return {};
    return m_view->contentView()->findChildren<TableView*>(QString(), Qt::FindDirectChildrenOnly);
}

TableView* ChannelPages::table(int channel) const {
    // Found by a scan for the tag; a channel outside ChannelTable's range is refused first.
    if (!m_view || !ChannelTable::inRange(channel))
        return nullptr;
    for (QObject* child : m_view->contentView()->children()) {
        auto* table = qobject_cast<TableView*>(child);
        if (table && Tags::tag(table) == kTableTag + channel)
            return table;
    }
    return nullptr;
}

bool ChannelPages::isNewsTable(const TableView* tableView) const {
    // Any table with the same data source but another parent counts as no channel and shows no
    // rows.
    return tableView && m_view && tableView->parentWidget() == m_view->contentView();
}

int ChannelPages::channel(const TableView* tableView) const {
    return isNewsTable(tableView) ? Tags::tag(tableView) - kTableTag : -1;
}

int ChannelPages::current() const {
    // Truncates: an offset of 750 with w 375 gives page 2, and one of 560 mid-swipe gives 1.
    return int(m_view->contentOffset().x() / screenW());
}

void ChannelPages::scrollTo(int channel) {
    if (m_view)
        m_view->scrollRectToVisible(frame(screenW() * channel, 0, screenW(), screenH() - 84), true);
}

int ChannelPages::rows(const TableView* tableView) const {
    const int c = channel(tableView);
    // An unknown channel gives an empty list and so 0 rows.
    return c < 0 ? 0 : int(m_lists.channelList(c).size());
}

qreal ChannelPages::rowHeight(const TableView* tableView, int row) const {
    const QList<NewsModel>* records = m_lists.find(channel(tableView));
    // Rows outside the list, or tables without a channel, get a height of 0.
    if (!records || row < 0 || row >= records->size())
        return 0;
    return MainCell::rowHeight(records->at(row));
}

TableViewCell* ChannelPages::cell(TableView* tableView, const IndexPath& indexPath) const {
    auto* cell =
        qobject_cast<MainCell*>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new MainCell(kCellIdentifier);
    // Style and colour are set on every call because a reused cell still carries the last mode's
    // colours.
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const bool night = QXBaseViewController::isNight();
    cell->setBackgroundColor(night ? QXBaseViewController::nightGrey()
                                   : QXBaseViewController::contentGrey());
    const QList<NewsModel> records = m_lists.channelList(channel(tableView));
    // Only a row within the list gives the cell new data.
    if (indexPath.row >= 0 && indexPath.row < records.size()) {
        const NewsModel& model = records.at(indexPath.row);
        cell->initWithData(model, night, MainCell::rowHeight(model));
    }
    return cell;
}
