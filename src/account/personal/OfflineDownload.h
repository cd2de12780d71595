#pragma once

#include "core/store/NewsModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <atomic>

class QThread;
class StreamRequest;

// The offline news download: today's news list into the archive "offlinepath", then every
// picture of the news bodies into the documents folder, one after another on a thread of its
// own, with the application's progress bar and percent label. One download at a time for the
// whole application.
class OfflineDownload : public QObject {
    Q_OBJECT
public:
    static OfflineDownload& sharedInstance();
    ~OfflineDownload() override;

    // Starts a download; false (and nothing started) while one runs.
    bool loadOffLineNews();
    bool isLoadingNews() const { return m_isLoadingNews; }

    // The picture addresses of an HTML text, in order, duplicates kept.
    static QStringList getImageUrlArray(const QString& html);
    // The percent label's text for a fraction: "25％".
    static QString percentText(double fraction);

signals:
    // The fraction of the pictures done, on the main thread.
    void progressChanged(double fraction);
    // The download has ended (ok false: the list request failed).
    void finished(bool ok);

private:
    explicit OfflineDownload(QObject* parent);
    void didReceiveResponse();
    void didReceiveData(const QByteArray& piece);
    void connectionDidFinishLoading(const QString& error);
    void failed(const QString& message);
    // Download thread.
    void loadImageWithImageCount();
    void downImageArrays(const QStringList& addresses);
    // Main thread.
    void showProgress(double fraction);
    void endStep();
    void stopThread();

    bool m_isLoadingNews = false;
    QString m_filePath;
    StreamRequest* m_urlConnection = nullptr;
    QByteArray m_downLoadData;
    QList<NewsModel> m_newsModelArray;
    std::atomic<double> m_downloadProgress{0};
    QPointer<QThread> m_thread;
};
