// Scrolling a table of 1,000 news-like rows offscreen: the time to lay out and paint one frame.
// Target: a median of at most 4 ms per frame (a quarter of a 60 Hz frame).

#include "platform/views/ImageView.h"
#include "platform/views/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 1000;
// 24 points at 60 frames a second is 1,440 points a second.
constexpr int kStep = 24; // points per frame: a brisk scroll
constexpr double kTargetMs = 4.0;

// Built once per cell, with both labels and the picture as children. Rows repositions and refills
// them for each row it shows.
class NewsLikeCell : public TableViewCell {
public:
    explicit NewsLikeCell(const QString& id) : TableViewCell(id) {
        title = new QLabel(this);
        title->setWordWrap(true);
        // One QFont copy is changed twice: 15 px for the title, then 12 px for the info label.
        QFont f = title->font();
        f.setPixelSize(15);
        title->setFont(f);
        info = new QLabel(this);
        f.setPixelSize(12);
        info->setFont(f);
        info->setStyleSheet(QStringLiteral("color: darkgray"));
        picture = new ImageView(this);
    }
    QLabel* title;
    QLabel* info;
    ImageView* picture;
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Rows() {
        thumb = QPixmap(80, 50);
        thumb.fill(QColor(120, 160, 200));
        wide = QPixmap(300, 120);
        wide.fill(QColor(200, 160, 120));
    }
    // Rows that are multiples of 5 are kind 2 (wide picture), other odd rows are kind 1
    // (thumbnail), and other even rows are kind 0 (text only). For example, row 5 gives 2, row 7
    // gives 1 and row 8 gives 0. Over 1,000 rows that makes 200, 400 and 400.
    int kind(int row) const { return row % 5 == 0 ? 2 : (row % 2 ? 1 : 0); }
    int numberOfRowsInSection(TableView*, int) override { return kRows; }
    // Each height covers that kind's layout in cellForRowAtIndexPath: kind 2's info label ends at
    // 185 of 190. The rows total 200×190 + 400×80 + 400×60 = 94,000 points.
    qreal heightForRowAtIndexPath(TableView*, const IndexPath& ip) override {
        return kind(ip.row) == 2 ? 190 : (kind(ip.row) == 1 ? 80 : 60);
    }
    // A dequeued cell may carry another kind's layout, so every geometry and text is set on each
    // call and the picture is hidden or shown explicitly.
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& ip) override {
        auto* cell =
            static_cast<NewsLikeCell*>(table->dequeueReusableCellWithIdentifier("cellIndertifer"));
        if (!cell)
            cell = new NewsLikeCell(QStringLiteral("cellIndertifer"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(QColor::fromRgbF(0.95, 0.95, 0.95));
        const int k = kind(ip.row);
        cell->title->setText(
            QStringLiteral("第%1条：岚峰新款车型本周上市，经销商培训同步展开").arg(ip.row));
        cell->info->setText(
            QStringLiteral("评论数:%1  点击量:%2").arg(ip.row % 37).arg(ip.row * 7));
        if (k == 1) {
            cell->title->setGeometry(10, 5, 220, 40);
            cell->picture->setGeometry(235, 5, 80, 50);
            cell->picture->setPixmap(thumb);
            cell->picture->show();
            cell->info->setGeometry(10, 55, 180, 20);
        } else if (k == 2) {
            cell->title->setGeometry(10, 5, 300, 20);
            cell->picture->setGeometry(10, 30, 300, 130);
            cell->picture->setPixmap(wide);
            cell->picture->show();
            cell->info->setGeometry(10, 165, 180, 20);
        } else {
            cell->title->setGeometry(10, 5, 300, 40);
            cell->picture->hide();
            cell->info->setGeometry(10, 35, 180, 20);
        }
        return cell;
    }
    QPixmap thumb, wide;
};

std::vector<double> g_frameMs;

void BM_TableScrollFrame(benchmark::State& state) {
    QWidget window;
    window.resize(320, 568);
    auto* table = new TableView(&window);
    table->setGeometry(0, 90, 320, 478);
    Rows rows;
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->setSeparatorInset(0);
    window.show();
    QCoreApplication::processEvents();
    table->reloadData();
    // Allocated once, outside the timed loop, and painted over on each frame.
    QImage frame(table->size(), QImage::Format_ARGB32_Premultiplied);
    const int end = table->maximumContentOffset().y();
    int y = 0;
    // Clears the vector so the counters and main's report see only this run's frames.
    g_frameMs.clear();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // y wraps to 0 once the next step would pass end: with an end of 100, y goes 96 → 0.
        y = y + kStep > end ? 0 : y + kStep;
        table->setContentOffset({0, y});
        // render paints the table straight into the image, so a frame's time is the layout after
        // setContentOffset plus the paint, with no event-loop wait.
        QPainter p(&frame);
        table->render(&p);
        p.end();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        g_frameMs.push_back(ms);
    }
    std::vector<double> sorted = g_frameMs;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["target_ms"] = kTargetMs;
}
// One pass through all 1,000 rows and back at 24 points a frame.
BENCHMARK(BM_TableScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6000);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<double> sorted = g_frameMs;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        const double median = sorted[sorted.size() / 2];
        // The index is size × 95 / 100: 6,000 frames give index 5,700.
        const double p95 = sorted[sorted.size() * 95 / 100];
        std::printf("table scroll, 1000 rows: median %.3f ms per frame (target %.1f ms), 95th "
                    "percentile %.3f ms: %s\n",
                    median, kTargetMs, p95, median <= kTargetMs ? "within target" : "OVER TARGET");
    }
    return 0;
}
