#include "core/store/DBManager.h"

#include "core/store/Database.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <QFile>
#include <QFileInfo>

DBManager& DBManager::shareManager() {
    static DBManager manager;
    manager.openIfMoved();
    return manager;
}

DBManager::DBManager() = default;
DBManager::~DBManager() = default;

namespace {
bool openAndCreate(Database& db) {
    if (!db.open())
        return false;
    // A file that is not a database, or a damaged one, fails here or in the check.
    if (!db.executeUpdate(QStringLiteral(
            "create table if not exists newsInfo(newsid integer primary key,read integer)"))) {
        qCDebug(lcDiag).noquote() << QStringLiteral("createError:%1").arg(db.lastErrorMessage());
        return false;
    }
    Statement check = db.executeQuery(QStringLiteral("pragma quick_check"));
    return check.isValid() && check.next() &&
           check.stringForColumn(QStringLiteral("quick_check")) == QLatin1String("ok");
}
} // namespace

void DBManager::openIfMoved() {
    const QString path = Paths::documentsFile(QStringLiteral("news.db"));
    if (m_db && m_db->path() == path)
        return;
    m_db = std::make_unique<Database>(path);
    if (openAndCreate(*m_db)) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    // Read marks could never be recorded again in a damaged file: keep it aside, start anew.
    m_db->close();
    if (!QFileInfo::exists(path) || !Paths::setAside(path, QStringLiteral("read-mark database")))
        return;
    // Its journals belong to it, not to the new file.
    for (const char* journal : {"-journal", "-wal", "-shm"}) {
        if (QFileInfo::exists(path + QLatin1String(journal)))
            Paths::setAside(path + QLatin1String(journal), QStringLiteral("read-mark journal"));
    }
    m_db = std::make_unique<Database>(path);
    openAndCreate(*m_db);
}

bool DBManager::insertDataWithModel(const NewsReadModel& model) {
    // An unset id would bind NULL, and the integer key would then make up an id of its own.
    if (!m_db->isOpen() || model.newsid().isEmpty())
        return false;
    // Any row for the id means it is recorded (an id 0 row included), so it is never changed.
    Statement existing = m_db->executeQuery(
        QStringLiteral("select * from newsInfo where newsid = ?"), {model.newsid()});
    if (existing.isValid() && existing.next())
        return false;
    if (!m_db->executeUpdate(QStringLiteral("insert into newsInfo(newsid,read) values(?,?)"),
                             {model.newsid(), model.isRead() ? 1 : 0})) {
        qCDebug(lcDiag).noquote()
            << QStringLiteral("insert error:%1").arg(m_db->lastErrorMessage());
        return false;
    }
    return true;
}

bool DBManager::fetchModelWithNewsid(const QString& newsid) {
    if (!m_db->isOpen())
        return false;
    return m_db->boolForQuery(QStringLiteral("select read from newsInfo where newsid = ?"),
                              {newsid});
}
