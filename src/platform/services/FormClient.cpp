/*
 * Posts URL-encoded forms through a QNetworkAccessManager owned by the client and reports each
 * outcome through a completion. post checks the address, sends the body from encodeForm, and
 * counts the request with ActivityMonitor until the reply object is destroyed. It also starts a
 * single-shot timer that aborts the reply. When the reply finishes, readReply classifies it by
 * time-out, status, kind and content type, and finish hands the result to the caller unless the
 * context has gone.
 */
#include "platform/services/FormClient.h"

#include "platform/screens/AppEvents.h"
#include "platform/services/Dispatch.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace {
FormReply readReply(QNetworkReply* reply, FormClient::ReplyKind kind, bool timedOut) {
    FormReply r;
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // The body is kept even on failure, so callers can still see what the server sent.
    if (reply->isOpen())
        r.data = reply->readAll();
    // The time-out is checked first, because an aborted reply has status 0 and a cancellation
    // error that would hide the real reason.
    if (timedOut) {
        r.error = QStringLiteral("The request timed out.");
        return r;
    }
    // Any status outside 2xx fails, including 0 when no answer came. The network error text is
    // preferred over the generic status message.
    if (r.httpStatus < 200 || r.httpStatus > 299) {
        r.error = reply->error() != QNetworkReply::NoError
                      ? reply->errorString()
                      : QStringLiteral("Request failed: HTTP status %1").arg(r.httpStatus);
        return r;
    }
    if (kind == FormClient::Raw) {
        r.ok = true;
        return r;
    }
    if (!FormClient::isAcceptedJsonType(r.contentType)) {
        r.error = QStringLiteral("Request failed: unacceptable content-type: %1")
                      .arg(r.contentType.isEmpty() ? QStringLiteral("(none)") : r.contentType);
        return r;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(r.data, &parseError);
    // Both the parser's error and a null document are checked before the body is accepted as JSON.
    if (parseError.error != QJsonParseError::NoError || doc.isNull()) {
        r.error = QStringLiteral("The reply is not JSON: %1").arg(parseError.errorString());
        return r;
    }
    r.json = doc.toVariant();
    r.ok = true;
    return r;
}
} // namespace

FormClient::FormClient(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

FormClient::~FormClient() = default;

QByteArray FormClient::encodeForm(const QVariantMap& fields) {
    QByteArray body;
    // QVariantMap iterates in key order, so the fields {b: 1, a: "x y"} encode as a=x%20y&b=1.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '=' +
                QUrl::toPercentEncoding(it.value().toString());
    }
    return body;
}

bool FormClient::isAcceptedJsonType(const QString& contentType) {
    // Parameters after ";" and letter case are ignored, so "Application/JSON; charset=utf-8" is
    // accepted as application/json.
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type == QLatin1String("application/json") || type == QLatin1String("text/json") ||
           type == QLatin1String("text/javascript") || type == QLatin1String("text/html");
}

void FormClient::post(const QUrl& url, const QVariantMap& fields, ReplyKind kind, QObject* context,
                      Completion done, int timeoutMs) {
    // The guard together with hasContext separates a null context, which always gets the reply,
    // from a context that has been destroyed, which drops it.
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    auto finish = [guard, hasContext, done = std::move(done)](const FormReply& r) {
        if ((hasContext && !guard) || !done)
            return;
        done(r);
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        FormReply r;
        r.error = QStringLiteral("Unsupported address: %1").arg(url.toDisplayString());
        // The error is queued instead of delivered at once, so done never runs before post
        // returns.
        Dispatch::main(this, [finish, r] { finish(r); });
        return;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    request.setRawHeader("Accept", "application/json, text/json, text/javascript, text/html");
    QNetworkReply* reply = m_manager->post(request, encodeForm(fields));
    ActivityMonitor::requestStarted();
    // The count ends when the reply object is destroyed, however the request ended.
    connect(reply, &QObject::destroyed, [] { ActivityMonitor::requestFinished(); });

    auto timedOut = std::make_shared<bool>(false);
    // Parented to the reply, the timer is deleted with it and cannot fire on a freed reply.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // timedOut is shared with the finished handler. abort makes the reply finish, and the flag
    // lets readReply report a time-out instead of a cancellation.
    connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(timeoutMs);
    // The client is the handler's context, so a destroyed client drops the completion.
    connect(reply, &QNetworkReply::finished, this, [reply, kind, timedOut, finish] {
        const FormReply r = readReply(reply, kind, *timedOut);
        // deleteLater is used because this code runs inside the reply's own signal.
        reply->deleteLater();
        finish(r);
    });
}
