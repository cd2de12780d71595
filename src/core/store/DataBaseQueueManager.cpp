#include "core/store/DataBaseQueueManager.h"

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <QFile>

DataBaseQueueManager& DataBaseQueueManager::sharedInstance() {
    static DataBaseQueueManager manager;
    return manager;
}

QString DataBaseQueueManager::documentPath() {
    return Paths::documentsPath();
}

QString DataBaseQueueManager::databaseFilePath() {
    return Paths::documentsFile(QStringLiteral("QuorvantProject.db"));
}

QString DataBaseQueueManager::bundleDatabasePath() {
    return QStringLiteral(":/resources/QuorvantProject.db");
}

bool DataBaseQueueManager::copyDatabaseIfNeed() {
    const QString target = databaseFilePath();
    if (!Paths::claim(target))
        return false;
    if (QFile::exists(target))
        return true;
    // QFile::copy writes a temporary file and renames it, so no half copy is left behind.
    if (!QFile::copy(bundleDatabasePath(), target))
        return false;
    // A copy out of the bundle keeps the bundle's read-only mode; the working copy is written.
    if (!QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner)) {
        QFile::remove(target);
        return false;
    }
    return true;
}

void DataBaseQueueManager::initQueue() {
    QString error;
    m_queue = DatabaseQueue::databaseQueueWithPath(databaseFilePath(), &error);
    if (!m_queue) {
        qCDebug(lcDiag).noquote() << "user database not opened:" << error;
        return;
    }
    m_queue->inDatabase([](Database& db) { db.setShouldCacheStatements(true); });
}

std::shared_ptr<DatabaseQueue> DataBaseQueueManager::dataBaseQueue() {
    std::lock_guard lock(m_mutex);
    const QString documents = documentPath();
    // A cleared documents folder took the working copy: start a new one rather than write into
    // the removed file.
    if (m_setUpFor != documents || (m_queue && !QFile::exists(databaseFilePath()))) {
        m_setUpFor = documents;
        m_queue.reset();
        if (copyDatabaseIfNeed())
            initQueue();
    }
    return m_queue;
}

void DataBaseQueueManager::closeQueue() {
    std::lock_guard lock(m_mutex);
    if (m_queue)
        m_queue->close();
}
