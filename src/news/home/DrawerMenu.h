#pragma once

#include "news/home/ChannelTable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class ChannelTreeLoader;
class QWidget;
class QXSectionHeaderButton;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;
struct IndexPath;

// What the drawer's menu table shows: a section per first-level channel with its channels as
// rows, then search, the activity centre, traffic restrictions and the day/night switch. A
// first-level section opens on a tap on its header.
class DrawerMenu : public QObject {
    Q_OBJECT
public:
    // closeDrawer runs when a header closes the drawer (the night switch).
    DrawerMenu(ViewController* screen, const ChannelTreeLoader& tree,
               std::function<void()> closeDrawer);

    // Nothing marked; the night switch reads night.
    void reset(bool night);
    // Builds the menu table ("leftTableView") on the drawer's panel.
    TableView* createTable(QWidget* panel, TableViewDataSource* dataSource,
                           TableViewDelegate* delegate);
    TableView* table() const { return m_table; }

    int firstLevelCount() const;
    int sections() const { return firstLevelCount() + 4; }
    int rows(int section) const;
    QWidget* header(int section);
    TableViewCell* cell(TableView* tableView, const IndexPath& indexPath);
    void headerClick(QXSectionHeaderButton* header);

private:
    QString sectionTitle(int section) const;
    QString sectionIcon(int section) const;

    ViewController* m_screen;
    const ChannelTreeLoader& m_tree;
    std::function<void()> m_closeDrawer;
    QPointer<TableView> m_table;
    bool m_isNight = false;
    // Per section: shows its rows; its header is marked.
    ChannelTable m_open;
    ChannelTable m_sectionSelect;
    // The tag of the header clicked last; 0 for none.
    int m_lastBmTag = 0;
};
