#pragma once

#include "core/store/DatabaseQueue.h"

#include <QString>
#include <memory>
#include <mutex>

// Owner of the user database's queue: "QuorvantProject.db" in the documents folder, copied from
// the bundle on first use. There is one manager (the constructor is private). Its queue follows
// the current documents folder, so that a new data folder gets its own copy.
class DataBaseQueueManager {
public:
    static DataBaseQueueManager& sharedInstance();

    static QString documentPath();
    static QString databaseFilePath();
    static QString bundleDatabasePath();
    // True when the working copy exists or was just copied from the bundle (writable).
    static bool copyDatabaseIfNeed();

    // Nothing when the working copy is missing and cannot be made, or cannot be opened.
    std::shared_ptr<DatabaseQueue> dataBaseQueue();
    void closeQueue();

    DataBaseQueueManager(const DataBaseQueueManager&) = delete;
    DataBaseQueueManager& operator=(const DataBaseQueueManager&) = delete;

private:
    DataBaseQueueManager() = default;
    void initQueue(); // with m_mutex held

    std::mutex m_mutex;
    QString m_setUpFor; // the documents path the queue was made for
    std::shared_ptr<DatabaseQueue> m_queue;
};
