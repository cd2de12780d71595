#pragma once

#include "account/messages/MessageFeedbackCell.h"
#include "account/messages/MessageTabPage.h"

#include <vector>

// The message centre's "意见回复": the user's feedback, each row opening to the answer.
class FeedbackRepliesTab : public MessageTabPage, public MessageFeedbackCellDelegate {
    Q_OBJECT
public:
    // Rows from this index on have no open flag and stay closed.
    static constexpr int kOpenFlags = 10000;

    explicit FeedbackRepliesTab(MessageCenterViewController* screen);

    void load() override;
    bool isOpen(int row) const;

    // A row's arrow: an answered row opens or closes, an unanswered one says so.
    void touchBtnClickWithCell(MessageFeedbackCell* cell) override;

    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    std::vector<bool> m_isOpen = std::vector<bool>(kOpenFlags, false);
};
