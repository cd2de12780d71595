// Screens holding a server text of megabytes, in-process against the local news server,
// offscreen: the time a swipe takes, from the finger's press to the last frame painted after it
// lifts (ten moves of 30 points, each painted). Target: 50 ms, a swipe answered at once; the
// same page with a usual text shows what a swipe costs in the build measured.
// - a traffic rule of 3 MB, and one of a million Chinese characters, on the restriction page;
// - a news title of 3 MB in the recommended list.

#include "BenchSupport.h"
#include "activity/limit/LimitViewController.h"
#include "core/ui/QXBaseViewController.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableView.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using BenchSupport::median;
using BenchSupport::post;
void waitUntil(const std::function<bool()>& done) {
    BenchSupport::waitUntil(done, 120000);
}

constexpr double kTargetMs = 50;
std::map<std::string, std::vector<double>> g_samples;

void settle() {
    // Nothing moving and no request in flight (the home carousel keeps a turn pending).
    waitUntil(
        [] { return ActivityMonitor::animations() == 0 && ActivityMonitor::requests() == 0; });
}

QString json(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString threeMegabytes() {
    QString text;
    while (text.size() < 3 * 1024 * 1024)
        text += QStringLiteral("Odd and even plates alternate on weekdays 7:00-20:00. ");
    return text;
}

// One swipe over view, up or down, every move painted; returns its time in ms.
double swipe(QWidget* view, bool up) {
    QWidget* top = view->window();
    const QPoint from(view->width() / 2, up ? view->height() - 20 : 20);
    const QPoint step(0, up ? -30 : 30);
    QElapsedTimer t;
    t.start();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    const QPoint start = top->mapFromGlobal(view->mapToGlobal(from));
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseMove(top, start + step * i);
        top->repaint();
    }
    QTest::mouseRelease(top, Qt::LeftButton, {}, start + step * 10);
    top->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Fixture {
    std::unique_ptr<TestEnv> env = std::make_unique<TestEnv>();
    std::unique_ptr<TestServer> server = std::make_unique<TestServer>();
};
std::unique_ptr<Fixture> g_fixture;

void measureSwipes(benchmark::State& state, const std::string& name, QWidget* view) {
    bool up = true;
    for (auto _ : state) {
        const double ms = swipe(view, up);
        up = !up;
        state.SetIterationTime(ms / 1000.0);
        g_samples[name].push_back(ms);
        settle();
    }
    state.counters["median_ms"] = median(g_samples[name]);
    state.counters["target_ms"] = kTargetMs;
}

void trafficRule(benchmark::State& state, const std::string& name, const QString& content) {
    TestServer& server = *g_fixture->server;
    server.script(QJsonObject{{"path", "limitLine/getLimitLineTitle_app.do"},
                              {"body", R"({"status":"0","data":[{"title":"北京市"}]})"}});
    server.script(QJsonObject{
        {"path", "limitLine/limitLineNum_app.do"},
        {"body",
         json({{"status", "0"}, {"data", QJsonArray{QJsonObject{{"content", content}}}}})}});
    Window window;
    auto* nav = new NavigationController(new QXBaseViewController);
    window.setRootViewController(nav);
    window.show();
    auto* limit = new LimitViewController;
    nav->pushViewController(limit, false);
    waitUntil([&] { return limit->infoLabel() && limit->infoLabel()->text() == content; });
    settle();
    measureSwipes(state, name, limit->bgScroll());
}

// The same page with a usual text: what a swipe costs in this build.
void BM_TrafficRuleUsual(benchmark::State& state) {
    trafficRule(state, "traffic rule, usual",
                QStringLiteral("单双号限行，尾号为单数的机动车单日通行。").repeated(20));
}
BENCHMARK(BM_TrafficRuleUsual)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TrafficRule3MB(benchmark::State& state) {
    trafficRule(state, "traffic rule, 3 MB", threeMegabytes());
}
BENCHMARK(BM_TrafficRule3MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TrafficRuleMillionChinese(benchmark::State& state) {
    trafficRule(state, "traffic rule, 1M Chinese", QString(1000000, QChar(0x5C9A)));
}
BENCHMARK(BM_TrafficRuleMillionChinese)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_NewsTitle3MB(benchmark::State& state) {
    TestServer& server = *g_fixture->server;
    const QString url =
        server.base() + "//administration/console/newsClassification/newsRecommend_app.do";
    QJsonObject reply = QJsonDocument::fromJson(post(url, "pageNum=1")).object();
    QJsonArray data = reply.value("data").toArray();
    QJsonObject first = data.first().toObject();
    first.insert("title", threeMegabytes());
    data.replace(0, first);
    reply.insert("data", data);
    server.script(QJsonObject{{"path", "newsClassification/newsRecommend_app.do"},
                              {"body", json(reply)},
                              {"times", 1000}});
    Window window;
    auto* home = new QXBaseSortViewController;
    window.setRootViewController(new NavigationController(home));
    window.show();
    waitUntil([&] {
        return home->tableForChannel(0) && home->tableForChannel(0)->numberOfRowsInSection(0) > 0;
    });
    settle();
    measureSwipes(state, "news title, 3 MB", home->tableForChannel(0));
}
BENCHMARK(BM_NewsTitle3MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::runOffscreen(
        argc, argv, [] { g_fixture = std::make_unique<Fixture>(); },
        [] {
            for (const auto& [name, samples] : g_samples) {
                const double m = median(samples);
                std::printf("%-26s swipe median %8.2f ms  (target %3.0f ms): %s\n", name.c_str(), m,
                            kTargetMs, m <= kTargetMs ? "within target" : "OVER TARGET");
            }
        },
        [] { g_fixture.reset(); });
}
