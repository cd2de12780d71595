/*
 * Keeps the gesture passcode in SecureStore and the gesture switch and job number in UserDefaults,
 * each setter removing the old entry before writing; the request forwards to ServerAction with
 * this object as its owner.
 */
#include "core/store/UserInfoManager.h"

#include "core/store/SettingsKeys.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"

namespace {
const QString kHandPwd = QStringLiteral("handPwd");
} // namespace

UserInfoManager& UserInfoManager::sharedInstance() {
    // Allocated once and never deleted, so the reference stays valid for the rest of the process.
    static UserInfoManager* instance = new UserInfoManager;
    return *instance;
}

void UserInfoManager::requestInfoOfDictionary(const QVariantMap& dictionary, const QString& action,
                                              ServerAction::SuccessBlock success,
                                              ServerAction::ErrorBlock error, QObject* context) {
    ServerAction::start(dictionary, action, std::move(success), std::move(error), this, context);
}

bool UserInfoManager::saveUserHandPassward(const QString& passcode) {
    SecureStore store;
    store.remove(kHandPwd);
    return store.set(kHandPwd, passcode);
}

QString UserInfoManager::getUserHandPassward() const {
    const QString passcode = SecureStore().get(kHandPwd);
    // An empty result becomes a null QString, so callers have one value meaning no passcode.
    return passcode.isEmpty() ? QString() : passcode;
}

void UserInfoManager::saveHandPasswardOpenOrDown(bool open) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.remove(Keys::HandPwdOpen);
    defaults.set(Keys::HandPwdOpen, open);
    defaults.synchronize();
}

bool UserInfoManager::getHandPasswardOpenOrDown() const {
    return UserDefaults::standard().boolean(Keys::HandPwdOpen);
}

void UserInfoManager::saveUserJobNumber(const QString& jobNumber) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.remove(Keys::JobNumber);
    // A null number leaves the key removed; an empty but non-null one is still stored.
    if (!jobNumber.isNull())
        defaults.set(Keys::JobNumber, jobNumber);
    defaults.synchronize();
}

QString UserInfoManager::getUserJobNumber() const {
    return UserDefaults::standard().string(Keys::JobNumber);
}
