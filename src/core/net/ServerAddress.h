#pragma once

#include <QString>

// The news server's addresses, built from the settings server/scheme, host, port and path.
namespace ServerAddress {
// scheme://host:port/path, no trailing slash ("http://127.0.0.1:8080/dravenholt").
QString serverBase();
// The server base followed by "//administration/console/" (two slashes, as the server wants).
QString apiBase();
// apiBase() + action, e.g. "newsClassification/newsList_app.do".
QString actionUrl(const QString& action);
// The platform (Sina Weibo, QQ) sign-in: the server base +
// "/administration/externalmem/log_app.do".
QString platformSignInUrl();
// A path from a reply made absolute: the server base written directly before it.
QString resourceUrl(const QString& path);
// The share image used when a news item has none.
QString defaultShareImage();
// True only for an absolute http or https address with a host: the only kind that the
// application opens or fetches because a reply named it.
bool isWebAddress(const QString& address);
} // namespace ServerAddress
