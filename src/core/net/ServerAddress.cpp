/*
 * Builds every server address from the current settings on each call, so a changed setting takes
 * effect with the next request.
 */
#include "core/net/ServerAddress.h"

#include "platform/services/Config.h"

#include <QUrl>

namespace ServerAddress {
QString serverBase() {
    const Config& c = Config::instance();
    QString path = c.string(QStringLiteral("server/path"));
    // Trailing slashes are dropped before the suffixes below are added, which all begin with a
    // slash: a path of "/news/" gives "…:8080/news".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QStringLiteral("%1://%2:%3%4")
        .arg(c.string(QStringLiteral("server/scheme"), QStringLiteral("http")),
             c.string(QStringLiteral("server/host")),
             QString::number(c.integer(QStringLiteral("server/port"), 8080)), path);
}

QString apiBase() {
    return serverBase() + QStringLiteral("//administration/console/");
}

QString actionUrl(const QString& action) {
    return apiBase() + action;
}

QString platformSignInUrl() {
    return serverBase() + QStringLiteral("/administration/externalmem/log_app.do");
}

QString resourceUrl(const QString& path) {
    return serverBase() + path;
}

QString defaultShareImage() {
    return serverBase() + QStringLiteral("//images/ic_launcher_web.png");
}

bool isWebAddress(const QString& address) {
    // StrictMode rejects malformed addresses, and a relative path such as "/img/a.png" fails
    // because it has no scheme and no host.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}
} // namespace ServerAddress
