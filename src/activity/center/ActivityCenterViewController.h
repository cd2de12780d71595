/*
 * Declares the activity list screen, which serves as its own table's data source and delegate.
 * requestInfo fills the records that the four table methods read, and the destructor detaches the
 * table from both roles.
 */
#pragma once

#include "activity/ActivityCenterRootViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QVariantList>

// The list of the company's current activities; a row opens the activity's page.
class ActivityCenterViewController : public ActivityCenterRootViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate {
    Q_OBJECT
public:
    explicit ActivityCenterViewController(QWidget* parent = nullptr);
    ~ActivityCenterViewController() override;

    // The records of the last successful list reply.
    QVariantList array() const { return m_array; }
    TableView* mtableview() const { return m_tableview; }

    void requestInfo();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QVariantList m_array;
    // Held by QPointer, so it reads null once the table widget is destroyed, and the reply
    // callback then skips the reload.
    QPointer<TableView> m_tableview;
};
