// The news detail with a body of megabytes, in-process against the local news server,
// offscreen: the time from the screen's push until its last line is laid out and the footer
// shows below it, and the largest resident memory of the process with the web engine's helpers
// meanwhile. Target: 3 s. Bodies: 3600 paragraphs as a word processor's paste brings them
// (1.6 MB), and plain Chinese text of 1.6 MB.
//
// usage: bench_long_body   (a Release build gives the figures that count)

#include "BenchSupport.h"
#include "core/store/NewsModel.h"
#include "news/detail/WebLoadViewController.h"
#include "platform/WebView.h"
#include "platform/screens/NavigationController.h"
#include "support/NewsScreens.h"
#include "support/ScreenFixture.h"
#include "support/StyledPage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchSupport::median;
constexpr double kTargetMs = 3000;

// VmRSS of this process and every process below it, in MiB.
double treeMiB() {
    QHash<int, QList<int>> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QString("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
        children[fields.value(2).toInt()] << pid;
    }
    double kib = 0;
    QList<int> todo{int(QCoreApplication::applicationPid())};
    while (!todo.isEmpty()) {
        const int pid = todo.takeLast();
        todo << children.value(pid);
        QFile status(QString("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                kib += line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return kib / 1024;
}

QString plainChinese() {
    QString body = "<p id=first>" + StyledPage::kFirstLine + "</p><p>";
    const QString sentence = QStringLiteral("岚峰汽车报的新闻正文，一段没有样式的中文文字。");
    while (body.toUtf8().size() < 1600 * 1024)
        body += sentence.repeated(50);
    return body + "</p><p id=last>" + StyledPage::kLastLine + "</p>";
}

struct Run {
    double ms = -1;
    double peakMiB = 0;
};

Run open(const QString& html) {
    ScreenFixture f;
    Run run;
    if (!f.showStack())
        return run;
    NewsModel model;
    model.setNewsid("2");
    model.setBName("集团要闻");
    model.setTheNewsContent(html);
    auto* screen = new WebLoadViewController;
    screen->setModel(model);
    QElapsedTimer timer;
    timer.start();
    f.nav->pushViewController(screen, false);
    QElapsedTimer sampled;
    sampled.start();
    BenchSupport::waitUntil(
        [&] {
            if (sampled.elapsed() >= 100) {
                run.peakMiB = qMax(run.peakMiB, treeMiB());
                sampled.restart();
            }
            auto* web = screen->findChild<WebView*>("webview");
            auto* foot = screen->findChild<QWidget*>("footView");
            return web && foot && foot->isVisible() && web->height() > 1 &&
                   foot->y() == web->geometry().bottom() + 1 &&
                   web->visibleText().endsWith(StyledPage::kLastLine);
        },
        120000);
    if (screen->findChild<QWidget*>("footView") &&
        screen->findChild<QWidget*>("footView")->isVisible())
        run.ms = timer.nsecsElapsed() / 1e6;
    run.peakMiB = qMax(run.peakMiB, treeMiB());
    return run;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    defineNewsScreens();
    const std::pair<const char*, QString> bodies[] = {
        {"pasted paragraphs", StyledPage::longPaste()}, {"plain Chinese", plainChinese()}};
    bool within = true;
    for (const auto& [name, html] : bodies) {
        std::vector<double> times;
        double peak = 0;
        for (int k = 0; k < 3; ++k) {
            const Run run = open(html);
            times.push_back(run.ms);
            peak = qMax(peak, run.peakMiB);
        }
        const double m = median(times);
        within = within && m > 0 && m <= kTargetMs;
        std::printf("%-18s %.2f MB: open to footer %8.1f ms (median of 3, target %.0f ms), "
                    "peak memory %.0f MiB: %s\n",
                    name, html.toUtf8().size() / 1048576.0, m, kTargetMs, peak,
                    m > 0 && m <= kTargetMs ? "within target" : "OVER TARGET");
    }
    return within ? 0 : 1;
}
