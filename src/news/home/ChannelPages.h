#pragma once

#include <QList>
#include <QPointer>
#include <QtGlobal>
#include <functional>

class CarouselHeader;
class ChannelLists;
class PagingScrollView;
class QWidget;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;
struct IndexPath;

// The home screen's pages ("backScrollView"): a news table per channel side by side, with a
// pull-down and a load-more on each, the rows each shows of its channel's list, and the carousel
// header of the recommended table. The screen stays the tables' data source and delegate and
// asks here for their rows.
class ChannelPages {
public:
    ChannelPages(ViewController* screen, const ChannelLists& lists);

    // Builds the pages on screen, top points down, with a table for each of the first count
    // channels; firstTable runs as soon as the recommended table stands.
    PagingScrollView* create(QWidget* screen, int count, double top, bool ios7,
                             TableViewDataSource* dataSource, TableViewDelegate* delegate,
                             const std::function<void()>& firstTable);
    // A pull-down and a load-more on every table.
    void addRefresh(const std::function<void()>& pullDown, const std::function<void()>& loadMore);

    PagingScrollView* view() const;
    CarouselHeader* carousel() const { return m_carousel; }
    // Leaving the recommended table: it shows no carousel.
    void removeCarouselHeader();
    QList<TableView*> tables() const;
    TableView* table(int channel) const;
    bool isNewsTable(const TableView* tableView) const;
    // The channel of a news table; -1 for any other table.
    int channel(const TableView* tableView) const;
    // The page shown; the view must exist.
    int current() const;
    void scrollTo(int channel);

    int rows(const TableView* tableView) const;
    qreal rowHeight(const TableView* tableView, int row) const;
    TableViewCell* cell(TableView* tableView, const IndexPath& indexPath) const;

private:
    const ChannelLists& m_lists;
    CarouselHeader* m_carousel;
    QPointer<PagingScrollView> m_view;
};
