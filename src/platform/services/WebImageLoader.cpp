/*
 * Shows web pictures in labels and keeps them in a memory cache and a disk cache. setImage first
 * puts the placeholder in the label and tags the label with the address. It then looks in memory,
 * then on disk, and otherwise queues the label in m_waiting and calls fetch. When the reply
 * arrives, finished hands the bytes to a worker thread, which decodes them and writes the disk
 * copy. decoded then runs back on the application's thread, caches the picture and gives it to
 * each waiting label whose tag still matches. m_inFlight and m_decoding make sure that each
 * address has at most one fetch running.
 */
#include "platform/services/WebImageLoader.h"

#include "platform/screens/AppEvents.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QThreadPool>

namespace {
// Label property holding the key of the address the label last asked for. apply compares it before
// showing a picture, so a picture for an older address is dropped.
constexpr const char* kUrlProperty = "lf_webImageUrl";
// Cache costs are counted in KB (see costKb), so this limit is 65536 KB of pixel data.
constexpr int kMemoryLimitKb = 64 * 1024;
constexpr int kTimeoutMs = 30000;

QString cacheDir() {
    return Paths::cachesPath() + QStringLiteral("/WebImages");
}

// Estimates a pixmap's size in KB from width × height × bit depth. For example, 100×100 at 32 bits
// gives 40000 bytes, which is 39 KB after integer division. The qint64 keeps large pictures from
// overflowing, and the minimum of 1 makes even tiny pictures count against the limit.
int costKb(const QPixmap& p) {
    return std::max(1, int(qint64(p.width()) * p.height() * p.depth() / 8 / 1024));
}
} // namespace

// The QPointer lets a new loader be made if the application object has deleted the old one.
WebImageLoader& WebImageLoader::sharedInstance() {
    static QPointer<WebImageLoader> instance;
    if (!instance)
        instance = new WebImageLoader(QCoreApplication::instance());
    return *instance;
}

WebImageLoader::WebImageLoader(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)) {
    m_memory.setMaxCost(kMemoryLimitKb);
    connect(&AppEvents::instance(), &AppEvents::memoryWarning, this, &WebImageLoader::clearMemory);
}

// Each reply is disconnected before it is aborted, so finished never runs on a half-destroyed
// loader. requestFinished balances the requestStarted made in fetch. Pictures still decoding are
// balanced by the worker's callback when it finds the loader gone.
WebImageLoader::~WebImageLoader() {
    for (QNetworkReply* reply : std::as_const(m_inFlight)) {
        reply->disconnect(this);
        reply->abort();
        ActivityMonitor::requestFinished();
    }
}

bool WebImageLoader::isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool WebImageLoader::isInMemory(const QUrl& url) const {
    return m_memory.contains(url.toString(QUrl::FullyEncoded));
}

// Hashing the encoded address gives any URL a fixed 40-character hex file name inside the cache
// folder.
QString WebImageLoader::diskCachePath(const QUrl& url) const {
    const QByteArray hash = QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(),
                                                     QCryptographicHash::Sha1);
    return cacheDir() + QLatin1Char('/') + QString::fromLatin1(hash.toHex());
}

// A label that has been deleted arrives here as null. A label that has since been given another
// address has a different tag. Both are skipped.
void WebImageLoader::apply(QLabel* view, const QString& key, const QPixmap& pixmap) {
    if (view && view->property(kUrlProperty).toString() == key)
        view->setPixmap(pixmap);
}

// The placeholder and the tag are set before any lookup. Without that, a fetch still running for
// the label's previous address could replace the new picture.
void WebImageLoader::setImage(QLabel* view, const QUrl& url, const QPixmap& placeholder) {
    if (!view)
        return;
    view->setPixmap(placeholder);
    if (!isFetchable(url)) {
        // Clearing the tag keeps any earlier fetch for this label from showing its picture here.
        view->setProperty(kUrlProperty, QString());
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    view->setProperty(kUrlProperty, key);
    if (const QPixmap* cached = m_memory.object(key)) {
        view->setPixmap(*cached);
        return;
    }
    // A link in the cache's place is not followed: the picture is fetched again.
    QImage fromDisk(Paths::claim(diskCachePath(url)) ? diskCachePath(url) : QString());
    // A missing file, one that could not be claimed (empty path), or bytes that are not a picture
    // all give a null image, so the picture is fetched from the network.
    if (!fromDisk.isNull()) {
        const QPixmap pixmap = QPixmap::fromImage(fromDisk);
        m_memory.insert(key, new QPixmap(pixmap), costKb(pixmap));
        view->setPixmap(pixmap);
        return;
    }
    // The label waits even when a fetch for this key is already under way, so one network request
    // serves every label showing the same address.
    m_waiting[key].append(view);
    if (m_inFlight.contains(key) || m_decoding.contains(key))
        return;
    fetch(url, key);
}

void WebImageLoader::prefetch(const QUrl& url) {
    if (!isFetchable(url) || !QCoreApplication::instance())
        return;
    // The work is posted to the application object's thread because the loader's tables have no
    // lock. That is what makes prefetch callable from any thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [url] {
            WebImageLoader& loader = sharedInstance();
            const QString key = url.toString(QUrl::FullyEncoded);
            // Nothing is fetched when the picture is already in memory, being fetched, being
            // decoded, or claimed and present on disk.
            if (loader.m_memory.contains(key) || loader.m_inFlight.contains(key) ||
                loader.m_decoding.contains(key) ||
                (Paths::claim(loader.diskCachePath(url)) &&
                 QFile::exists(loader.diskCachePath(url))))
                return;
            loader.fetch(url, key);
        },
        Qt::QueuedConnection);
}

void WebImageLoader::fetch(const QUrl& url, const QString& key) {
    QNetworkRequest request(url);
    // Redirects are followed except those that would go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    m_inFlight.insert(key, reply);
    ActivityMonitor::requestStarted();
    // key and reply are captured so that finished can tell whether this reply is still the one
    // recorded for key.
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finished(key, reply); });
}

void WebImageLoader::finished(const QString& key, QNetworkReply* reply) {
    // deleteLater comes first so that every path below, including the early return, releases the
    // reply.
    reply->deleteLater();
    if (m_inFlight.value(key) != reply)
        return;
    m_inFlight.remove(key);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only 2xx replies are used. On any other reply the waiting labels keep their placeholder and
    // nothing is cached, so a later setImage tries again.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        qCDebug(lcDiag) << "web image failed" << Log::maskedAddress(key) << reply->errorString();
        m_waiting.remove(key);
        ActivityMonitor::requestFinished();
        return;
    }
    // Decoding and the disk write run on a worker, so a screen full of pictures does not hold up
    // the event loop; the request counts as running until the picture is shown.
    m_decoding.insert(key);
    const QByteArray data = reply->readAll();
    const QString file = diskCachePath(QUrl(key));
    // The worker never touches the loader. It carries only this guard, which is checked back on
    // the application's thread.
    QPointer<WebImageLoader> self(this);
    // Only bytes that decode as a picture are written, and they are written unchanged. QSaveFile's
    // commit puts the file in place in one step, so a half-written file never shows up in the
    // cache.
    QThreadPool::globalInstance()->start([self, key, data, file] {
        const QImage image = QImage::fromData(data);
        if (!image.isNull()) {
            QSaveFile out(file);
            if (Paths::claimFolder(QFileInfo(file).path()) && Paths::claim(file) &&
                out.open(QIODevice::WriteOnly) && out.write(data) == data.size())
                out.commit();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, image] {
                // When the loader is gone, the request counter is still balanced here.
                if (self)
                    self->decoded(key, image);
                else
                    ActivityMonitor::requestFinished();
            },
            Qt::QueuedConnection);
    });
}

void WebImageLoader::decoded(const QString& key, const QImage& image) {
    m_decoding.remove(key);
    // take both reads and empties the waiting list, so the labels are served once. If the image is
    // null they simply keep their placeholder.
    const QList<QPointer<QLabel>> waiting = m_waiting.take(key);
    if (image.isNull()) {
        qCDebug(lcDiag) << "web image not a picture" << Log::maskedAddress(key);
    } else {
        const QPixmap pixmap = QPixmap::fromImage(image);
        m_memory.insert(key, new QPixmap(pixmap), costKb(pixmap));
        for (const auto& view : waiting)
            apply(view, key, pixmap);
    }
    // Balances requestStarted in fetch, for both successful and failed decodes.
    ActivityMonitor::requestFinished();
}

void WebImageLoader::clearMemory() {
    // Only the memory cache is emptied. Labels keep the pictures they already show, and the disk
    // copies stay.
    m_memory.clear();
}

void WebImageLoader::clearDisk() {
    Paths::removeFolder(cacheDir());
}
