// The reply path of one request as callers see it (clean-up, JSON, envelope), beside Qt's own
// route to the same tree (QJsonDocument parse + toVariant) and a bare QJsonDocument parse of the
// same bytes, for list replies of 20 and 1,000 news items.
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/StringCommon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {
QByteArray listReply(int count) {
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        QJsonObject news;
        news["id"] = QString::number(10000 + i);
        news["title"] = QStringLiteral("岚峰新车型上市发布会在京举行 第%1期").arg(i);
        news["summary"] =
            QStringLiteral("发布会现场&lt;b&gt;热闹非凡&lt;/b&gt;，经销商代表&amp;员工共同参加。");
        news["args2"] = QStringLiteral("/upload/news/2014/%1.jpg").arg(i);
        news["url"] = QStringLiteral("/news/detail/%1.html").arg(i);
        news["clickOnThe"] = QString::number(i * 7);
        news["comment"] = QString::number(i % 13);
        news["createTime"] =
            QStringLiteral("2014-05-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar('0'));
        for (int f = 0; f < 19; ++f)
            news[QStringLiteral("args%1").arg(f + 3)] = QStringLiteral("value %1").arg(f);
        data.append(news);
    }
    QJsonObject root;
    root["status"] = "0";
    root["msg"] = QStringLiteral("成功");
    root["data"] = data;
    root["pageMap"] = QJsonObject{{"pageTotal", "5"}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void ourPath(benchmark::State& state) {
    const QByteArray body = listReply(int(state.range(0)));
    // A reply read wrongly could be read fast: the tree must be Qt's.
    const QByteArray cleaned = StringCommon::ignoreHTMLSpecialString(body);
    if (QXNetworkItem::parseReply(body) != QJsonDocument::fromJson(cleaned).toVariant()) {
        state.SkipWithError("the tree differs from Qt's");
        return;
    }
    for (auto _ : state) {
        const QVariant reply = QXNetworkItem::parseReply(body);
        bool ok = Reply::isSuccess(reply);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

void bareParse(benchmark::State& state) {
    const QByteArray body = listReply(int(state.range(0)));
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

// Qt's own route to the tree the callers get: parse, then toVariant().
void qtTree(benchmark::State& state) {
    const QByteArray body = listReply(int(state.range(0)));
    for (auto _ : state) {
        QVariant tree = QJsonDocument::fromJson(body).toVariant();
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}

BENCHMARK(ourPath)->Arg(20)->Arg(1000);
BENCHMARK(bareParse)->Arg(20)->Arg(1000);
BENCHMARK(qtTree)->Arg(20)->Arg(1000);

// Remembers each run's time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // With --benchmark_repetitions the medians are compared, else the single runs.
    const auto timeOf = [&](const std::string& name) {
        for (const std::string& key : {name + "_median", name}) {
            const auto it = reporter.times.find(key);
            if (it != reporter.times.end() && it->second > 0)
                return it->second;
        }
        return 0.0;
    };
    // The target holds for the large reply; the small one is shown beside it.
    constexpr double kTarget = 0.70;
    for (const char* n : {"20", "1000"}) {
        const double ours = timeOf(std::string("ourPath/") + n);
        if (ours <= 0)
            continue;
        if (const double tree = timeOf(std::string("qtTree/") + n); tree > 0) {
            const double ratio = ours / tree;
            if (std::string(n) == "1000")
                std::printf(
                    "reply path / Qt parse + toVariant, %s items: %.2f (target <= %.2f) %s\n", n,
                    ratio, kTarget, ratio <= kTarget ? "ok" : "OVER");
            else
                std::printf("reply path / Qt parse + toVariant, %s items: %.2f\n", n, ratio);
        }
        if (const double bare = timeOf(std::string("bareParse/") + n); bare > 0)
            std::printf("reply path / bare QJsonDocument parse, %s items: %.2f\n", n, ours / bare);
    }
    benchmark::Shutdown();
    return 0;
}
