/*
 * Sends one POST at a time through its own network manager and forwards the reply's status, body
 * pieces and end to the caller's callbacks. Each reply handler compares its reply with m_reply, so
 * signals from a reply that was cancelled or replaced are ignored. finish takes the callbacks out
 * before it calls finished, so that callback may start a new post without its new callbacks being
 * wiped. The activity monitor counts a request from the post until its reply object is destroyed.
 */
#include "platform/services/StreamRequest.h"

#include "platform/screens/AppEvents.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

StreamRequest::StreamRequest(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

StreamRequest::~StreamRequest() {
    // Aborts a running reply and drops the callbacks, so nothing is called on a destroyed object.
    cancel();
}

void StreamRequest::post(const QUrl& url, const Headers& headers, const QByteArray& body,
                         Callbacks callbacks, int timeoutMs) {
    cancel();
    m_callbacks = std::move(callbacks);
    m_responded = false;
    const QString scheme = url.scheme().toLower();
    // Refused before any network work. No reply exists, so isRunning is false while the error is
    // pending, and a cancel before it fires empties the callbacks it would call.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Reported after the call returns, like any other ending.
        QTimer::singleShot(0, this, [this] { finish(QStringLiteral("unsupported address")); });
        return;
    }
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // The transfer timeout ends the request after this long without progress, not after this long
    // in total.
    request.setTransferTimeout(timeoutMs);
    // Redirects are followed unless they go from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_manager->post(request, body);
    m_reply = reply;
    ActivityMonitor::requestStarted();
    // Tied to the reply's destruction rather than to finished, so aborted and cancelled replies
    // are also counted off.
    connect(reply, &QObject::destroyed, [] { ActivityMonitor::requestFinished(); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply != m_reply)
            return;
        // A redirect's answer or a second response starts the body afresh.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_responded = true;
        if (m_callbacks.response)
            m_callbacks.response(status);
    });
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        if (reply != m_reply)
            return;
        const QByteArray piece = reply->readAll();
        if (!piece.isEmpty() && m_callbacks.data)
            m_callbacks.data(piece);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != m_reply)
            return;
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty() && m_callbacks.data)
            m_callbacks.data(rest);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An answer of any HTTP status is an answer; only a missing one is an error.
        const QString error = status == 0 && reply->error() != QNetworkReply::NoError
                                  ? reply->errorString()
                                  : QString();
        reply->deleteLater();
        // Cleared before finish, so isRunning is already false inside the finished callback.
        m_reply = nullptr;
        finish(error);
    });
}

void StreamRequest::finish(const QString& error) {
    Callbacks callbacks = std::exchange(m_callbacks, {});
    if (callbacks.finished)
        callbacks.finished(error);
}

bool StreamRequest::isRunning() const {
    return !m_reply.isNull();
}

void StreamRequest::cancel() {
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        // Disconnected before abort, so the finished signal that abort emits reaches none of this
        // object's handlers.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_callbacks = {};
}
