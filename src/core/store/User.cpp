/*
 * Holds one process-wide User behind user(), made again on the next call after logout drops it,
 * and a presenter that checkIfLogin runs when that user is not signed in.
 */
#include "core/store/User.h"

#include "core/store/UserCache.h"

namespace {
std::shared_ptr<User>& shared() {
    static std::shared_ptr<User> user;
    return user;
}

std::function<void()>& presenter() {
    static std::function<void()> fn;
    return fn;
}
} // namespace

std::shared_ptr<User> User::user() {
    if (!shared())
        shared() = std::make_shared<User>();
    return shared();
}

bool User::checkIfLogin(bool) {
    if (user()->isLogin())
        return true;
    if (presenter())
        presenter()();
    return false;
}

void User::setLoginPresenter(std::function<void()> fn) {
    presenter() = std::move(fn);
}

void User::logout() {
    // Deleted from the store before the reset, while the old user is still reachable.
    user()->toDelete();
    shared().reset();
}

bool User::toSave() const {
    return UserCache().insertModel(*this);
}

bool User::toDelete() const {
    return UserCache().deleteModel(*this);
}
