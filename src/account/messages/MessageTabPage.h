#pragma once

#include "account/messages/MessageTab.h"
#include "platform/views/TableView.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

class MessageCenterViewController;

// One tab of the message centre: its list, loaded on the tab's first showing, and the table that
// shows it on the tab's page. Rows are record rows unless the tab says otherwise.
class MessageTabPage : public QObject, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    MessageTabPage(MessageCenterViewController* screen, MessageTab tab);
    ~MessageTabPage() override;

    MessageTab tab() const { return m_tab; }
    // Empty while not loaded.
    const QVariantList& records() const { return m_records; }
    // Null until the list has loaded; the tab is not loaded again once it exists.
    TableView* table() const { return m_table; }

    // Asks for the list (or reads it) and builds the table from it.
    virtual void load() = 0;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    // Keeps the list and builds the table on the tab's page, height high.
    void show(const QVariantList& records, double height);
    QVariantMap record(int row) const { return m_records.value(row).toMap(); }
    // The message list action for the server's message type ("3" comments, "2" prizes).
    void loadMessageList(const QString& messageType);

    MessageCenterViewController* m_screen;
    QVariantList m_records;
    // The list is on its way: another tap on the tab asks no second time.
    bool m_loading = false;

private:
    MessageTab m_tab;
    QPointer<TableView> m_table;
};
