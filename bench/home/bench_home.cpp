// The home screen in-process against the local news server, offscreen:
// - first frame: from creating the screen to its first painted frame (target 200 ms);
// - home list: from creating the screen to the first painted recommended list of 20 rows, after
//   the channel tree's requests (target 400 ms);
// - list reply: a reply of 20 items, from its bytes to the painted rows (target 30 ms).
// The whole-process start-up (process launch, configuration, window) is not part of these.

#include "BenchSupport.h"
#include "core/net/QXNetworkItem.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/Window.h"
#include "platform/views/PagingScrollView.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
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
// Keeps BenchSupport's 10,000 ms guard, so every wait in this file returns after at most about 10
// s, whether or not its condition has come to hold.
void waitUntil(const std::function<bool()>& done) {
    BenchSupport::waitUntil(done);
}

// Samples in ms, keyed by the same names as kTargets. Each benchmark appends one value per
// iteration, and runs with repetitions keep adding to the same vector. main's report looks each
// key up with kTargets.at, which throws on a name that kTargets lacks, so the two maps must keep
// the same keys.
std::map<std::string, std::vector<double>> g_samples;
const std::map<std::string, double> kTargets{
    {"first frame", 200}, {"home list, 20 rows", 400}, {"list reply, 20 items", 30}};

// Notes the time of the first paint of any widget inside a view (or the view itself) once a
// condition holds, and marks the time the screen first paints at all.
class PaintWatch : public QObject {
public:
    // A filter on qApp sees the events of every object before that object handles them, so paints
    // of child widgets are caught too. The destructor removes the filter, so each iteration's
    // watch records only its own iteration.
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    // The caller starts the clock. Both times are ms since that start, taken as nsecsElapsed /
    // 1e6; for example, 183,400,000 ns gives 183.4.
    QElapsedTimer clock;
    // QPointer reads as null once its widget is deleted, so the filter stops matching a screen or
    // list that is gone.
    QPointer<QWidget> screen;
    QPointer<QWidget> list;
    // Tested only on paints of list or its descendants, so listPainted marks the first such paint
    // once the rows are in, not the empty table's earlier paints.
    std::function<bool()> listReady;
    // -1 means not seen yet. Each time is written once, on the first paint that matches.
    double firstFrame = -1;
    double listPainted = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Every path returns false, so the paint still reaches its widget; the filter only
        // observes.
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        // isAncestorOf matches descendants at any depth, so a child's paint also counts as the
        // screen's first frame.
        if (firstFrame < 0 && screen && (w == screen || screen->isAncestorOf(w)))
            firstFrame = double(clock.nsecsElapsed()) / 1e6;
        if (listPainted < 0 && list && (w == list || list->isAncestorOf(w)) && listReady &&
            listReady())
            listPainted = double(clock.nsecsElapsed()) / 1e6;
        return false;
    }
};

// A recommended reply of 20 items: the server's first two pages in one.
QByteArray twentyItems(const TestServer& server) {
    const QString url = server.base() + "//administration/console/"
                                        "newsClassification/newsRecommend_app.do";
    // post blocks in a nested event loop until the reply arrives. Page 2's data array is appended
    // to page 1's, and page 1's other fields are kept. A reply that is not JSON gives an empty
    // object, and so no items.
    QJsonObject reply = QJsonDocument::fromJson(post(url, "pageNum=1")).object();
    QJsonArray data = reply.value("data").toArray();
    for (const QJsonValue& v :
         QJsonDocument::fromJson(post(url, "pageNum=2")).object().value("data").toArray())
        data.append(v);
    reply.insert("data", data);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Members are built in declaration order: the environment first, then the server, and body is
// fetched only once the server exists.
struct Fixture {
    std::unique_ptr<TestEnv> env = std::make_unique<TestEnv>();
    std::unique_ptr<TestServer> server = std::make_unique<TestServer>();
    QByteArray body = twentyItems(*server);

    // Each benchmark calls this first, so it starts from a fresh script of the recommended path
    // carrying the 20-item body.
    void scriptTwenty() {
        server->script(QJsonObject{{"path", "newsClassification/newsRecommend_app.do"},
                                   {"body", QString::fromUtf8(body)},
                                   {"times", 1000}});
    }
};

// Created in runOffscreen's setUp and reset in its tearDown, so it exists only while the
// QApplication does.
std::unique_ptr<Fixture> g_fixture;

void BM_HomeStart(benchmark::State& state) {
    g_fixture->scriptTwenty();
    for (auto _ : state) {
        // Each iteration builds a new watch, window and home screen, and the clock starts before
        // construction, so both times include creating the screen.
        PaintWatch watch;
        watch.clock.start();
        auto window = std::make_unique<Window>();
        auto* home = new QXBaseSortViewController;
        watch.screen = home;
        window->setRootViewController(new NavigationController(home));
        window->show();
        // The channel table exists only after the screen's channel requests complete. Only then
        // can the watch be pointed at it.
        waitUntil([&] { return home->tableForChannel(0) != nullptr; });
        TableView* table = home->tableForChannel(0);
        watch.list = table;
        watch.listReady = [table] { return table->numberOfRowsInSection(0) == 20; };
        waitUntil([&] { return watch.listPainted >= 0; });
        // Manual time is in seconds: 250 ms of listPainted gives 0.25.
        state.SetIterationTime(watch.listPainted / 1000.0);
        g_samples["first frame"].push_back(watch.firstFrame);
        g_samples["home list, 20 rows"].push_back(watch.listPainted);
        window.reset();
        // Runs the deleteLater calls queued by tearing down the window, so the next iteration does
        // not start with this one's widgets still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["first_frame_ms"] = median(g_samples["first frame"]);
    state.counters["first_frame_target_ms"] = 200;
    state.counters["home_list_ms"] = median(g_samples["home list, 20 rows"]);
    state.counters["home_list_target_ms"] = 400;
}
// UseManualTime makes the reported time the time to the list's paint, leaving out the waits and
// teardown in each iteration.
BENCHMARK(BM_HomeStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ListReply(benchmark::State& state) {
    g_fixture->scriptTwenty();
    Window window;
    auto* home = new QXBaseSortViewController;
    window.setRootViewController(new NavigationController(home));
    window.show();
    // Waits until the first load shows 20 rows, so the loop measures replacing a filled list
    // rather than filling an empty one.
    waitUntil([&] {
        return home->tableForChannel(0) && home->tableForChannel(0)->numberOfRowsInSection(0) == 20;
    });
    // Handles the events still queued from the load, so they do not fall inside the first timed
    // iteration.
    QCoreApplication::processEvents();
    const QByteArray body = g_fixture->body;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Each iteration parses the same bytes, hands the tree to listReply, then paints
        // synchronously with repaint. The time therefore covers parsing, updating the list and
        // painting.
        home->listReply(QXNetworkItem::parseReply(body), 0);
        window.repaint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        g_samples["list reply, 20 items"].push_back(ms);
    }
    state.counters["median_ms"] = median(g_samples["list reply, 20 items"]);
    state.counters["target_ms"] = 30;
}
BENCHMARK(BM_ListReply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    return BenchSupport::runOffscreen(
        argc, argv, [] { g_fixture = std::make_unique<Fixture>(); },
        [] {
            // A std::map iterates in name order, so the lines come out sorted by name.
            for (const auto& [name, samples] : g_samples) {
                const double m = median(samples);
                const double target = kTargets.at(name);
                std::printf("%-22s median %8.2f ms  (target %5.0f ms): %s\n", name.c_str(), m,
                            target, m <= target ? "within target" : "OVER TARGET");
            }
        },
        [] { g_fixture.reset(); });
}
