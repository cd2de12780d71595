/*
 * Runs all database work on one worker thread. inDatabase queues each block and waits on a
 * promise, and run pops the blocks one by one under m_mutex. The loop ends once the destructor has
 * set m_stopping and the deque is empty.
 */
#include "core/store/DatabaseQueue.h"

#include <future>

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(const QString& path,
                                                                    QString* error) {
    // The constructor is private, so make_shared cannot reach it and new is used directly.
    std::shared_ptr<DatabaseQueue> queue(new DatabaseQueue(path));
    bool opened = false;
    queue->inDatabase([&](Database& db) {
        opened = db.isOpen();
        if (!opened && error)
            *error = db.lastErrorMessage();
    });
    if (!opened)
        return nullptr;
    return queue;
}

// m_thread is declared last, so run starts only after m_db and the mutex exist.
DatabaseQueue::DatabaseQueue(const QString& path)
    : m_path(path), m_db(std::make_unique<Database>(path)), m_thread([this] { run(); }) {}

DatabaseQueue::~DatabaseQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DatabaseQueue::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Jobs queued before stopping still run; only an empty deque ends the loop and closes
            // the database.
            if (m_jobs.empty()) {
                m_db->close();
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

void DatabaseQueue::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DatabaseQueue::inDatabase(const std::function<void(Database&)>& block) {
    // A nested block on the worker would wait on its own queue forever, so it runs inline.
    if (std::this_thread::get_id() == m_thread.get_id()) {
        m_db->open();
        block(*m_db);
        return;
    }
    // The job captures this frame by reference, which holds because the caller waits at get()
    // until the job has ended.
    std::promise<void> done;
    enqueue([&] {
        try {
            m_db->open();
            block(*m_db);
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

void DatabaseQueue::close() {
    inDatabase([](Database& db) { db.close(); });
}
