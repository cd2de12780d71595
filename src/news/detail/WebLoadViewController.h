#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/KeyboardFollower.h"
#include "core/ui/QXBaseViewController.h"
#include "news/detail/CommentComposer.h"
#include "platform/WebView.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <functional>

class DetailActions;
class DetailComments;
class QLabel;
class ScrollView;

// The news detail screen. DetailOpener builds, wires and opens it.
class WebLoadViewController : public QXBaseViewController, public WebView::Delegate {
    Q_OBJECT
public:
    explicit WebLoadViewController(QWidget* parent = nullptr);
    ~WebLoadViewController() override;

    const NewsModel& model() const { return m_model; }
    void setModel(const NewsModel& model) { m_model = model; }
    bool isFromCyc() const { return m_isFromCyc; }
    void setIsFromCyc(bool fromCyc) { m_isFromCyc = fromCyc; }
    // Receives the new comment count after each saved comment.
    void setDiscussBlock(std::function<void(int)> block) { m_discussBlock = std::move(block); }
    QLabel* theNewsInfo() const { return m_theNewsInfo; }
    // The comment records the footer's short list shows, in its order.
    QVariantList commentRecords() const;

    // The comment box's placeholder text.
    static QString placeholder();

    void touchesEnded(QPoint pos) override;

    // The footer's handlers.
    void clickZan();
    void collectionRequest();
    void myShare();
    void btnDingClick(int row);
    void NavRightBtnclick();
    void submitBtnClick();

    // Raises the comment count after a saved comment (also called by the comment list).
    void chengeNub();

    // The counts of the opener's click-count reply: the record too, so a footer rebuilt later
    // agrees.
    void numberPlus(const QString& comment, const QString& clicks);

protected:
    void viewDidLoad() override;

    // WebView::Delegate
    bool shouldStartLoad(const QUrl& url, WebView::NavigationType type) override;
    void didLayOut() override;
    void didFinishLoad(bool ok) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    NewsModel m_model;
    bool m_isFromCyc = false;
    std::function<void(int)> m_discussBlock;
    QPointer<QLabel> m_theNewsInfo;

private:
    void loadWebView();
    void requestUrl();
    void runPageScripts();
    void sizeWebView();
    // Puts the footer right below the body and fits the scroll content to both.
    void placeFooter();
    void loadFootViewInScroll();
    // The first comments of the item, into the footer's table.
    void showComments(const QVariantList& records);
    // Signed in, or the sign-in screen is pushed.
    bool signedIn();
    void textViewDidBeginEditing();
    // The reply block of a comment row: the box starts a reply to record.
    void replyTo(const QVariantMap& record);
    void followKeyboard();
    // Where the footer goes as a keyboard of height K rises.
    QRect footerOverKeyboard(int K) const;
    double webViewBottom() const;

    // Full-screen video: kept for a video in the body, subscribed by nothing, so the window
    // stays in portrait.
    void addNotification();
    void beginFullScreen();
    void endFullScreen();

    int m_discussNum = 0;
    QString m_stringinfo;
    // The body has been measured once: until then the footer would stand over an empty body.
    bool m_bodySized = false;

    CommentComposer m_composer;
    KeyboardFollower m_keyboard;

    DetailComments* m_comments = nullptr;
    DetailActions* m_actions = nullptr;

    QPointer<ScrollView> m_scroll;
    QPointer<WebView> m_webview;
    QPointer<QWidget> m_footView;
    QPointer<QWidget> m_headview;
    QPointer<TableView> m_PLTableView;
    QPointer<QWidget> m_bgView;
};
