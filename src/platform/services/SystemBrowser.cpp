/*
 * Opens web addresses in an installed handler when there is one, and otherwise in the desktop's
 * default browser. An address that is not http or https, or that has no host, is logged and
 * refused.
 */
#include "platform/services/SystemBrowser.h"

#include "platform/services/Log.h"

#include <QDesktopServices>

namespace SystemBrowser {
namespace {
std::function<void(const QUrl&)>& handler() {
    // A function-local static, so the handler exists on first use whatever the order of static
    // initialisation.
    static std::function<void(const QUrl&)> h;
    return h;
}
} // namespace

bool open(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCDebug(lcDiag) << "not opening" << url.scheme() << "address";
        return false;
    }
    if (handler()) {
        handler()(url);
        // The handler gives no result, so a handled address always reports true.
        return true;
    }
    return QDesktopServices::openUrl(url);
}

void setHandler(std::function<void(const QUrl&)> h) {
    handler() = std::move(h);
}
} // namespace SystemBrowser
