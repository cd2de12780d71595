#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/KeyboardFollower.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <functional>

class QPlainTextEdit;
class RefreshHeader;

// Every comment of one news item, newest as the server lists them, with up-vote and reply on
// each row, pull-down refresh and a comment bar fixed at the bottom.
class CommentViewController : public QXBaseViewController,
                              public TableViewDataSource,
                              public TableViewDelegate {
    Q_OBJECT
public:
    explicit CommentViewController(QWidget* parent = nullptr);
    ~CommentViewController() override;

    const NewsModel& model() const { return m_model; }
    void setModel(const NewsModel& model) { m_model = model; }
    // Called after each saved comment (the opener raises its comment count).
    void setChangeblock(std::function<void()> block) { m_changeblock = std::move(block); }

    static QString placeholder();

    void requestUrl();
    void headerRereshing();
    void btnDingClick(int row);
    void submitBtnClick();
    void touchesBegan(QPoint pos) override;

    const QVariantList& records() const { return m_array; }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    void initUI();
    void setupRefresh();
    void endRefreshing();
    bool signedIn();
    void replyTo(const QVariantMap& record);
    void textViewDidBeginEditing();
    void textViewDidEndEditing();
    void moveBar(double y, int ms);

    NewsModel m_model;
    std::function<void()> m_changeblock;
    QPointer<TableView> m_tableView;
    QPointer<RefreshHeader> m_header;
    QVariantList m_array;
    QSet<QString> m_dinging; // comment ids whose up-vote is on its way
    QPointer<QWidget> m_bgView;
    KeyboardFollower m_keyboard;
    QPointer<QPlainTextEdit> m_textView;
    int m_typeComment = 0;
    QString m_backName;
    QString m_bhfJobNumber;
    QString m_backContent;
};
