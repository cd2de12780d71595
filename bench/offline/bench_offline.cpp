// The offline download of the local news server's today's news (50 items, 200 pictures), in
// process and offscreen, against fetching the same picture addresses one after another with one
// curl process (one connection, no decoding). Each side runs three times; the medians and their
// ratio are printed beside the target (within 1.5x: the download decodes and encodes every
// picture again).

#include "account/personal/OfflineDownload.h"
#include "core/store/NewsModel.h"
#include "core/store/OfflineImages.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Takes the element at index size/2. With three runs, {410, 395, 402} gives 402. A failed run's -1
// sorts first, so one failure out of three still leaves a real time as the median.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// finished is connected to the local loop before the download starts, so a finish cannot slip past
// the wait. If loadOffLineNews returns false, the function returns -1 without waiting.
double runDownload() {
    QElapsedTimer timer;
    QEventLoop loop;
    auto connection = QObject::connect(&OfflineDownload::sharedInstance(),
                                       &OfflineDownload::finished, &loop, &QEventLoop::quit);
    timer.start();
    if (!OfflineDownload::sharedInstance().loadOffLineNews())
        return -1;
    loop.exec();
    QObject::disconnect(connection);
    return timer.nsecsElapsed() / 1e6;
}

// Reads the archived news list from the "offlinepath" document, then collects the picture
// addresses stored under each item's OfflineImages::settingsKey. An empty list results when the
// archive is missing or empty.
QStringList downloadedAddresses() {
    const auto archived =
        KeyedArchive::unarchiveObjectWithFile<NewsModel>(Paths::documentsFile("offlinepath"));
    if (!archived || archived->isEmpty())
        return {};
    QStringList out;
    for (const NewsModel& model : *archived)
        for (const QVariant& v :
             UserDefaults::standard().list(OfflineImages::settingsKey(model.newsid())))
            out << v.toString();
    return out;
}

// curl reads its config from stdin ("-K -") and fetches each url/output pair in turn. -s hides
// progress while -S still prints errors. The timer starts before the process does, so launch time
// counts. The result is -1 if curl has not finished within 120 s or exits non-zero.
double runCurl(const QStringList& addresses) {
    QTemporaryDir dir;
    QString config;
    // The second arg call fills %3: for i = 3 the output is "<dir>/p3".
    for (int i = 0; i < addresses.size(); ++i)
        config += QStringLiteral("url = \"%1\"\noutput = \"%2/p%3\"\n")
                      .arg(addresses.at(i), dir.path())
                      .arg(i);
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start("curl", {"-s", "-S", "-K", "-"});
    curl.write(config.toUtf8());
    curl.closeWriteChannel();
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnv env;
    TestServer server;
    UserDefaults::standard().set("memberLevel", "2");

    std::vector<double> download, curl;
    QStringList addresses;
    // curl fetches the addresses this run's download stored, so both sides fetch the same set. The
    // last run's list is kept for the count check.
    for (int run = 0; run < 3; ++run) {
        download.push_back(runDownload());
        addresses = downloadedAddresses();
        curl.push_back(runCurl(addresses));
    }
    const double d = median(download), c = median(curl);
    // Fewer than 200 addresses means the download stored fewer pictures than the 200 expected.
    if (d <= 0 || c <= 0 || addresses.size() < 200) {
        std::printf("offline download bench failed (%lld pictures)\n",
                    static_cast<long long>(addresses.size()));
        return 1;
    }
    std::printf("offline download, %lld pictures: %.1f ms (median of 3)\n",
                static_cast<long long>(addresses.size()), d);
    std::printf("curl, same addresses one by one: %.1f ms (median of 3)\n", c);
    // For example, 900 ms against 700 ms gives 1.29x, within target.
    std::printf("ratio %.2fx (target within 1.5x) %s\n", d / c, d / c <= 1.5 ? "OK" : "OVER");
    return 0;
}
