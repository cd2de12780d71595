#pragma once

#include "account/messages/MessageFeedbackCell.h"
#include "core/net/QXNetworkItem.h"
#include "core/ui/KeyboardFollower.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/views/TableView.h"

#include <QMap>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

class QLineEdit;

// The signed-in user's messages in four tabs: comment messages (answered from a reply bar, or
// opened at their news item), system messages (the stored push messages), prize records and the
// answers to the user's feedback. Each tab loads on its first showing.
class MessageCenterViewController : public QXBaseViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate,
                                    public MessageFeedbackCellDelegate {
    Q_OBJECT
public:
    explicit MessageCenterViewController(QWidget* parent = nullptr);
    ~MessageCenterViewController() override;

    // Feedback rows from this index on have no open flag and stay closed.
    static constexpr int kOpenFlags = 10000;

    void loadDataWithMessageType(int type);
    void createTableViewWithMessageType(int type, double height);
    // Tab i (0 to 3), as its button's tap.
    void buttonClick(int index);
    void hfBtnPressed();
    void touchBtnClickWithCell(MessageFeedbackCell* cell) override;
    // The news link of a comment row: marks it read, fetches the item and opens its detail.
    void openNews(int row);

    // The records of tab 1 to 4; empty while not loaded.
    QVariantList list(int type) const;
    bool isOpen(int row) const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

private:
    void initView();
    void postMessageStatus();
    TableView* tableWithTag(int tag) const;
    int currentPage() const;
    void closeReplyField();
    void send(const QString& action, const QVariantMap& fields, bool showHUD, quint64 hash,
              bool writeCache, QXNetworkItem::SuccessBlock success,
              QXNetworkItem::FailureBlock failure);

    QMap<QString, QVariantList> m_dataDictionary;
    QPointer<ScrollView> m_sortScroll;
    QPointer<ScrollView> m_scrollView;
    QPointer<TableView> m_tableMyMessage;
    QPointer<QWidget> m_hfViewBG;
    QPointer<QLineEdit> m_hfTextField;
    KeyboardFollower m_keyboard;
    QVariantMap m_dataOfRow;
    bool m_isKeyBoardShow = false;
    std::vector<bool> m_isOpen = std::vector<bool>(kOpenFlags, false);
    QXNetworkItem::Ptr m_netWorkItem;
};
