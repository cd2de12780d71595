#pragma once

#include <QObject>
#include <QPointer>

class ChannelDrawer;
class ChannelLists;
class ChannelPages;
class TableView;
class ViewController;

// Opening a news item from a row of the home screen's pages: the row reads as read, the detail
// screen opens (DetailOpener, which has the server count the click); the row takes the counts
// the server returns and, back on the home screen, the comment count the detail saw.
class NewsOpener : public QObject {
    Q_OBJECT
public:
    // The screen owns this object.
    NewsOpener(ViewController* screen, ChannelLists& lists, const ChannelPages& pages,
               ChannelDrawer& drawer);

    // A tap on a row; while the drawer is open it only closes the drawer.
    void openNews(TableView* tableView, int row);
    // A channel chosen in the drawer's menu: no row to update on the way back.
    void forget() { m_selectTableView = nullptr; }
    // Back on the home screen: the row opened last shows the comment count the detail saw.
    void updateOpenedRow();

private:
    ViewController* m_screen;
    ChannelLists& m_lists;
    const ChannelPages& m_pages;
    ChannelDrawer& m_drawer;
    QPointer<TableView> m_selectTableView;
    qint64 m_reloadNum = 0;
    qint64 m_discussNum = 0;
};
