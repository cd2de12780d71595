#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// Keeps what the push service brings: the device token's text in the settings, and the alert of
// every incoming message in the push-message store. Main thread.
class APNSHandler {
public:
    static APNSHandler& shareInstance();

    // The token's text: its printed form without the angle brackets and blanks, which is the
    // bytes as lowercase hexadecimal digits.
    static QString deviceTokenText(const QByteArray& token);
    // Stores the token's text under "deviceToken" and returns it.
    static QString registerDeviceToken(const QByteArray& token);
    // The older single registration call for badge, sound and alert.
    static void registerForRemoteNotificationTypes();

    // Stores the payload's "aps"/"alert" (a payload without one stores nothing) and clears the
    // badge.
    void handleWithRemoteNotification(const QVariantMap& payload);

private:
    APNSHandler() = default;
};
