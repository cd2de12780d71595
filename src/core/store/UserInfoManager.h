#pragma once

#include "core/net/ServerAction.h"

#include <QObject>
#include <QString>

// The signed-in user's own settings: the gesture passcode (in the secure store only), the
// gesture switch and the job number (in the settings store), plus an action request like
// RequestInfoFromUrl's. Holds no state of its own: any instance reads the same stores.
class UserInfoManager : public QObject {
    Q_OBJECT
public:
    UserInfoManager() = default;
    static UserInfoManager& sharedInstance();

    // As RequestInfoFromUrl::requestInfoOfDictionary; the item is kept only by the registry.
    void requestInfoOfDictionary(const QVariantMap& dictionary, const QString& action,
                                 ServerAction::SuccessBlock success, ServerAction::ErrorBlock error,
                                 QObject* context = nullptr);

    // Replaces the stored passcode ("handPwd"); false when the keyring could not store it.
    bool saveUserHandPassward(const QString& passcode);
    // The stored passcode; null when there is none, it is empty or the keyring failed.
    QString getUserHandPassward() const;

    // The gesture lock's switch ("handPwdOpen"), written to disk at once.
    void saveHandPasswardOpenOrDown(bool open);
    bool getHandPasswardOpenOrDown() const;

    // The job number ("jobNumber"), written to disk at once; null removes it (signed out).
    void saveUserJobNumber(const QString& jobNumber);
    QString getUserJobNumber() const; // null when signed out
};
