#pragma once

#include <QByteArray>
#include <QUrl>

// A GET that waits for its answer, for callers that may wait: a worker thread, or the main
// thread where a screen waits for a picture. Runs a nested event loop in the calling thread,
// without user input, until the answer or the time-out. Only http and https addresses are
// fetched.
namespace BlockingFetch {
struct Result {
    bool ok = false;    // a 2xx answer came
    int httpStatus = 0; // 0 when no answer came
    QByteArray data;
};
Result get(const QUrl& url, int timeoutMs = 60000);
} // namespace BlockingFetch
