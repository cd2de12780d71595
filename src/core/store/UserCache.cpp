/*
 * Maps User to rows of the user table: the constructor creates the table, inserts store the flag,
 * and loadUser reads every row. Each method runs its SQL inside the queue's inDatabase and gives
 * false or nothing when queue() returns none.
 */
#include "core/store/UserCache.h"

#include "core/store/Statement.h"

UserCache::UserCache() {
    createTable();
}

std::unique_ptr<UserCache> UserCache::cache() {
    return std::make_unique<UserCache>();
}

bool UserCache::createTable() {
    const auto q = queue();
    bool ok = false;
    if (q)
        q->inDatabase([&](Database& db) {
            ok = db.executeUpdate(QStringLiteral(
                "create table if not exists user(ID integer primary key autoincrement, "
                "isLogin integer)"));
        });
    return ok;
}

bool UserCache::insertModel(const User& user) {
    const auto q = queue();
    bool ok = false;
    if (q)
        q->inDatabase([&](Database& db) {
            ok = db.executeUpdate(QStringLiteral("insert or replace into user(isLogin) values(?)"),
                                  {user.isLogin()});
        });
    return ok;
}

bool UserCache::deleteModel(const User&) {
    if (const auto q = queue())
        q->inDatabase([](Database&) {});
    return false;
}

std::optional<User> UserCache::modelInit(const Statement& row) const {
    User user;
    // Any non-zero stored value reads as signed in.
    user.setIsLogin(row.intForColumn(QStringLiteral("isLogin")) != 0);
    return user;
}

std::optional<User> UserCache::loadUser() {
    const auto q = queue();
    std::optional<User> last;
    if (q)
        q->inDatabase([&](Database& db) {
            Statement rows = db.executeQuery(QStringLiteral("select * from user"));
            // Each row overwrites last, so the result is the final row returned; an invalid
            // statement yields no rows.
            while (rows.isValid() && rows.next())
                last = modelInit(rows);
        });
    return last;
}
