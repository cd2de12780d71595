/*
 * Turns each Qt network error code into the short Chinese sentence the user reads. A switch with
 * one case per enumerator returns a fixed literal; codes that have no sentence of their own break
 * out of the switch and get the general text at the end. QXNetworkItem calls it with the reply's
 * error, or with TimeoutError in place of a cancel.
 */
#include "core/net/NetworkErrorText.h"

namespace NetworkErrorText {

QString describe(QNetworkReply::NetworkError error) {
    // No default: the compiler names any error a newer Qt adds.
    switch (error) {
    // NoError breaks to the general text, so even a success's description is non-empty.
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("无法连接服务器");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("网络连接已断开");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("请求超时");
    // QXNetworkItem rewrites a cancel to TimeoutError before it calls here, so its failures never
    // carry this sentence.
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("请求已取消");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("无法建立安全连接");
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("网络连接已中断");
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("网络不可用");
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("后台不允许联网");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("重定向次数过多");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("不安全的重定向");
    // Like NoError, this code shares the general fallback text with any value that is not an
    // enumerator.
    case QNetworkReply::UnknownNetworkError:
        break;
    // Proxy codes lie below ContentAccessDenied, so QXNetworkItem counts them as transport
    // failures even when a status line came back.
    case QNetworkReply::ProxyConnectionRefusedError:
        return QStringLiteral("无法连接代理服务器");
    case QNetworkReply::ProxyConnectionClosedError:
        return QStringLiteral("与代理服务器的连接已断开");
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("找不到代理服务器");
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("代理服务器响应超时");
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("代理服务器要求身份验证");
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("代理服务器错误");
    // From here down the codes follow from an HTTP status. QXNetworkItem reports them as a failure
    // only when no status line arrived; otherwise the body is parsed as a completed reply.
    case QNetworkReply::ContentAccessDenied:
        return QStringLiteral("服务器拒绝访问");
    case QNetworkReply::ContentOperationNotPermittedError:
        return QStringLiteral("服务器不允许此操作");
    case QNetworkReply::ContentNotFoundError:
        return QStringLiteral("服务器上找不到请求的内容");
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("服务器要求身份验证");
    case QNetworkReply::ContentReSendError:
        return QStringLiteral("请求无法重新发送");
    case QNetworkReply::ContentConflictError:
        return QStringLiteral("请求与服务器上的内容冲突");
    case QNetworkReply::ContentGoneError:
        return QStringLiteral("请求的内容已不存在");
    case QNetworkReply::UnknownContentError:
        return QStringLiteral("服务器返回的内容有误");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("不支持的网络地址");
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("无效的网络请求");
    // ProtocolFailure counts as a transport failure in QXNetworkItem even when a status line came
    // back.
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("服务器的回应无法识别");
    case QNetworkReply::InternalServerError:
        return QStringLiteral("服务器内部错误");
    case QNetworkReply::OperationNotImplementedError:
        return QStringLiteral("服务器不支持此请求");
    case QNetworkReply::ServiceUnavailableError:
        return QStringLiteral("服务器暂时无法使用");
    case QNetworkReply::UnknownServerError:
        return QStringLiteral("服务器错误");
    }
    // This is reached by NoError, UnknownNetworkError and any integer cast to the enum that names
    // no enumerator.
    return QStringLiteral("网络错误");
}

} // namespace NetworkErrorText
