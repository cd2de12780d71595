#pragma once

#include "core/store/NewsReadModel.h"

#include <QString>
#include <memory>

class Database;

// The read-state store: "news.db" in the documents folder, table newsInfo(newsid, read).
// Main thread. The shared store follows the current data folder, so that a new folder (a test,
// a second instance) gets its own file.
class DBManager {
public:
    static DBManager& shareManager();
    ~DBManager();

    // Records a read state for an id that has none yet; an existing row is never changed.
    bool insertDataWithModel(const NewsReadModel& model);
    // The read flag of newsid; false when there is no row or the database is not open.
    bool fetchModelWithNewsid(const QString& newsid);

private:
    DBManager();
    void openIfMoved();
    std::unique_ptr<Database> m_db;
};
