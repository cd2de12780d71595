#pragma once

#include "core/ui/QXBaseViewController.h"
#include "platform/views/RefreshFooter.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/TableView.h"

#include <QPointer>

// A screen that shows a paged table: pulling the table down reloads its first page, pulling past
// its end loads more. Subclasses give the table its data source and delegate, load in reloadData
// and loadMoreData, and end the refresh controls when their data arrives.
// No screen derives from it yet.
class QXTableViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit QXTableViewController(QWidget* parent = nullptr);

    virtual void reloadData();
    virtual void loadMoreData();

    int pageNo() const { return m_pageNo; }
    void setPageNo(int pageNo) { m_pageNo = pageNo; }
    int pageSize() const { return m_pageSize; }
    void setPageSize(int pageSize) { m_pageSize = pageSize; }

    // Made when the view loads.
    TableView* tableView() const { return m_tableView; }
    RefreshHeader* refreshHeader() const { return m_header; }
    RefreshFooter* refreshFooter() const { return m_footer; }

protected:
    void viewDidLoad() override;

private:
    int m_pageNo = 0;
    int m_pageSize = 0;
    QPointer<TableView> m_tableView;
    QPointer<RefreshHeader> m_header;
    QPointer<RefreshFooter> m_footer;
};
