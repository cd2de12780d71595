#pragma once

#include "core/store/BaseDAO.h"
#include "core/store/User.h"

#include <memory>
#include <optional>

// The table "user" of the user database: one row per saved sign-in flag.
// Nothing calls it yet.
class UserCache : public BaseDAO<User> {
public:
    UserCache(); // creates the table when missing
    static std::unique_ptr<UserCache> cache();

    bool createTable() override;
    // Adds a row with the flag (the statement names no ID, so every call adds one).
    bool insertModel(const User& user) override;
    // Deletes nothing and answers false.
    bool deleteModel(const User& user) override;
    std::optional<User> modelInit(const Statement& row) const override;
    // The user of the last row; nothing for an empty table or without a database.
    std::optional<User> loadUser();
};
