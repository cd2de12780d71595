#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

#include <QNetworkReply>

// A transport failure: no connection, a dropped connection, or the request's time-out.
struct QXNetworkError {
    int code = 0;                 // QNetworkReply::NetworkError
    QString localizedDescription; // Chinese, from NetworkErrorText
    bool timedOut = false;
};

// One request to the news server: shows the wait toast, sends a form POST and hands the parsed
// reply to the success block (every HTTP status counts as a reply), or the transport error to
// the failure block. Optionally answers from, and writes, a reply cache file.
//
// Create it in a shared_ptr, keep it if you like, then call start():
//     auto item = std::make_shared<QXNetworkItem>(url, params, QXNetworkItem::Options{.showHUD =
//     true},
//                                                 ok, failed);
//     item->start();
// The registry (QXNetworkHandler) holds a running item until its callbacks have run, so the
// caller may drop its pointer at any time. Blocks run on the main thread. An item given a
// delegate (the screen that sent it) stays silent when the reply arrives after the delegate is
// gone; what an accepted reply changes in stored state (Options::stored) happens all the same.
class QXNetworkItem : public std::enable_shared_from_this<QXNetworkItem> {
public:
    using Ptr = std::shared_ptr<QXNetworkItem>;
    using SuccessBlock = std::function<void(const QVariant& reply)>;
    using FailureBlock = std::function<void(const QXNetworkError& error)>;
    using StartBlock = std::function<void()>;
    using DataBlock = std::function<void(const QByteArray& body)>;

    static constexpr int kTypeGet = 1;
    static constexpr int kTypeFormPost = 2;

    // How a form request goes out. A delegate (the screen that sent it) silences a reply that
    // arrives after it is gone; hashValue is what the registry's cancel by delegate compares;
    // showHUD counts the item for the registry's "show_hud"/"hide_hud". The reply cache keeps
    // accepted replies only. stored is what an accepted reply changes in stored state (settings,
    // files, what other screens keep): the server has made the change, so it runs before the
    // success block even when the delegate is gone; never for a refusal, an unreadable reply,
    // a transport failure or an answer read from the cache. storedCodes are the statuses besides
    // 0 with which an action says it has made a change all the same (the draw's 1: a prize won);
    // stored runs for them too.
    struct Options {
        int networkType = kTypeFormPost; // type 2 is the only one that sends anything
        QObject* delegate = nullptr;
        quint64 hashValue = 0;
        bool showHUD = false;
        bool writeCache = false;
        bool readCache = false;
        SuccessBlock stored = {};
        QList<int> storedCodes = {};
    };

    // A form request.
    QXNetworkItem(const QString& url, const QVariantMap& params, const Options& options,
                  SuccessBlock successBlock, FailureBlock failureBlock);
    // A download: a POST with no fields (type 2) or a GET (type 1); the success block receives
    // the raw body. No toast, no time-out, no cache.
    QXNetworkItem(int networkType, const QString& url, QObject* delegate, quint64 hashValue,
                  StartBlock startBlock, DataBlock successBlock, FailureBlock failureBlock);
    ~QXNetworkItem();

    QXNetworkItem(const QXNetworkItem&) = delete;
    QXNetworkItem& operator=(const QXNetworkItem&) = delete;

    // Sends the request, or answers from a fresh cache file before returning. Only once; only
    // for an item owned by a shared_ptr.
    void start();
    // Stops the request and forgets the blocks; the registry calls this when it lets go.
    void cancel();

    int networkType() const { return m_networkType; }
    QString url() const { return m_url; }
    QVariantMap params() const { return m_params; }
    QObject* delegate() const { return m_delegate; }
    quint64 hashValue() const { return m_hashValue; }
    bool showHUD() const { return m_showHUD; }
    bool isRunning() const { return m_reply != nullptr; }

    // The documents-folder path named by the MD5 of name.
    QString pathWithfileName(const QString& name) const;
    // The reply cache's key: url, then "?k=v&k=v" with every key and value percent-escaped, in
    // the map's key order; the url alone without fields.
    static QString cacheKey(const QString& url, const QVariantMap& params);
    // The form body: each key and value percent-escaped in UTF-8 ("+" travels as "%2B").
    static QByteArray formBody(const QVariantMap& params);
    // What a reply body reaches the success block as: cleaned up, then read as JSON.
    static QVariant parseReply(const QByteArray& body);

    // The last-request holder: the most recently created item of most request sites.
    static Ptr lastRequest();
    static void setLastRequest(Ptr item);

    // The "delegate's hash" that the registry's cancel by delegate compares.
    static quint64 hashOf(const QObject* delegate);

private:
    void startForm(const Ptr& self);
    void startDownload(const Ptr& self);
    void finished();
    void release();
    bool ownerGone() const { return m_hadDelegate && !m_delegate; }

    int m_networkType = 0;
    QString m_url;
    QVariantMap m_params;
    QPointer<QObject> m_delegate;
    bool m_hadDelegate = false;
    quint64 m_hashValue = 0;
    bool m_showHUD = false;
    bool m_writeCache = false;
    bool m_readCache = false;
    bool m_download = false;
    bool m_started = false;
    QString m_cachePath;
    SuccessBlock m_stored;
    QList<int> m_storedCodes;
    SuccessBlock m_success;
    FailureBlock m_failure;
    StartBlock m_start;
    DataBlock m_data;
    QPointer<QNetworkReply> m_reply;
};
