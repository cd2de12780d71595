/*
 * Checks the push service against a throwaway data folder for each test. The device token is made
 * once, kept as a file in the data folder and read back from it, and its hex text and bracketed
 * printed form must agree. Registration and notification settings must answer only after the call
 * returns. Remote payloads are passed on only after a registration succeeded, and the badge number
 * signals only real changes. Each test gets a fresh TestEnv in init and drops it in cleanup, while
 * PushService is one instance shared by all tests.
 */
#include "platform/screens/AppEvents.h"
#include "platform/services/Paths.h"
#include "platform/services/PushService.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

class TestPush : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // All tests share this one instance; init renews only the data folder, not the service.
    PushService& push() { return PushService::instance(); }

    // Registers and waits for the outcome; true when a token came.
    bool registerNow() {
        // Both spies are attached before the call, so an answer is caught whenever it comes.
        QSignalSpy ok(&push(), &PushService::registeredForRemoteNotifications);
        QSignalSpy failed(&push(), &PushService::failedToRegisterForRemoteNotifications);
        push().registerForRemoteNotifications();
        if (!ok.isEmpty() || !failed.isEmpty())
            return false; // must answer after the call returns
        // qWaitFor runs the event loop for up to its default of five seconds; a timeout counts as
        // failure, as does the failure signal.
        if (!QTest::qWaitFor([&] { return !ok.isEmpty() || !failed.isEmpty(); }))
            return false;
        return !ok.isEmpty();
    }

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // Two reads in one folder must give the same 32 bytes and leave the token file behind.
    void tokenStaysForOneDataFolder() {
        const QByteArray token = PushService::deviceToken();
        QCOMPARE(token.size(), 32);
        QCOMPARE(PushService::deviceToken(), token);
        QVERIFY(QFile::exists(env->dataDir() + "/device-token"));

        // While the second TestEnv exists the token differs, and pointing Paths back at the first
        // folder must bring the first token back from its file.
        TestEnv other;
        const QByteArray otherToken = PushService::deviceToken();
        QCOMPARE(otherToken.size(), 32);
        QVERIFY(otherToken != token);
        QVERIFY(Paths::setDataDir(env->dataDir()));
        QCOMPARE(PushService::deviceToken(), token);
    }

    // Text that is not hex must not come back as the token: a new 32-byte token is returned, and
    // the next read gives the same one.
    void damagedTokenFileIsReplaced() {
        QFile f(env->dataDir() + "/device-token");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not hex at all");
        f.close();
        const QByteArray token = PushService::deviceToken();
        QCOMPARE(token.size(), 32);
        QCOMPARE(PushService::deviceToken(), token);
    }

    // 32 bytes give 64 hex digits in tokenText; printedForm splits them into eight groups of eight
    // digits, one per four bytes, with single spaces between them and angle brackets around them.
    void tokenTextAndPrintedForm() {
        const QByteArray token = QByteArray::fromHex("0a1b2c3d4e5f60718293a4b5c6d7e8f9"
                                                     "00112233445566778899aabbccddeeff");
        QCOMPARE(PushService::tokenText(token),
                 QString("0a1b2c3d4e5f60718293a4b5c6d7e8f900112233445566778899aabbccddeeff"));
        const QString printed = PushService::printedForm(token);
        QCOMPARE(printed, QString("<0a1b2c3d 4e5f6071 8293a4b5 c6d7e8f9 00112233 44556677 "
                                  "8899aabb ccddeeff>"));
        // The phone's way back to the text: trim the brackets, drop the blanks.
        QString text = printed;
        text.remove(QRegularExpression("^<|>$")).remove(' ');
        QCOMPARE(text, PushService::tokenText(token));
    }

    // Settings registration must not signal inside the call; the signal carries the requested
    // flags, and enabledTypes must read the three flags together as 7.
    void registrationAnswersLater() {
        QSignalSpy settings(&push(), &PushService::userNotificationSettingsRegistered);
        const PushService::Types all = PushService::Badge | PushService::Sound | PushService::Alert;
        push().registerUserNotificationSettings(all);
        QVERIFY(settings.isEmpty());
        QVERIFY(settings.wait());
        QCOMPARE(settings.first().first().value<PushService::Types>(), all);
        QCOMPARE(int(push().enabledTypes()), 7);

        // The token sent on registration must be the same one deviceToken reads from the data
        // folder.
        QSignalSpy ok(&push(), &PushService::registeredForRemoteNotifications);
        QVERIFY(registerNow());
        QCOMPARE(ok.first().first().toByteArray(), PushService::deviceToken());
        QVERIFY(push().isRegisteredForRemoteNotifications());
    }

    void payloadsArriveOnlyWhenRegistered() {
        // A folder where the token file should be: the token cannot be kept.
        QVERIFY(QDir().mkpath(env->dataDir() + "/device-token"));
        // Registration fails because the token cannot be written; the failure signal fires once,
        // with a message that is not empty.
        QSignalSpy failed(&push(), &PushService::failedToRegisterForRemoteNotifications);
        QVERIFY(!registerNow());
        QCOMPARE(failed.size(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QVERIFY(!push().isRegisteredForRemoteNotifications());

        QSignalSpy received(&push(), &PushService::remoteNotificationReceived);
        const QVariantMap payload{{"aps", QVariantMap{{"alert", "新消息"}, {"badge", 1}}}};
        // A payload delivered while unregistered is dropped, not held back; otherwise the later
        // count would be 2, not 1.
        AppEvents::instance().deliverRemoteNotification(payload);
        QVERIFY(received.isEmpty());

        // Once the folder is removed, registration succeeds and the payload is passed on exactly
        // once, even in the background; the state goes back to Active for later tests.
        QVERIFY(QDir().rmdir(env->dataDir() + "/device-token"));
        QVERIFY(registerNow());
        AppEvents::instance().setState(AppEvents::State::Background);
        AppEvents::instance().deliverRemoteNotification(payload);
        AppEvents::instance().setState(AppEvents::State::Active);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toMap(), payload);
    }

    // Trace: 3 is a change, a second 3 is not, 0 is a change, and -2 is held at 0, equal to the
    // current value; that is two signals in all.
    void badgeSetAndClear() {
        QSignalSpy changed(&push(), &PushService::badgeNumberChanged);
        push().setApplicationIconBadgeNumber(3);
        QCOMPARE(push().applicationIconBadgeNumber(), 3);
        push().setApplicationIconBadgeNumber(3);
        push().setApplicationIconBadgeNumber(0);
        QCOMPARE(push().applicationIconBadgeNumber(), 0);
        push().setApplicationIconBadgeNumber(-2);
        QCOMPARE(push().applicationIconBadgeNumber(), 0);
        QCOMPARE(changed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPush)
#include "tst_push.moc"
