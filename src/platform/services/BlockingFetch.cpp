/*
 * Performs one GET by giving the request its own QNetworkAccessManager and running a local
 * QEventLoop until the reply's finished signal. It then turns the reply into a Result, whose data
 * is filled only for a 2xx answer without a network error.
 */
#include "platform/services/BlockingFetch.h"

#include "platform/services/WebImageLoader.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace BlockingFetch {
Result get(const QUrl& url, int timeoutMs) {
    Result result;
    // Addresses that WebImageLoader refuses return the default Result: ok false, status 0, no
    // data.
    if (!WebImageLoader::isFetchable(url))
        return result;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A client of its own: it lives and dies in the calling thread.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop runs only while the reply is still pending, because a reply that has already
    // finished would send no quit signal.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.ok = reply->error() == QNetworkReply::NoError && result.httpStatus >= 200 &&
                result.httpStatus <= 299;
    if (result.ok)
        result.data = reply->readAll();
    delete reply;
    return result;
}
} // namespace BlockingFetch
