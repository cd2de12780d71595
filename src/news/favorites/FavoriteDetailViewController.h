/*
 * Declares the screen that shows the stored page of one kept news item. viewDidLoad builds a web
 * view that does not scroll by itself, placed inside a scroll view, and then requests the page by
 * m_newsId. So setNewsId must be called before the screen loads. The WebView::Delegate callbacks
 * then restyle the loaded HTML and resize the scroll content to fit it.
 */
#pragma once

#include "core/ui/QXBaseViewController.h"
#include "platform/WebView.h"
#include "platform/views/ScrollView.h"

#include <QPointer>

// The stored page of one kept news item. The opener sets the news id and the title, then
// pushes it.
class FavoriteDetailViewController : public QXBaseViewController, public WebView::Delegate {
    Q_OBJECT
public:
    explicit FavoriteDetailViewController(QWidget* parent = nullptr);
    ~FavoriteDetailViewController() override;

    const QString& newsId() const { return m_newsId; }
    void setNewsId(const QString& newsId) { m_newsId = newsId; }
    const QString& newsTitle() const { return m_newsTitle; }
    void setNewsTitle(const QString& newsTitle) { m_newsTitle = newsTitle; }
    WebView* webView() const { return m_webView; }
    ScrollView* scrollView() const { return m_scroll; }

protected:
    void viewDidLoad() override;

    // Link clicks go to the system browser and return false, so the page stays put. Any other
    // navigation is allowed.
    bool shouldStartLoad(const QUrl& url, WebView::NavigationType type) override;
    void didLayOut() override;
    void didFinishLoad(bool ok) override;

private:
    void initView();
    void requestPage();
    void pageReply(const QVariant& reply);
    void styleAndSize();

    QString m_newsId;
    QString m_newsTitle;
    QPointer<ScrollView> m_scroll;
    QPointer<WebView> m_webView;
};
