#pragma once

#include "platform/views/TableView.h"

#include <QObject>
#include <QVariant>
#include <functional>

// The detail page's short comment list: the first comments of the item, then a "更多评论" row.
// It fills the footer's table; the screen answers the rows' buttons.
class DetailComments : public QObject, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(int row)> ding;                    // a row's like button
        std::function<void(const QVariantMap& record)> reply; // a row's reply button
        std::function<void()> more;                           // the "更多评论" row
    };

    DetailComments(QObject* parent, Handlers handlers);

    // Keeps the first rows of records; returns the table height they need.
    double setRecords(const QVariantList& records);
    void clear() { m_dataArray.clear(); }
    const QVariantList& records() const { return m_dataArray; }

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    Handlers m_handlers;
    QVariantList m_dataArray;
};
