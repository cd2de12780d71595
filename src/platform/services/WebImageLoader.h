#pragma once

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QUrl>

class QImage;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;

// Puts a picture from the web into a label (or ImageView): the placeholder at once, then the
// picture from the memory cache, the disk cache (under the caches folder) or the network.
// Only http and https addresses are fetched; for any other the placeholder stays. When a label
// is given a new address before the old picture arrives, or is gone, the old picture is not
// shown. The memory cache empties on a memory warning.
class WebImageLoader : public QObject {
    Q_OBJECT
public:
    static WebImageLoader& sharedInstance();
    ~WebImageLoader() override;

    void setImage(QLabel* view, const QUrl& url, const QPixmap& placeholder = QPixmap());
    // Fetches a picture into the caches without a view. Callable from any thread.
    static void prefetch(const QUrl& url);

    void clearMemory();
    void clearDisk();

    static bool isFetchable(const QUrl& url);
    bool isInMemory(const QUrl& url) const;
    QString diskCachePath(const QUrl& url) const;

private:
    explicit WebImageLoader(QObject* parent);
    void fetch(const QUrl& url, const QString& key);
    void finished(const QString& key, QNetworkReply* reply);
    void decoded(const QString& key, const QImage& image);
    static void apply(QLabel* view, const QString& key, const QPixmap& pixmap);

    QNetworkAccessManager* m_network;
    QCache<QString, QPixmap> m_memory;
    QHash<QString, QNetworkReply*> m_inFlight;
    QSet<QString> m_decoding;
    QHash<QString, QList<QPointer<QLabel>>> m_waiting;
};
