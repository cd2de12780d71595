// Helpers the screen benchmarks share: a median, a wait on the event loop, a form post.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace BenchSupport {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the event loop until done() holds or guardMs have passed.
inline void waitUntil(const std::function<bool()>& done, int guardMs = 10000) {
    QTimer tick;
    tick.start(2);
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < guardMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A URL-encoded form posted and its reply's body, waited for.
inline QByteArray post(const QString& url, const QByteArray& body) {
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = nam.post(req, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    return data;
}

// Runs the registered benchmarks in an offscreen application with the phone's font: setUp before
// them, then report (each figure beside its target) and tearDown while the application lives.
inline int runOffscreen(int argc, char** argv, const std::function<void()>& setUp,
                        const std::function<void()>& report,
                        const std::function<void()>& tearDown) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    tearDown();
    return 0;
}

} // namespace BenchSupport
