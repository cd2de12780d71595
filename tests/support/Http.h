/*
 * Sends HTTP requests through one QNetworkAccessManager and blocks each call in a local event loop
 * until the reply finishes, then copies status, error, body and content type into an HttpReply.
 * post, multipart and get build a request and hand the reply to wait, which owns and deletes it;
 * form encodes fields into a body and goes through post.
 */
#pragma once

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

using FormFields = QList<QPair<QString, QString>>;

// A plain HTTP client for the server's tests: one request at a time, waits for the reply.
struct HttpReply {
    // 0 when no HTTP status came back, as when the connection fails, since an absent attribute
    // converts to 0.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
};

class Http {
public:
    HttpReply post(const QString& url, const QByteArray& body,
                   const QByteArray& contentType = "application/x-www-form-urlencoded",
                   int timeoutMs = 10000) {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        request.setTransferTimeout(timeoutMs);
        return wait(m_manager.post(request, body));
    }

    // Form-encoded the way the app sends fields.
    HttpReply form(const QString& url, const FormFields& fields, int timeoutMs = 10000) {
        QByteArray body;
        for (const auto& [name, value] : fields) {
            if (!body.isEmpty())
                body += '&';
            // Each name and value is percent-encoded and pairs are joined by '&': ("a","x
            // y"),("b","1&2") gives "a=x%20y&b=1%262".
            body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        return post(url, body, "application/x-www-form-urlencoded; charset=utf-8", timeoutMs);
    }

    HttpReply multipart(const QString& url, QHttpMultiPart* parts) {
        QNetworkRequest request{QUrl(url)};
        QNetworkReply* reply = m_manager.post(request, parts);
        // Parented to the reply so the parts live through the upload and are deleted with it when
        // wait frees the reply.
        parts->setParent(reply);
        return wait(reply);
    }

    HttpReply get(const QString& url) {
        QNetworkRequest request{QUrl(url)};
        return wait(m_manager.get(request));
    }

private:
    HttpReply wait(QNetworkReply* reply) {
        std::unique_ptr<QNetworkReply> owner(reply);
        // A reply that has already finished will not emit finished again, so the loop would never
        // quit.
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        HttpReply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.error = reply->error();
        out.body = reply->readAll();
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        return out;
    }

    QNetworkAccessManager m_manager;
};
