/*
 * Tests APNSHandler's registration of device tokens, its storage of push alerts through
 * DataMessageManager, and its badge clearing, each test with a fresh TestEnv. init sets the icon
 * badge to 5, so every handled payload can be seen clearing it to 0. Tokens are checked as hex
 * digits, both as returned and as read back from UserDefaults after a reload. Alerts of each shape
 * are checked against the records read back from the message file, or against the file's absence.
 */
#include "app/APNSHandler.h"
#include "core/store/DataMessageManager.h"
#include "platform/services/PushService.h"
#include "platform/services/UserDefaults.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QtTest>
#include <memory>

namespace {
// The badge of 3 in the payload does not matter: the handler is expected to clear the icon badge
// to 0 whatever it says.
QVariantMap payload(const QVariant& alert) {
    return {{"aps", QVariantMap{{"alert", alert}, {"badge", 3}}}};
}

// The shape readThePlist is expected to return: one map per stored text, under the key msg.
QVariantList records(const QStringList& texts) {
    QVariantList list;
    for (const QString& t : texts)
        list << QVariantMap{{"msg", t}};
    return list;
}
} // namespace

class TestPushHandler : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        PushService::instance().setApplicationIconBadgeNumber(5);
    }
    void cleanup() { env.reset(); }

    void tokenIsStoredAsItsDigits_data() {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QString>("text");
        QTest::newRow("32 bytes") << QByteArray::fromHex("00ff10a0b1c2d3e4f5061728394a5b6c7d8e9fa"
                                                         "0b1c2d3e4f5061728394a5b6c7d")
                                  << "00ff10a0b1c2d3e4f5061728394a5b6c7d8e9fa0b1c2d3e4f5061728394a5"
                                     "b6c7d";
        // Five bytes still give their digits run together, with no grouping or spaces.
        QTest::newRow("not a multiple of four")
            << QByteArray::fromHex("0a0b0c0d0e") << "0a0b0c0d0e";
    }
    void tokenIsStoredAsItsDigits() {
        QFETCH(QByteArray, token);
        QFETCH(QString, text);
        // PushService's printed form contains a space, so the spaceless text expected below cannot
        // just be that form.
        QVERIFY(PushService::printedForm(token).contains(' '));
        QCOMPARE(APNSHandler::registerDeviceToken(token), text);
        QCOMPARE(UserDefaults::standard().string("deviceToken"), text);
        // Written to disk, not only held.
        UserDefaults::standard().reload();
        QCOMPARE(UserDefaults::standard().string("deviceToken"), text);
    }

    void messagesAreStoredInArrivalOrder() {
        APNSHandler& handler = APNSHandler::shareInstance();
        // No message file exists before the first push; handling the push creates it.
        QVERIFY(!QFile::exists(DataMessageManager::filePath()));
        handler.handleWithRemoteNotification(payload("abc"));
        QCOMPARE(DataMessageManager::sharedInstance().readThePlist(), records({"abc"}));
        QCOMPARE(PushService::instance().applicationIconBadgeNumber(), 0);

        // The badge is set again, so the second push is seen clearing it too, and the second
        // record is appended after the first.
        PushService::instance().setApplicationIconBadgeNumber(2);
        handler.handleWithRemoteNotification(payload("第二条"));
        QCOMPARE(DataMessageManager::sharedInstance().readThePlist(), records({"abc", "第二条"}));
        QCOMPARE(PushService::instance().applicationIconBadgeNumber(), 0);
    }

    // Alerts that are not text are kept as their text or body; a payload with none keeps
    // nothing, and the badge is cleared either way.
    void alertsOfEveryShape_data() {
        QTest::addColumn<QVariantMap>("push");
        QTest::addColumn<QVariant>("stored"); // the records, or invalid for no file
        // A numeric alert is stored as its decimal text.
        QTest::newRow("number") << payload(42) << QVariant(records({"42"}));
        QTest::newRow("dictionary with body")
            << payload(QVariantMap{{"title", "t"}, {"body", "正文"}})
            << QVariant(records({"正文"}));
        QTest::newRow("dictionary without body")
            << payload(QVariantMap{{"title", "t"}}) << QVariant();
        // With no alert, an aps that is not a map, or no aps at all, nothing is written:
        // readThePlist returns no value and the file is never created.
        QTest::newRow("no alert") << QVariantMap{{"aps", QVariantMap{{"badge", 1}}}} << QVariant();
        QTest::newRow("aps not a dictionary") << QVariantMap{{"aps", "abc"}} << QVariant();
        QTest::newRow("empty payload") << QVariantMap() << QVariant();
    }
    void alertsOfEveryShape() {
        QFETCH(QVariantMap, push);
        QFETCH(QVariant, stored);
        APNSHandler::shareInstance().handleWithRemoteNotification(push);
        QCOMPARE(PushService::instance().applicationIconBadgeNumber(), 0);
        const std::optional<QVariantList> list =
            DataMessageManager::sharedInstance().readThePlist();
        if (!stored.isValid()) {
            QVERIFY(!list);
            QVERIFY(!QFile::exists(DataMessageManager::filePath()));
        } else {
            QCOMPARE(list, stored.toList());
        }
    }

    void olderRegistrationAsksForBadgeSoundAndAlert() {
        QSignalSpy registered(&PushService::instance(),
                              &PushService::registeredForRemoteNotifications);
        APNSHandler::registerForRemoteNotificationTypes();
        QCOMPARE(PushService::instance().enabledTypes(),
                 PushService::Badge | PushService::Sound | PushService::Alert);
        // QSignalSpy::wait gives up after its default 5 seconds, so the registration signal must
        // arrive within that time.
        QVERIFY(registered.wait());
    }
};

QTEST_MAIN(TestPushHandler)
#include "tst_push_handler.moc"
