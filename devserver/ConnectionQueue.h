#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

// The server's task queue. cpp-httplib hands it one task per accepted connection, and a plain
// thread pool gives that task a worker at once, which then waits for the client's bytes with a
// time-out per byte: clients that trickle their headers or their body, or send nothing, hold
// every worker. Here a connection waits outside the workers until its request has arrived, the
// headers and the body they announce (or a bulk sender's first bytes of a long body), within one
// deadline for the whole; what a worker still reads of a request (a long body, the next request
// on a kept connection) has the same deadline. The open connections are bounded: beyond the
// bound the oldest connection that has not sent a whole request gives way, so that a new client
// always gets in.
class ConnectionQueue : public httplib::TaskQueue {
public:
    struct Limits {
        int workers;
        std::size_t maxConnections;
        std::chrono::milliseconds requestDeadline;
        std::size_t maxHeaderBytes; // headers this long are handed on whole (the server refuses)
        std::size_t maxBodyBytes;   // a longer body is handed on at once (the server refuses)
        // A body's first bytes this many at once come from a sender that is not trickling: the
        // rest is read by a worker, under the deadline still.
        std::size_t bulkBytes;
    };

    // serverPort: the listening port, whose accepted connections are the ones to watch.
    ConnectionQueue(int serverPort, Limits limits);
    ~ConnectionQueue() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

    // On the worker serving a connection: its request is read whole (it is being answered), and
    // its answer is written (the next request is awaited).
    static void requestStarted();
    static void requestAnswered();

private:
    using Clock = std::chrono::steady_clock;
    enum class State { Waiting, Ready, Serving };
    struct Connection {
        ConnectionQueue* owner = nullptr;
        int fd = -1; // -1: not found among the process's sockets, served as it comes
        ino_t inode = 0;
        std::uint64_t order = 0;
        std::function<void()> task;
        State state = State::Waiting;
        bool answering = false;
        bool closing = false;
        Clock::time_point since;
    };
    using Handle = std::shared_ptr<Connection>;

    std::pair<int, ino_t> acceptedSocket() const;
    void work();
    void watch();
    bool requestArrived(int fd) const;
    void makeReady(const Handle& c);
    void close(const Handle& c, std::vector<Handle>& closed);
    void evictOldest(std::vector<Handle>& closed);
    // Runs the closed connections' tasks outside the lock (the server ends each one), then
    // forgets them.
    void release(const std::vector<Handle>& closed);

    const int m_port;
    const Limits m_limits;
    int m_epoll = -1;
    int m_wake = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::map<ino_t, Handle> m_open; // every watched connection, by its socket's inode
    std::deque<Handle> m_ready;
    std::uint64_t m_accepted = 0;
    bool m_stopping = false;

    std::vector<std::thread> m_workers;
    std::thread m_watcher;

    static thread_local Connection* t_current;
};
