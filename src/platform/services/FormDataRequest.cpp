/*
 * Builds a multipart/form-data body from text fields and then file parts, posts it through one
 * QNetworkAccessManager shared by the whole process, and reports back through a completion guarded
 * by the context. Unlike FormClient, any HTTP status counts as success; only a time-out or a reply
 * with no status fails. Each request is counted with ActivityMonitor until its reply is destroyed,
 * and a single-shot timer aborts a request that runs past timeoutMs.
 */
#include "platform/services/FormDataRequest.h"

#include "platform/screens/AppEvents.h"
#include "platform/services/Dispatch.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
QNetworkAccessManager& manager() {
    // The manager is created on first use and never freed, so it outlives every caller's request.
    static auto* m = new QNetworkAccessManager;
    return *m;
}

QByteArray quoted(const QString& text) {
    QByteArray out = text.toUtf8();
    // Backslashes and quotes are escaped and line breaks removed, so the value stays one quoted
    // token on one header line; for example, a"b becomes "a\"b".
    out.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
    return '"' + out + '"';
}
} // namespace

namespace FormDataRequest {

void post(const QUrl& url, const QVariantMap& fields, const QList<FormDataFile>& files,
          QObject* context, Completion done, int timeoutMs) {
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    auto finish = [guard, hasContext, done = std::move(done)](const FormDataReply& r) {
        if ((hasContext && !guard) || !done)
            return;
        done(r);
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        FormDataReply r;
        r.error = QStringLiteral("Unsupported address: %1").arg(url.toDisplayString());
        // The error is queued on the main thread, so done runs only after post returns, even for a
        // refused address.
        Dispatch::main([finish, r] { finish(r); });
        return;
    }

    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(it.key()));
        part.setBody(it.value().toString().toUtf8());
        multi->append(part);
    }
    for (const FormDataFile& file : files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(file.name) +
                                                     "; filename=" + quoted(file.fileName));
        part.setRawHeader("Content-Type", file.contentType.toUtf8());
        part.setBody(file.data);
        multi->append(part);
    }

    QNetworkRequest request(url);
    QNetworkReply* reply = manager().post(request, multi);
    // The multipart body must stay alive until the upload ends; parenting it to the reply frees it
    // together with the reply.
    multi->setParent(reply);
    ActivityMonitor::requestStarted();
    QObject::connect(reply, &QObject::destroyed, [] { ActivityMonitor::requestFinished(); });

    auto timedOut = std::make_shared<bool>(false);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(timeoutMs);
    // The reply itself is the handler's context, so the handler is disconnected when the reply
    // goes.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, timedOut, finish] {
        FormDataReply r;
        r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->isOpen())
            r.data = reply->readAll();
        if (*timedOut)
            r.error = QStringLiteral("The request timed out.");
        else if (r.httpStatus == 0)
            r.error = reply->errorString();
        r.ok = r.error.isEmpty();
        reply->deleteLater();
        finish(r);
    });
}

} // namespace FormDataRequest
