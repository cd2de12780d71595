/*
 * Carries one HTTP request from sending to its callbacks. start sends either a URL-encoded form
 * POST, answered from a cache file when a fresh copy exists, or a download. The reply's finished
 * signal reaches finished through a weak pointer. finished sorts the reply into transport failure
 * or completed reply, parses the JSON, writes the cache and runs the blocks, then removes the item
 * from the handler. While the request runs, the handler's list keeps the item alive. cancel
 * empties every block and releases the reply. An item must be owned by a shared_ptr before start.
 */
#include "core/net/QXNetworkItem.h"

#include "core/net/JsonHandler.h"
#include "core/net/NetworkErrorText.h"
#include "core/net/PathMethod.h"
#include "core/net/QXNetworkHandler.h"
#include "core/net/Reply.h"
#include "core/net/RequestListener.h"
#include "core/net/StringCommon.h"
#include "core/net/Timeouts.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

namespace {
// A function-local static holds at most one item, made empty on first use.
QXNetworkItem::Ptr& lastRequestSlot() {
    static QXNetworkItem::Ptr item;
    return item;
}

QString fieldText(const QVariant& value) {
    // When Reply::text gives a null string, QVariant's own string conversion is used.
    const QString text = Reply::text(value);
    return text.isNull() ? value.toString() : text;
}

// A reply that reached the server and came back with a status line is a completed request,
// whatever the status; everything below the HTTP level (no connection, dropped connection,
// time-out, broken framing) is a transport failure.
bool isTransportFailure(const QNetworkReply* reply) {
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError)
        return false;
    // With no status attribute, no HTTP response arrived, so any error counts as a transport
    // failure, even a content code.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    // When a status came back, only connection and proxy codes and ProtocolFailure are failures. A
    // 404 gives ContentNotFoundError with status 404, which counts as completed: its body is
    // parsed and goes to the success block.
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure;
}

QXNetworkError transportError(const QNetworkReply* reply) {
    QXNetworkError e;
    QNetworkReply::NetworkError error = reply->error();
    // The only abort we do not start ourselves is the transfer time-out.
    if (error == QNetworkReply::OperationCanceledError) {
        // The error is rewritten so the user reads the time-out text and the caller sees timedOut.
        e.timedOut = true;
        error = QNetworkReply::TimeoutError;
    }
    // The code is the enum value after the rewrite, so a cancel (5) is reported as 4.
    e.code = int(error);
    // Qt's own text is English; the user reads ours.
    e.localizedDescription = NetworkErrorText::describe(error);
    return e;
}
} // namespace

// m_hadDelegate is fixed here from whether a delegate was given, apart from m_delegate itself.
QXNetworkItem::QXNetworkItem(const QString& url, const QVariantMap& params, const Options& options,
                             SuccessBlock successBlock, FailureBlock failureBlock)
    : m_networkType(options.networkType), m_url(url), m_params(params),
      m_delegate(options.delegate), m_hadDelegate(options.delegate != nullptr),
      m_hashValue(options.hashValue), m_showHUD(options.showHUD), m_writeCache(options.writeCache),
      m_readCache(options.readCache), m_stored(options.stored), m_storedCodes(options.storedCodes),
      m_success(std::move(successBlock)), m_failure(std::move(failureBlock)) {}

// A download item has no fields, no cache options and no stored block; m_download sends start down
// the download path.
QXNetworkItem::QXNetworkItem(int networkType, const QString& url, QObject* delegate,
                             quint64 hashValue, StartBlock startBlock, DataBlock successBlock,
                             FailureBlock failureBlock)
    : m_networkType(networkType), m_url(url), m_delegate(delegate),
      m_hadDelegate(delegate != nullptr), m_hashValue(hashValue), m_download(true),
      m_failure(std::move(failureBlock)), m_start(std::move(startBlock)),
      m_data(std::move(successBlock)) {}

QXNetworkItem::~QXNetworkItem() {
    // Destroying the item empties its blocks and aborts any reply still running.
    cancel();
}

void QXNetworkItem::start() {
    // weak_from_this gives null when no shared_ptr owns the item, where shared_from_this would
    // throw.
    const Ptr self = weak_from_this().lock();
    if (!self || m_started) {
        qCWarning(lcDiag) << "QXNetworkItem::start: not owned by a shared_ptr, or started twice";
        return;
    }
    m_started = true;
    if (m_download)
        startDownload(self);
    else
        startForm(self);
}

void QXNetworkItem::startForm(const Ptr& self) {
    // The start is announced before the cache is tried, so a cache hit also announces an end.
    RequestAnnouncer::started();
    if (m_networkType != kTypeFormPost)
        return;

    // The key is the URL followed by the fields sorted by key, and it names the cache file.
    const QString key = cacheKey(m_url, m_params);
    m_cachePath = StringCommon::pathWithfileName(key);
    // A link in the cache's place is not read through: the server is asked.
    if (m_readCache && Paths::claim(m_cachePath) && QFile::exists(m_cachePath) &&
        !PathMethod::isTimeOutWithPath(m_cachePath, Timeouts::cacheSeconds())) {
        QFile file(m_cachePath);
        // If the file cannot be opened, the request falls through to the network.
        if (file.open(QIODevice::ReadOnly)) {
            const QVariant reply = parseReply(file.readAll());
            RequestAnnouncer::ended();
            // The block is copied before the call, because the block may cancel the item and clear
            // m_success while it runs.
            if (const SuccessBlock success = m_success)
                success(reply);
            return;
        }
    }

    QNetworkRequest request{QUrl(m_url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    // When the transfer time-out fires, Qt aborts the reply with OperationCanceledError, which
    // transportError reports as a time-out.
    request.setTransferTimeout(Timeouts::requestMs());
    QNetworkAccessManager* manager = QXNetworkHandler::sharedInstance().manager();
    m_reply = manager->post(request, formBody(m_params));
    ActivityMonitor::requestStarted();
    std::weak_ptr<QXNetworkItem> weak = self;
    // The reply is the connection's context, so the connection dies with the reply. The weak
    // pointer keeps the connection from holding the item alive, and an item already gone handles
    // nothing.
    QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [weak] {
        if (const Ptr item = weak.lock())
            item->finished();
    });
    // From here the handler's list owns the item until finished removes it.
    QXNetworkHandler::sharedInstance().addItem(self);
}

void QXNetworkItem::startDownload(const Ptr& self) {
    // Any other type sends nothing and is not registered.
    if (m_networkType != kTypeFormPost && m_networkType != kTypeGet)
        return;
    QNetworkRequest request{QUrl(m_url)};
    QNetworkAccessManager* manager = QXNetworkHandler::sharedInstance().manager();
    if (m_networkType == kTypeFormPost) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        m_reply = manager->post(request, QByteArray());
    } else {
        m_reply = manager->get(request);
    }
    ActivityMonitor::requestStarted();
    std::weak_ptr<QXNetworkItem> weak = self;
    QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [weak] {
        if (const Ptr item = weak.lock())
            item->finished();
    });
    QXNetworkHandler::sharedInstance().addItem(self);
    // The start block runs after registration, so it may stop the download through the handler.
    if (const StartBlock started = m_start)
        started();
}

void QXNetworkItem::finished() {
    // Keep ourselves alive while the blocks run: a block may let go of the last pointer.
    const Ptr self = shared_from_this();
    QNetworkReply* reply = m_reply;
    // A second call, or a call after release, finds m_reply null and does nothing.
    if (!reply)
        return;
    // The body must be read before release, which aborts the reply and schedules its deletion.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    qCDebug(lcDiag) << "reply" << Log::maskedAddress(m_url)
                    << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()
                    << reply->error();
    // Only deleteLater has been called, so the reply object is still valid for the error checks
    // below.
    release();

    // A reply after the screen that asked is gone reaches no block.
    const bool silent = ownerGone();
    if (isTransportFailure(reply)) {
        if (const FailureBlock failure = m_failure; failure && !silent)
            failure(transportError(reply));
    } else if (m_download) {
        if (const DataBlock data = m_data; data && !silent)
            data(body);
    } else {
        // A completed reply with an error status also reaches this parse.
        const QVariant parsed = parseReply(body);
        // A failed reply changes nothing stored: neither the cache nor anything of the sender's.
        const bool accepted = Reply::outcome(parsed) == Reply::Outcome::Accepted;
        // Only an accepted reply is cached. QSaveFile commits only after the whole body was
        // written; otherwise the old file stays.
        if (m_writeCache && accepted) {
            QSaveFile file(m_cachePath);
            if (Paths::claim(m_cachePath) && file.open(QIODevice::WriteOnly) &&
                file.write(body) == body.size())
                file.commit();
        }
        // changed is true when the reply was accepted, or refused with one of the codes in
        // m_storedCodes.
        const bool changed =
            accepted || std::any_of(m_storedCodes.cbegin(), m_storedCodes.cend(),
                                    [&](int code) { return Reply::refusedWith(parsed, code); });
        if (const SuccessBlock stored = m_stored; stored && changed)
            stored(parsed);
        if (const SuccessBlock success = m_success; success && !silent) {
            // The end is announced only when a success block exists and the reply is not silent.
            RequestAnnouncer::ended();
            success(parsed);
        }
    }
    // Removal comes last: it empties the blocks and drops the list's pointer, while self keeps the
    // item alive to the end of this function.
    QXNetworkHandler::sharedInstance().removeItem(self);
}

// Lets go of the reply: it is deleted once its own signal has returned.
void QXNetworkItem::release() {
    if (QNetworkReply* reply = m_reply) {
        // m_reply is cleared first, so a re-entrant release or finished finds no reply.
        m_reply = nullptr;
        // Disconnecting before the abort keeps the abort's finished signal from reaching finished.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        if (reply->isRunning())
            reply->abort();
        // The reply is deleted later because this may run inside its own finished signal.
        reply->deleteLater();
        // This call pairs with requestStarted once for each reply let go.
        ActivityMonitor::requestFinished();
    }
}

void QXNetworkItem::cancel() {
    // The blocks are emptied before release, so nothing said during the abort can reach them.
    m_stored = nullptr;
    m_success = nullptr;
    m_failure = nullptr;
    m_start = nullptr;
    m_data = nullptr;
    release();
}

QString QXNetworkItem::pathWithfileName(const QString& name) const {
    return StringCommon::pathWithfileName(name);
}

QString QXNetworkItem::cacheKey(const QString& url, const QVariantMap& params) {
    // With no fields the key is the URL itself.
    if (params.isEmpty())
        return url;
    QString key = url;
    QChar separator = QLatin1Char('?');
    // QVariantMap iterates in key order, so the same fields always give the same key. URL "u" with
    // {b:2, a:1} gives "u?a=1&b=2".
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        key += separator;
        key += QString::fromLatin1(QUrl::toPercentEncoding(it.key()));
        key += QLatin1Char('=');
        key += QString::fromLatin1(QUrl::toPercentEncoding(fieldText(it.value())));
        separator = QLatin1Char('&');
    }
    return key;
}

// The body uses the same encoding as the cache key, without the URL: {a:"x y"} gives "a=x%20y".
QByteArray QXNetworkItem::formBody(const QVariantMap& params) {
    QByteArray body;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key());
        body += '=';
        body += QUrl::toPercentEncoding(fieldText(it.value()));
    }
    return body;
}

QVariant QXNetworkItem::parseReply(const QByteArray& body) {
    // Replies are cleaned into one buffer per thread, so that a large reply costs no large
    // allocation; a buffer grown past a few megabytes is not kept.
    constexpr qsizetype kKeep = 4 << 20;
    thread_local QByteArray cleaned;
    // A false result means nothing needed cleaning, and the body is parsed as it is.
    if (!StringCommon::ignoreHTMLSpecialString(QByteArrayView(body), cleaned))
        return JsonHandler::JSONValue(QByteArrayView(body));
    QVariant reply = JsonHandler::JSONValue(QByteArrayView(cleaned));
    // The buffer is trimmed only after the parse, which has already read it.
    if (cleaned.capacity() > kKeep)
        cleaned = QByteArray();
    return reply;
}

QXNetworkItem::Ptr QXNetworkItem::lastRequest() {
    return lastRequestSlot();
}

void QXNetworkItem::setLastRequest(Ptr item) {
    // Replacing the slot drops the previous item, and this may destroy it, which cancels it.
    lastRequestSlot() = std::move(item);
}

quint64 QXNetworkItem::hashOf(const QObject* delegate) {
    // The hash is the delegate's address, and null gives 0.
    return quint64(reinterpret_cast<quintptr>(delegate));
}
