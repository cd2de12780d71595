/*
 * Declares the gesture settings screen, which is both data source and delegate of its own two-row
 * table.
 */
#pragma once

#include "core/ui/QXBaseViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>

class JXViewController;

// The gesture settings: the switch and the row that opens the gesture screen in set mode.
class SetPasswardViewController : public QXBaseViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate {
    Q_OBJECT
public:
    explicit SetPasswardViewController(QWidget* parent = nullptr);
    ~SetPasswardViewController() override;

    // Null before viewDidLoad builds the table, and again once the table is deleted.
    TableView* tableview() const { return m_tableview; }
    // The set row is enabled.
    bool state() const { return m_state; }

    // Connected to the row-0 switch; it stores the new state and gates row 1.
    void switchAction(bool on);

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void gestureFinished(int code);

    QPointer<TableView> m_tableview;
    // The gesture screen last opened from row 1; null once it is deleted.
    QPointer<JXViewController> m_gesture;
    // Starts true and is set to true again by every viewDidLoad.
    bool m_state = true;
};
