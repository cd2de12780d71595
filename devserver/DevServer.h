#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The local news server: serves the app's actions, its pictures and pages on 127.0.0.1, with
// sample data kept in dataDir. Control routes for tests and checks:
//   GET  /_dev/requests  every request so far, in order: [{"method","path","fields","files"}]
//   POST /_dev/reset     forgets the requests and scripts, restores the data as it was at start
//   POST /_dev/script    {"path","http_status","body"|"body_base64","content_type","delay_ms",
//                         "hold","close","times"}: the next requests to path get this answer
//                         instead
// The same three are methods here for in-process use. All of it is safe from any thread.
class DevServer {
public:
    // A request body may be this long at most (the largest is a picture upload); a longer one,
    // or one of unknown length, is refused before it is read.
    static constexpr long long kMaxBodyBytes = 8LL << 20;
    // A client silent this long in the middle of a request's body loses its connection.
    static constexpr int kReadTimeoutMs = 1000;
    static constexpr int kWriteTimeoutMs = 5000;
    static constexpr int kWorkers = 32;
    // A request, its headers and its body, must arrive whole within this time of the
    // connection's start or of the last answer on it, however it trickles; until it has, the
    // connection holds no worker. A body whose first kBulkBodyBytes come at once is read by a
    // worker, within the same time of the worker's taking it.
    static constexpr int kRequestDeadlineMs = 2000;
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr std::size_t kBulkBodyBytes = 16 * 1024;
    // Open connections at most; beyond it the oldest one without a whole request gives way.
    static constexpr std::size_t kMaxConnections = 128;

    explicit DevServer(std::string dataDir);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Opens (or fills) the data folder and listens on port (0 picks a free one) in a background
    // thread. Returns the port, or -1 with error() telling why.
    int start(int port = 0);
    void stop();
    int port() const;
    std::string base() const; // "http://127.0.0.1:PORT/dravenholt"
    std::string error() const;

    std::string requestsJson() const;
    void reset();
    // Adds a scripted answer; false with a reason when the script is not valid.
    bool script(const std::string& json, std::string* error = nullptr);
    // Lets every answer scripted with "hold" that is waiting go (in-process only: a test holds
    // an answer until it has done what must come first).
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
