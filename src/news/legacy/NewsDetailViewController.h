#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/WebView.h"

#include <QUrl>

class QTextEdit;

// An older news detail: the body in a web view (page scripts off) with a comment bar under it
// that rises with the keyboard. No comment is sent.
// Nothing opens it yet.
class NewsDetailViewController : public QXBaseViewController, public WebView::Delegate {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 40;
    static constexpr int kAnimationMs = 300;
    // The sample picture address a body may hold; it is shown from the bundle instead.
    static inline const QString kSamplePicture =
        QStringLiteral("http://127.0.0.1/upload/sample/news-sample.jpg");

    explicit NewsDetailViewController(QWidget* parent = nullptr);

    NewsModel model;
    QString htmlString;
    QUrl baseUrl;

    WebView* webView() const { return m_webView; }
    QWidget* bgView() const { return m_bgView; }
    QTextEdit* textView() const { return m_textView; }
    Button* submitButton() const { return m_submit; }
    QLabel* loadingImageView() const { return m_loadingImageView; }
    // The body the web view was given.
    QString loadedHtml() const { return m_loadedHtml; }

    void submitBtnClick();
    void dismissKeyBoard();
    void textViewDidBeginEditing();
    void textViewDidEndEditing();
    void touchesBegan(QPoint pos) override;

    void didStartLoad() override;
    void didFinishLoad(bool ok) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initWebView();
    void moveBar(int y);

    WebView* m_webView = nullptr;
    QWidget* m_bgView = nullptr;
    QTextEdit* m_textView = nullptr;
    Button* m_submit = nullptr;
    QPointer<QLabel> m_loadingImageView;
    QString m_loadedHtml;
};
