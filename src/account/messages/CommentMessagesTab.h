#pragma once

#include "account/messages/MessageTabPage.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariantMap>

class QWidget;

// The message centre's "我的评论": the comments answering the user's, each answered from the
// reply bar that rises with the keyboard or opened at its news item.
class CommentMessagesTab : public MessageTabPage {
    Q_OBJECT
public:
    explicit CommentMessagesTab(MessageCenterViewController* screen);

    void load() override { loadMessageList(QStringLiteral("3")); }

    // The reply bar, under the bottom edge of root until the keyboard rises.
    QWidget* buildReplyBar(QWidget* root);
    QLineEdit* replyField() const { return m_hfTextField; }
    // Sends the typed reply to the last tapped comment.
    void hfBtnPressed();
    void closeReplyField();
    // The news link of a row: marks it read, fetches the item and opens its detail.
    void openNews(int row);

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QPointer<QLineEdit> m_hfTextField;
    QVariantMap m_dataOfRow;
    bool m_isKeyBoardShow = false;
    bool m_replying = false; // a reply is on its way
    bool m_opening = false;  // a news link's read mark or item is on its way
};
