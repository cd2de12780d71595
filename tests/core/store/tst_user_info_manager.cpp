/*
 * Checks UserInfoManager, which keeps a hand passcode, an on/off switch for it and a job number
 * across restarts. Each test runs in a fresh KeyringEnv, and UserDefaults::standard().reload()
 * makes later reads come from disk rather than from memory. The passcode is expected in
 * SecureStore under handPwd and nowhere in the settings, other data files or log lines, while the
 * switch and the job number are expected in UserDefaults.
 */
#include "core/store/UserInfoManager.h"
#include "platform/services/Paths.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"
#include "support/Files.h"
#include "support/Keyring.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QtTest>
#include <memory>

// Runs inside its own D-Bus session with an unlocked keyring (see tools/with-keyring.sh).
class TestUserInfoManager : public QObject {
    Q_OBJECT
    std::unique_ptr<KeyringEnv> env;

private slots:
    void init() { env = std::make_unique<KeyringEnv>(); }
    void cleanup() { env.reset(); }

    void passcodeSurvivesRestartAndStaysOutOfFilesAndLogs() {
        // The process id makes the secret differ from run to run, so a match in a file or a log
        // line cannot come from an earlier run.
        const QString secret = QStringLiteral("0-4-8-7-%1").arg(QCoreApplication::applicationPid());
        // Every diagnostic line on, to see that none of them carries the passcode.
        auto log = std::make_unique<LogCapture>();
        {
            // This manager goes out of scope before the reload, so all its writes are finished
            // before a second manager reads them back.
            UserInfoManager manager;
            QVERIFY(manager.saveUserHandPassward("1-2-3"));
            QVERIFY(manager.saveUserHandPassward(secret)); // replaces the earlier one
            manager.saveHandPasswardOpenOrDown(true);
            manager.saveUserJobNumber("jz1001");
        }
        UserDefaults::standard().reload(); // as a new start of the application reads it

        UserInfoManager again;
        QCOMPARE(again.getUserHandPassward(), secret);
        QVERIFY(again.getHandPasswardOpenOrDown());
        QCOMPARE(again.getUserJobNumber(), QString("jz1001"));
        // The log lines are taken and the capture dropped before the storage checks below.
        const QStringList logged = log->lines();
        log.reset();

        QCOMPARE(SecureStore().get("handPwd"), secret);
        QVERIFY(!UserDefaults::standard().contains("handPwd"));
        QVERIFY(QFile::exists(Paths::settingsFile()));
        // No file under the environment's data folder may hold the secret, in any form the helper
        // finds.
        QVERIFY(!anyFileHolds(env->dataDir(), secret));
        for (const QString& line : logged)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }

    // Saving an empty passcode succeeds, and the getter then gives null, the same as when none was
    // ever saved.
    void passcodeNoneWhenAbsentOrEmpty() {
        UserInfoManager& manager = UserInfoManager::sharedInstance();
        QVERIFY(manager.getUserHandPassward().isNull());
        QVERIFY(manager.saveUserHandPassward("1-5-9"));
        QVERIFY(manager.saveUserHandPassward(""));
        QVERIFY(manager.getUserHandPassward().isNull());
    }

    void switchAndJobNumberAreWrittenToDisk() {
        UserInfoManager& manager = UserInfoManager::sharedInstance();
        QVERIFY(!manager.getHandPasswardOpenOrDown());
        QVERIFY(manager.getUserJobNumber().isNull());

        manager.saveHandPasswardOpenOrDown(true);
        manager.saveUserJobNumber("dealer01");
        UserDefaults::standard().reload();
        // After the reload these values come from the settings file, so passing shows they were
        // written to disk.
        QVERIFY(manager.getHandPasswardOpenOrDown());
        QCOMPARE(UserDefaults::standard().string("jobNumber"), QString("dealer01"));

        // Signing out: no job number leaves the key removed, for every reader of "jobNumber".
        manager.saveHandPasswardOpenOrDown(false);
        manager.saveUserJobNumber(QString());
        UserDefaults::standard().reload();
        QVERIFY(!manager.getHandPasswardOpenOrDown());
        QVERIFY(manager.getUserJobNumber().isNull());
        QVERIFY(!UserDefaults::standard().contains("jobNumber"));
    }
};

QTEST_MAIN(TestUserInfoManager)
#include "tst_user_info_manager.moc"
