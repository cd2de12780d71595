#pragma once

#include "platform/views/TableView.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class PersonalViewController;

// The personal centre's menu: its rows (a guest sees the last four), their icons (the chosen
// one's in red), the red dot on the messages row, and the screen each row opens. The screen owns
// it and gives it its table.
class PersonalMenu : public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int kRowHeight = 44;

    PersonalMenu(PersonalViewController* screen, int memberLevel);

    const QStringList& titles() const { return m_titles; }
    const QStringList& icons() const { return m_icons; }

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    int actionIndex(int row) const;
    void setRowIcon(TableView* tableView, int row, bool selected);

    PersonalViewController* m_screen;
    int m_memberLevel;
    QStringList m_icons;
    QStringList m_titles;
    std::optional<int> m_selectedRow;
};
