#pragma once

#include "core/store/Database.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A serial queue over one database: blocks run one at a time on the queue's own thread, each
// with the open database, and the caller waits for its block to finish. A block that runs a
// nested block on the same queue runs it at once instead of waiting on itself.
class DatabaseQueue {
public:
    // Nothing (and a message) when the database cannot be opened.
    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(const QString& path,
                                                                QString* error = nullptr);
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const QString& path() const { return m_path; }

    // Runs block with the database (reopened first if it was closed). An exception the block
    // throws is rethrown to the caller.
    void inDatabase(const std::function<void(Database&)>& block);
    // Closes the database; the next block opens it again.
    void close();

private:
    explicit DatabaseQueue(const QString& path);
    void run();
    void enqueue(std::function<void()> job);

    const QString m_path;
    std::unique_ptr<Database> m_db; // touched on the queue's thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
