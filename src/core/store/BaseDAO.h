#pragma once

#include "core/store/DataBaseQueueManager.h"

#include <optional>

class Statement;

// Access to one table of the user database through the shared queue. The base answers false
// or nothing for every operation; a subclass creates its table in its own constructor.
template <class Model> class BaseDAO {
public:
    virtual ~BaseDAO() = default;

    std::shared_ptr<DatabaseQueue> queue() const {
        return DataBaseQueueManager::sharedInstance().dataBaseQueue();
    }

    virtual bool createTable() { return false; }
    virtual bool dropTable() { return false; }
    virtual bool updateTable() { return false; }
    virtual bool insertModel(const Model&) { return false; }
    virtual bool deleteModel(const Model&) { return false; }
    virtual std::optional<Model> modelInit(const Statement&) const { return std::nullopt; }
};
