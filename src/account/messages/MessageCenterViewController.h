#pragma once

#include "account/messages/MessageTab.h"
#include "core/net/QXNetworkItem.h"
#include "core/ui/KeyboardFollower.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/views/ScrollView.h"

#include <QPointer>
#include <QVariantList>
#include <array>

class Button;
class CommentMessagesTab;
class FeedbackRepliesTab;
class MessageTabPage;

// The signed-in user's messages in four tabs, each a part of its own: comment messages
// (answered from a reply bar, or opened at their news item), system messages (the stored push
// messages), prize records and the answers to the user's feedback. The screen holds the tab
// strip, the pages the tabs' tables lie on and the reply bar; each tab loads on its first
// showing.
class MessageCenterViewController : public QXBaseViewController, public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit MessageCenterViewController(QWidget* parent = nullptr);
    ~MessageCenterViewController() override;

    void loadDataWithMessageType(MessageTab tab);
    // Tab i (0 to 3), as its button's tap.
    void buttonClick(int index);
    void hfBtnPressed();
    // The news link of a comment row: marks it read, fetches the item and opens its detail.
    void openNews(int row);

    // The records of a tab; empty while not loaded.
    QVariantList list(MessageTab tab) const;
    // A feedback row is open.
    bool isOpen(int row) const;

    // What the tabs build on and send through.
    ScrollView* pages() const { return m_scrollView; }
    // Sends an action as options say, e.g. {.hashValue = 1, .showHUD = true}, always with the
    // screen as its delegate (a delegate in options is not used); it becomes the screen's last
    // request.
    void send(const QString& action, const QVariantMap& fields, QXNetworkItem::Options options,
              QXNetworkItem::SuccessBlock success, QXNetworkItem::FailureBlock failure);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

private:
    void initView();
    void postMessageStatus();
    int currentPage() const;
    MessageTabPage* part(MessageTab tab) const;

    CommentMessagesTab* m_comments;
    FeedbackRepliesTab* m_feedback;
    std::array<MessageTabPage*, 4> m_tabs;
    std::array<QPointer<Button>, 4> m_tabButtons;
    QPointer<ScrollView> m_sortScroll;
    QPointer<ScrollView> m_scrollView;
    QPointer<QWidget> m_hfViewBG;
    KeyboardFollower m_keyboard;
    QXNetworkItem::Ptr m_netWorkItem;
};
