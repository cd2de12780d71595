#pragma once

#include <QNetworkReply>
#include <QString>

// The text a user reads for a failed request: the interface is Chinese, so every error the HTTP
// client can report has a Chinese description here, and a transport failure's
// localizedDescription is always one of these.
namespace NetworkErrorText {
// The description of error; the general "网络错误" for a code the client does not name.
QString describe(QNetworkReply::NetworkError error);
} // namespace NetworkErrorText
