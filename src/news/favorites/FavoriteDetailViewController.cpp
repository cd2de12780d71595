#include "news/favorites/FavoriteDetailViewController.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "news/detail/DetailBody.h"
#include "platform/screens/Device.h"
#include "platform/services/Log.h"
#include "platform/services/SystemBrowser.h"
#include "platform/services/UserDefaults.h"

using ViewCommon::frame;

FavoriteDetailViewController::FavoriteDetailViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

FavoriteDetailViewController::~FavoriteDetailViewController() {
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

void FavoriteDetailViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    initView();
    requestPage();
}

void FavoriteDetailViewController::initView() {
    createTitle(QStringLiteral("收藏详情"));
    createBackButton();
    const QSizeF screen = Device::screenSize();
    // The screen's view starts 20 points down and reaches as far below the screen: the page
    // ends at the screen's bottom edge, so that its last line can be seen.
    const double h = screen.height() - 20 - 44;
    // The page moves under a finger as the news detail's does: a scroll view holds the whole
    // page, which does not scroll by itself.
    m_scroll = new ScrollView(bgImage());
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setGeometry(frame(0, 44, screen.width(), h));
    m_scroll->setBackground(isNight() ? QColor(Qt::black) : QColor(Qt::white));
    m_scroll->show();
    // Server HTML: its own scripts stay off.
    m_webView = new WebView(m_scroll->contentView());
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(frame(0, 0, screen.width(), h));
    m_webView->setScrollEnabled(false);
    m_webView->setColours(DetailBody::colours(isNight()));
    m_webView->setDelegate(this);
    m_webView->show();
}

void FavoriteDetailViewController::requestPage() {
    const QVariantMap params{{QStringLiteral("id"), m_newsId}};
    qCDebug(lcDiag).noquote() << QStringLiteral("param :") << Log::masked(params);
    QPointer<FavoriteDetailViewController> self(this);
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("favore/getFavoreMessage_app.do")), params,
        QXNetworkItem::Options{.hashValue = 1, .writeCache = true},
        [self](const QVariant& reply) {
            if (self)
                self->pageReply(reply);
        },
        [self](const QXNetworkError&) {
            if (self)
                WaitVC::showWaitViewWithMessage(QStringLiteral("获取详情失败!"));
        });
    item->start();
}

void FavoriteDetailViewController::pageReply(const QVariant& reply) {
    qCDebug(lcDiag).noquote() << QStringLiteral("FAVORITEDETAIL returnData:") << Log::masked(reply);
    if (!ReplyToast::accepted(reply, {.unreadable = QStringLiteral("获取详情失败!")}))
        return;
    const QVariantMap data = Reply::object(reply, QStringLiteral("data"));
    const QString html = Reply::text(data, QStringLiteral("theNewsContent"));
    const QUrl base(ServerAddress::serverBase() + Reply::text(data, QStringLiteral("url")));
    if (m_webView)
        m_webView->loadHTMLString(html, base);
}

bool FavoriteDetailViewController::shouldStartLoad(const QUrl& url, WebView::NavigationType type) {
    if (type != WebView::NavigationType::LinkClicked)
        return true;
    // Only web addresses reach the browser; the page stays either way.
    SystemBrowser::open(url);
    return false;
}

// Styled and sized as soon as the text is laid out, and again as pictures arrive.
void FavoriteDetailViewController::didLayOut() {
    styleAndSize();
}

void FavoriteDetailViewController::didFinishLoad(bool ok) {
    if (ok)
        styleAndSize();
}

void FavoriteDetailViewController::styleAndSize() {
    if (!m_webView)
        return;
    const QString size = DetailBody::textSizeScript(UserDefaults::standard().string(Keys::Font));
    if (!size.isEmpty())
        m_webView->stringByEvaluatingJavaScript(size);
    for (const QString& script : DetailBody::colourScripts(isNight()))
        m_webView->stringByEvaluatingJavaScript(script);

    // Measured after the size and colours, which change how tall the page is.
    m_webView->sizeToContent([this] {
        if (m_scroll && m_webView)
            m_scroll->setContentSize(m_webView->size());
    });
}
