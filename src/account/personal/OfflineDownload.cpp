/*
 * A shared object runs the offline-news download. loadOffLineNews posts one streamed request;
 * didReceiveResponse, didReceiveData and connectionDidFinishLoading build up the body, and a reply
 * holding news records is archived at "offlinepath". A worker thread then stores each item's
 * picture list in the settings, prefetches cover images and fetches the inline pictures, sending
 * progress to the main thread through queued calls. endStep or failed closes the run: it clears
 * m_isLoadingNews, hides the progress widgets, resets the slider, ends the activity begun in
 * loadOffLineNews and emits finished.
 */
#include "account/personal/OfflineDownload.h"

#include "account/personal/SliderDefalut.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/OfflineImages.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ProgressWidgets.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/BlockingFetch.h"
#include "platform/services/ImageRecoder.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/StreamRequest.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/ProgressBar.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

namespace {
const QString kFailedText = QStringLiteral("请求失败!");

void setWidgetsVisible(bool visible) {
    ProgressWidgets::setShown(visible);
}
} // namespace

// The instance is parented to the application and made again if it was ever destroyed, so callers
// always get a live object.
OfflineDownload& OfflineDownload::sharedInstance() {
    static QPointer<OfflineDownload> instance;
    if (!instance)
        instance = new OfflineDownload(QCoreApplication::instance());
    return *instance;
}

OfflineDownload::OfflineDownload(QObject* parent)
    : QObject(parent), m_urlConnection(new StreamRequest(this)) {
    // Quitting stops the picture worker before the application's objects are torn down.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &OfflineDownload::stopThread);
}

OfflineDownload::~OfflineDownload() {
    stopThread();
}

// Interruption only takes effect when downImageArrays checks for it between pictures, so wait
// blocks until the current fetch has ended.
void OfflineDownload::stopThread() {
    if (QThread* thread = m_thread) {
        thread->requestInterruption();
        thread->wait();
    }
}

// The first group is the src value without its quotes: for <img alt="x" src="a/b.png"> it gives
// "a/b.png". The search is case-insensitive, and one string is returned per matching tag, in
// order.
QStringList OfflineDownload::getImageUrlArray(const QString& html) {
    static const QRegularExpression img(QStringLiteral("<img[^>]+?src=[\"']?([^>'\"]+)[\"']?"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = img.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// "%.f" rounds to whole numbers and a full-width percent sign follows: 0.456 gives "46％".
QString OfflineDownload::percentText(double fraction) {
    return QString::asprintf("%.f", fraction * 100) + QStringLiteral("％");
}

bool OfflineDownload::loadOffLineNews() {
    // While a run is in progress a second call starts nothing and returns false.
    if (m_isLoadingNews)
        return false;
    setWidgetsVisible(true);
    WaitVC::showWaitViewWithMessage(QStringLiteral("离线新闻开始下载"));
    m_isLoadingNews = true;
    // The download counts as activity until its end step.
    ActivityMonitor::requestStarted();

    const QString url =
        ServerAddress::actionUrl(QStringLiteral("newsClassification/getTodayNews_app.do"));
    QByteArray body;
    QString query;
    const QString level = UserDefaults::standard().string(Keys::MemberLevel);
    // The member level is sent only when one is stored; otherwise the body is empty and
    // Content-Length is 0. The query string is used only for the log line.
    if (!level.isNull()) {
        body = QStringLiteral("%1=%2").arg(Keys::MemberLevel, level).toUtf8();
        query = QStringLiteral("?%1=%2").arg(Keys::MemberLevel, level);
    }
    qCDebug(lcDiag).noquote()
        << QStringLiteral("request url :%1").arg(Log::maskedAddress(url + query));
    const StreamRequest::Headers headers{{"Content-Type", "application/x-www-form-urlencoded"},
                                         {"Content-Length", QByteArray::number(body.size())}};
    // The archive path is fixed before the request, and connectionDidFinishLoading writes to it.
    m_filePath = Paths::documentsFile(QStringLiteral("offlinepath"));
    m_urlConnection->post(QUrl(url), headers, body,
                          {[this](int) { didReceiveResponse(); },
                           [this](const QByteArray& piece) { didReceiveData(piece); },
                           [this](const QString& error) { connectionDidFinishLoading(error); }});
    return true;
}

// A new response empties the buffer, so no earlier bytes get mixed into this reply.
void OfflineDownload::didReceiveResponse() {
    m_downLoadData.clear();
}

void OfflineDownload::didReceiveData(const QByteArray& piece) {
    m_downLoadData.append(piece);
}

void OfflineDownload::failed(const QString& message) {
    m_isLoadingNews = false;
    setWidgetsVisible(false);
    SliderDefalut::defalultSliderValue().setValue(0);
    WaitVC::showWaitViewWithMessage(message.isEmpty() ? kFailedText : message);
    ActivityMonitor::requestFinished();
    emit finished(false);
}

void OfflineDownload::connectionDidFinishLoading(const QString& error) {
    // Any transport error gives the generic failure text; the error's own text is not shown.
    if (!error.isNull()) {
        failed(kFailedText);
        return;
    }
    // The buffer is emptied as it is handed to the parser, so the body is not held twice.
    const QVariant reply = QXNetworkItem::parseReply(std::exchange(m_downLoadData, {}));
    if (Reply::outcome(reply) != Reply::Outcome::Accepted) {
        // The server's message is shown; failed falls back to the generic text when that message
        // is empty.
        failed(Reply::message(reply));
        return;
    }
    // Only news records with an id are kept; a reply with none of them (no list, a list of
    // something else) replaces nothing and is a failed download, whatever its status said.
    QList<NewsModel> records;
    for (const QVariant& item : Reply::array(reply, QStringLiteral("data"))) {
        if (item.typeId() != QMetaType::QVariantMap)
            continue;
        NewsModel model;
        model.setValuesForKeysWithDictionary(item.toMap());
        if (!model.newsid().isEmpty())
            records.append(model);
    }
    if (records.isEmpty()) {
        qCDebug(lcDiag) << "offline news: the reply holds no news; the archive stays";
        failed(kFailedText);
        return;
    }
    m_newsModelArray = std::move(records);
    // Written whole and atomically: a failed write leaves the earlier archive.
    QString archiveError;
    if (!KeyedArchive::archiveRootObject(m_newsModelArray, m_filePath, &archiveError))
        qCDebug(lcDiag) << "offline archive not written" << archiveError;
    // Waits for any earlier worker first, so only one thread fetches pictures at a time.
    stopThread();
    QThread* thread = QThread::create([this] { loadImageWithImageCount(); });
    // The thread object deletes itself once its work has returned.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    thread->start();
}

// Runs on the worker thread and reads m_newsModelArray, which connectionDidFinishLoading fills
// before it starts the thread.
void OfflineDownload::loadImageWithImageCount() {
    // Each item's entry lists its own pictures, which is all its page looks up, and the entries
    // of items no longer in the archive go: daily downloads do not grow the settings.
    QStringList ids;
    for (const NewsModel& model : std::as_const(m_newsModelArray))
        ids << model.newsid();
    OfflineImages::keepListsOf(ids);
    QStringList addresses;
    for (const NewsModel& model : std::as_const(m_newsModelArray)) {
        // Cover images go to the web-image loader and are not in the counted list, so progress
        // counts only the inline pictures.
        if (!model.args2().isEmpty())
            WebImageLoader::prefetch(QUrl(ServerAddress::resourceUrl(model.args2())));
        if (model.args5().isEmpty())
            continue;
        QStringList own;
        // Only addresses the application may fetch; any other is neither listed nor fetched.
        for (const QString& address : getImageUrlArray(model.args5()))
            if (ServerAddress::isWebAddress(address))
                own << address;
        addresses << own;
        const QString key = OfflineImages::settingsKey(model.newsid());
        // If an item gets no settings key, its list is not stored, but its pictures are still
        // fetched.
        if (!key.isNull())
            UserDefaults::standard().set(key, own);
    }
    // The settings are written out once, after every item's entry has been set.
    UserDefaults::standard().synchronize();
    if (!addresses.isEmpty())
        downImageArrays(addresses);
    // endStep is queued to this object's thread, so it runs there and not on the worker; it is
    // queued even when the download was interrupted.
    QMetaObject::invokeMethod(
        this, [this] { endStep(); }, Qt::QueuedConnection);
}

void OfflineDownload::downImageArrays(const QStringList& addresses) {
    const qsizetype n = addresses.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (QThread::currentThread()->isInterruptionRequested())
            return;
        const QString& address = addresses.at(i);
        const QString path = OfflineImages::localPath(address);
        // Addresses with no local path are skipped, but progress still moves on past them.
        if (!path.isNull()) {
            const BlockingFetch::Result fetched = BlockingFetch::get(QUrl(address));
            if (fetched.ok)
                ImageRecoder::write(fetched.data, path, ImageRecoder::formatForName(address));
        }
        // The fraction is taken before i moves on: with 4 pictures the reports are 0, 0.25, 0.5
        // and 0.75.
        const double fraction = double(i) / double(n);
        SliderDefalut::defalultSliderValue().setValue(float(fraction));
        // The fraction is stored atomically for readers on other threads; the widgets are updated
        // only through the queued showProgress call.
        m_downloadProgress.store(fraction);
        QMetaObject::invokeMethod(
            this, [this, fraction] { showProgress(fraction); }, Qt::QueuedConnection);
    }
}

// Either progress widget may be missing, and each one is updated only if it exists; the signal is
// sent either way.
void OfflineDownload::showProgress(double fraction) {
    const ProgressWidgets::Widgets w = ProgressWidgets::get();
    if (w.label)
        w.label->setText(percentText(fraction));
    if (w.bar)
        w.bar->setProgress(float(fraction));
    emit progressChanged(fraction);
}

void OfflineDownload::endStep() {
    m_isLoadingNews = false;
    WaitVC::showWaitViewWithMessage(QStringLiteral("离线新闻加载完毕"));
    setWidgetsVisible(false);
    // The slider goes back to 0 so the next run starts from empty.
    SliderDefalut::defalultSliderValue().setValue(0);
    ActivityMonitor::requestFinished();
    emit finished(true);
}
