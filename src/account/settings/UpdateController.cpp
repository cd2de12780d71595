/*
 * Shows the version page. On load it builds the navigation bar with a back button that pops this
 * screen, then fills the area below the bar with a web view in day colours. When the stored update
 * address passes the web-address check, the view loads a small HTML page whose refresh meta tag
 * sends it at once to that address, fully encoded and HTML-escaped for the attribute.
 */
#include "account/settings/UpdateController.h"

#include "core/net/ServerAddress.h"
#include "platform/WebView.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"

#include <QUrl>

UpdateController::UpdateController(QWidget* parent) : QXBaseViewController(parent) {}

void UpdateController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createNaVBar();
    createTitle(QStringLiteral("版本更新"));
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功-2_03"),
                              [this] { enterLeftNavigation(); });
    const QSizeF screen = Device::screenSize();
    m_webView = new WebView(this);
    // The view starts 64 points down, under the bar, and takes the rest of the height; on a
    // 667-point-tall screen it is 603 high.
    m_webView->setGeometry(0, 64, int(screen.width()), int(screen.height()) - 64);
    m_webView->setColours(WebView::Colours::Day);
    m_webView->show();
    // Only a web address is opened; the page goes there from an http base.
    if (ServerAddress::isWebAddress(m_updotaUrl)) {
        const QUrl url(m_updotaUrl);
        m_webView->loadHTMLString(
            QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1\">")
                .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped()),
            url);
    }
}

void UpdateController::enterLeftNavigation() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}
