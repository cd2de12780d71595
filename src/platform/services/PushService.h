#pragma once

#include <QByteArray>
#include <QObject>
#include <QVariantMap>

// The push notification service as the phone offers it: permission, a device token, incoming
// payloads and the badge on the application's icon. Payloads come from
// AppEvents::remoteNotification (the automation channel's "push") once the application has
// registered for remote notifications. Results of the registration calls arrive as signals
// after the call has returned, as the phone's delegate callbacks do.
class PushService : public QObject {
    Q_OBJECT
public:
    enum Type { None = 0, Badge = 1, Sound = 2, Alert = 4 };
    Q_DECLARE_FLAGS(Types, Type)
    Q_FLAG(Types)

    static PushService& instance();

    // Asks for permission to show these types; answers with userNotificationSettingsRegistered.
    void registerUserNotificationSettings(Types types);
    // Asks for the device token; answers with registeredForRemoteNotifications or
    // failedToRegisterForRemoteNotifications.
    void registerForRemoteNotifications();
    // The older single call: permission and device registration at once.
    void registerForRemoteNotificationTypes(Types types);

    Types enabledTypes() const { return m_types; }
    bool isRegisteredForRemoteNotifications() const { return m_registered; }

    // The device token of this data folder: 32 bytes, made on first use and kept in a file of
    // the data folder. Empty when the file cannot be written.
    static QByteArray deviceToken(QString* error = nullptr);
    // The token's bytes as lowercase hexadecimal digits.
    static QString tokenText(const QByteArray& token);
    // How the phone prints token data: "<" + groups of 8 hex digits separated by blanks + ">".
    static QString printedForm(const QByteArray& token);

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);

signals:
    void userNotificationSettingsRegistered(PushService::Types types);
    void registeredForRemoteNotifications(const QByteArray& deviceToken);
    void failedToRegisterForRemoteNotifications(const QString& error);
    void remoteNotificationReceived(const QVariantMap& payload);
    void badgeNumberChanged(int number);

private:
    PushService();

    Types m_types;
    bool m_registered = false;
    int m_badge = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PushService::Types)
