#include "news/detail/WebLoadViewController.h"

#include "core/NotificationNames.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/ViewCommon.h"
#include "news/cells/CommentRecord.h"
#include "news/detail/DetailActions.h"
#include "news/detail/DetailBody.h"
#include "news/detail/DetailComments.h"
#include "news/detail/DetailFooter.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/ScrollView.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

namespace {
constexpr int kBarHeight = 64;
constexpr int kKeyboardShowMs = 250;
constexpr int kKeyboardHideMs = 150;

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;
} // namespace

WebLoadViewController::WebLoadViewController(QWidget* parent)
    : QXBaseViewController(parent),
      m_comments(
          new DetailComments(this, {.ding = [this](int row) { btnDingClick(row); },
                                    .reply = [this](const QVariantMap& record) { replyTo(record); },
                                    .more = [this] { NavRightBtnclick(); }})),
      m_actions(new DetailActions(this, m_model, m_comments)) {}

WebLoadViewController::~WebLoadViewController() {
    // The web view and the table call back into this object while they close.
    if (m_webview)
        m_webview->setDelegate(nullptr);
    if (m_PLTableView) {
        m_PLTableView->setDataSource(nullptr);
        m_PLTableView->setDelegate(nullptr);
    }
    NotificationCenter::defaultCenter().removeObserver(this);
}

QVariantList WebLoadViewController::commentRecords() const {
    return m_comments ? m_comments->records() : QVariantList();
}

QString WebLoadViewController::placeholder() {
    return QStringLiteral("说点什么......");
}

void WebLoadViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    m_comments->clear();
    m_discussNum = m_model.comment().toInt();

    m_actions->isSaveNow([this] { loadFootViewInScroll(); });

    createTitle(m_isFromCyc ? QStringLiteral("岚峰汽车报") : m_model.bName());
    createBackButton();

    m_scroll = new ScrollView(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setGeometry(frame(0, kBarHeight, screenW(), screenH() - kBarHeight));
    m_scroll->show();

    loadWebView();
    followKeyboard();
}

void WebLoadViewController::loadWebView() {
    m_webview = new WebView(m_scroll->contentView());
    m_webview->setObjectName(QStringLiteral("webview"));
    m_webview->setGeometry(frame(0, 0, screenW(), 0));
    m_webview->setDelegate(this);
    m_webview->setOpaque(false);
    m_webview->setScrollEnabled(false);
    m_webview->setColours(DetailBody::colours(isNight()));
    m_webview->show();
    requestUrl();
}

void WebLoadViewController::requestUrl() {
    // Online the body's pictures come from the web; offline they are files of the documents
    // folder, which a page of the web may not show.
    if (getNetStatus())
        m_webview->loadHTMLString(DetailBody::html(m_model, true));
    else
        m_webview->loadOfflineHTMLString(DetailBody::html(m_model, false));
}

bool WebLoadViewController::shouldStartLoad(const QUrl& url, WebView::NavigationType type) {
    if (type != WebView::NavigationType::LinkClicked)
        return true;
    SystemBrowser::open(url);
    return false;
}

// The body's text shows, styled and sized, as soon as it is laid out; the page grows as its
// pictures arrive, the footer following its last line.
void WebLoadViewController::didLayOut() {
    runPageScripts();
    sizeWebView();
}

// A body that could not be shown still gets the footer, below what there is of it, so that the
// item can be liked, kept and commented on.
void WebLoadViewController::didFinishLoad(bool ok) {
    if (ok)
        runPageScripts();
    sizeWebView();
}

void WebLoadViewController::runPageScripts() {
    for (const QString& script :
         DetailBody::styleScripts(UserDefaults::standard().string(Keys::Font), isNight()))
        m_webview->stringByEvaluatingJavaScript(script);
}

void WebLoadViewController::sizeWebView() {
    m_webview->sizeToContent([this] {
        m_webview->setScrollEnabled(false);
        m_bodySized = true;
        placeFooter();
    });
}

double WebLoadViewController::webViewBottom() const {
    return ViewCommon::bottom(m_webview);
}

void WebLoadViewController::placeFooter() {
    const double footHeight = ViewCommon::height(m_footView);
    if (m_footView) {
        m_footView->setGeometry(frame(0, webViewBottom(), screenW(), footHeight));
        m_footView->show();
    }
    m_scroll->setContentSize(
        QSizeF(screenW(), ViewCommon::height(m_webview) + footHeight).toSize());
}

void WebLoadViewController::loadFootViewInScroll() {
    const double W = screenW();
    if (m_footView) {
        // The old footer goes as a whole; a handler of one of its controls may still be running.
        m_footView->hide();
        m_footView->deleteLater();
    }
    if (m_PLTableView) {
        m_PLTableView->setDataSource(nullptr);
        m_PLTableView->setDelegate(nullptr);
    }

    m_stringinfo = QStringLiteral("评论数:%1  点击量:%2")
                       .arg(m_discussNum)
                       .arg(m_model.clickOnThe().isNull() ? QString() : m_model.clickOnThe());
    DetailFooter::Setup setup;
    setup.width = W;
    setup.night = isNight();
    setup.counts = m_stringinfo;
    setup.goodNum = m_actions->goodNum();
    setup.saved = m_actions->isSave();
    setup.shared = m_model.toShare() == QStringLiteral("1");
    setup.placeholder = placeholder();
    setup.onZan = [this] { clickZan(); };
    setup.onSave = [this] { collectionRequest(); };
    setup.onShare = [this] { myShare(); };
    setup.onSubmit = [this] { submitBtnClick(); };
    setup.dataSource = m_comments;
    setup.delegate = m_comments;
    auto* foot = new DetailFooter(setup);
    m_theNewsInfo = foot->newsInfo();
    m_PLTableView = foot->table();
    m_composer.setTextView(foot->textView());
    m_headview = foot->head();
    m_bgView = foot->box();
    m_actions->setFooter(foot);
    m_actions->requestComments([this](const QVariantList& records) { showComments(records); });

    foot->setGeometry(frame(0, webViewBottom(), W, foot->height()));
    m_scroll->setContentSize(QSizeF(W, ViewCommon::height(m_webview) + foot->height()).toSize());
    foot->setParent(m_scroll->contentView());
    m_footView = foot;
    m_keyboard.setView(foot);
    // It shows below the body's last line, once the body has one.
    foot->setVisible(m_bodySized);
}

void WebLoadViewController::showComments(const QVariantList& records) {
    const double tableHeight = m_comments->setRecords(records);
    const double W = screenW();
    m_PLTableView->setGeometry(frame(0, ViewCommon::bottom(m_headview), W, tableHeight));
    m_PLTableView->reloadData();
    m_bgView->move(0, int(ViewCommon::bottom(m_PLTableView)));
    const double footHeight = ViewCommon::height(m_headview) + ViewCommon::height(m_bgView) +
                              ViewCommon::height(m_PLTableView);
    m_footView->setGeometry(frame(0, webViewBottom(), W, footHeight));
    m_scroll->setContentSize(QSizeF(W, ViewCommon::height(m_webview) + footHeight).toSize());
}

void WebLoadViewController::NavRightBtnclick() {
    if (!navigationController() || isCovered())
        return;
    // Each comment saved there raises the counts here.
    const QPointer<WebLoadViewController> self(this);
    Screens::commentList().push(this, m_model, [self] {
        if (self)
            self->chengeNub();
    });
}

void WebLoadViewController::numberPlus(const QString& comment, const QString& clicks) {
    m_model.setClickOnThe(clicks);
    const QString counts = QStringLiteral("评论数:%1  点击量:%2").arg(comment, clicks);
    // The footer measures the counts' width again and moves the buttons beside them.
    if (auto* foot = qobject_cast<DetailFooter*>(m_footView.data()))
        foot->setCounts(counts);
    else if (m_theNewsInfo)
        m_theNewsInfo->setText(counts);
}

bool WebLoadViewController::signedIn() {
    if (isSignedIn())
        return true;
    Screens::push(this, Screens::SignIn);
    return false;
}

void WebLoadViewController::clickZan() {
    if (signedIn())
        m_actions->clickZan();
}

void WebLoadViewController::collectionRequest() {
    if (signedIn())
        m_actions->collectionRequest();
}

void WebLoadViewController::myShare() {
    if (signedIn())
        m_actions->myShare();
}

void WebLoadViewController::btnDingClick(int row) {
    if (signedIn())
        m_actions->btnDingClick(row);
}

void WebLoadViewController::replyTo(const QVariantMap& record) {
    m_composer.replyTo(CommentRecord(record));
}

void WebLoadViewController::textViewDidBeginEditing() {
    m_composer.beginEditing(placeholder());
}

bool WebLoadViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == m_composer.textView())
        textViewDidBeginEditing();
    return QXBaseViewController::eventFilter(watched, event);
}

void WebLoadViewController::submitBtnClick() {
    if (!signedIn() || !m_composer.textView())
        return;
    const std::optional<CommentComposer::Draft> draft = m_composer.take(placeholder());
    if (!draft)
        return;
    // The counts rise with an accepted comment even once this detail is gone: the opener's then
    // by the count it had when the comment went.
    const QPointer<WebLoadViewController> self(this);
    m_actions->submit(
        *draft, [this] { loadFootViewInScroll(); },
        [self, discuss = m_isFromCyc ? nullptr : m_discussBlock,
         count = m_model.comment().toInt() + 1] {
            if (self)
                self->chengeNub();
            else if (discuss)
                discuss(count);
        });
    m_composer.finish();
}

void WebLoadViewController::chengeNub() {
    const int n = m_model.comment().toInt() + 1;
    m_model.setComment(QString::number(n));
    if (!m_isFromCyc && m_discussBlock)
        m_discussBlock(n);
    m_discussNum = n;
}

void WebLoadViewController::followKeyboard() {
    const auto rise = [this](double keyboardHeight) {
        return footerOverKeyboard(int(keyboardHeight));
    };
    const auto rest = [this](double) {
        return frame(0, webViewBottom(), screenW(), ViewCommon::height(m_footView));
    };
    // An emptied box gets its placeholder back.
    const auto placeholderBack = [this] {
        if (QPlainTextEdit* text = m_composer.textView(); text && text->toPlainText().isEmpty())
            text->setPlainText(placeholder());
    };
    // The phone animates nothing as the keyboard rises; the footer jumps once it is up.
    m_keyboard.follow(this, {.to = rise, .delayMs = kKeyboardShowMs},
                      {.to = rest, .ms = kKeyboardHideMs, .then = placeholderBack});
}

QRect WebLoadViewController::footerOverKeyboard(int K) const {
    // It stays when there is room, rests on the keyboard on a short page, else moves up by it.
    const double S = ViewCommon::height(m_scroll);
    const double h = ViewCommon::height(m_webview);
    const double F = ViewCommon::height(m_footView);
    double y = 0;
    if (S - h - F - K > 0)
        y = webViewBottom();
    else if (m_scroll->contentSize().height() <= screenH() - kBarHeight)
        y = S - K - F;
    else
        y = webViewBottom() - K;
    return frame(0, y, screenW(), F);
}

void WebLoadViewController::touchesEnded(QPoint pos) {
    // A touch in the text view itself places the cursor; it does not close the keyboard.
    QPlainTextEdit* text = m_composer.textView();
    if (text && !text->rect().contains(text->mapFrom(this, pos)))
        text->clearFocus();
}

void WebLoadViewController::addNotification() {
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, Notifications::WindowDidBecomeVisible,
                       [this](const QVariantMap&) { beginFullScreen(); });
    center.addObserver(this, Notifications::WindowDidBecomeHidden,
                       [this](const QVariantMap&) { endFullScreen(); });
}

// The application delegate reads the rotation flag from the application object.
void WebLoadViewController::beginFullScreen() {
    qApp->setProperty("allowRotation", true);
}

void WebLoadViewController::endFullScreen() {
    qApp->setProperty("allowRotation", false);
}
