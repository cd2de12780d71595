/*
 * Adds, in viewDidLoad, a table in the content view with a pull-down header that calls reloadData
 * and a footer that calls loadMoreData. Both hooks do nothing by default, because loadMoreData
 * falls back to the empty reloadData.
 */
#include "core/ui/QXTableViewController.h"

#include "platform/screens/Device.h"

QXTableViewController::QXTableViewController(QWidget* parent) : QXBaseViewController(parent) {}

void QXTableViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    m_tableView = new TableView(bgImage());
    m_tableView->setObjectName("tableView");
    // The content view reaches below the window; the table ends at the window's bottom.
    m_tableView->setGeometry(0, 0, bgImage()->width(),
                             int(Device::screenSize().height()) - bgImage()->y());
    m_header = new RefreshHeader(m_tableView, [this] { reloadData(); });
    m_footer = new RefreshFooter(m_tableView, [this] { loadMoreData(); });
    m_tableView->show();
}

void QXTableViewController::reloadData() {}

void QXTableViewController::loadMoreData() {
    reloadData();
}
