/*
 * Stores what the push service delivers. The device token's cleaned text goes into the settings
 * under Keys::DeviceToken and is synchronized at once. Each payload's alert goes to
 * DataMessageManager's store: the first call creates the file and later calls append to it. One
 * function-local static instance serves the non-static handler.
 */
#include "app/APNSHandler.h"

#include "core/net/Reply.h"
#include "core/store/DataMessageManager.h"
#include "core/store/SettingsKeys.h"
#include "platform/services/PushService.h"
#include "platform/services/UserDefaults.h"

#include <QFile>

APNSHandler& APNSHandler::shareInstance() {
    static APNSHandler handler;
    return handler;
}

QString APNSHandler::deviceTokenText(const QByteArray& token) {
    QString text = PushService::printedForm(token);
    // The loops strip every leading '<' and trailing '>', then all spaces are removed, so "<ab12
    // cd34>" becomes "ab12cd34".
    while (text.startsWith(QLatin1Char('<')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('>')))
        text.chop(1);
    text.remove(QLatin1Char(' '));
    return text;
}

QString APNSHandler::registerDeviceToken(const QByteArray& token) {
    const QString text = deviceTokenText(token);
    UserDefaults::standard().set(Keys::DeviceToken, text);
    UserDefaults::standard().synchronize();
    return text;
}

void APNSHandler::registerForRemoteNotificationTypes() {
    PushService::instance().registerForRemoteNotificationTypes(
        PushService::Badge | PushService::Sound | PushService::Alert);
}

void APNSHandler::handleWithRemoteNotification(const QVariantMap& payload) {
    const QVariant alert =
        Reply::object(payload, QStringLiteral("aps")).value(QStringLiteral("alert"));
    DataMessageManager& store = DataMessageManager::sharedInstance();
    // Whether the file exists decides between creating the store with this alert and appending the
    // alert to it.
    if (!QFile::exists(DataMessageManager::filePath()))
        store.initDataThePlist(alert);
    else
        store.addOneMessage(alert);
    // The badge is cleared after every handled payload.
    PushService::instance().setApplicationIconBadgeNumber(0);
}
