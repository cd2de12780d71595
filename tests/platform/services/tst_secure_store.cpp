/*
 * Stores secrets through SecureStore in a keyring session made for each test. A value written by
 * one instance must be read back by a new one, overwrites and removals must act on the named
 * entry, and service names must keep their values apart. No file in the data folder may hold a
 * secret.
 */
#include "platform/services/Paths.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"
#include "support/Files.h"
#include "support/Keyring.h"

#include <QFile>
#include <QtTest>
#include <memory>

// Runs inside its own D-Bus session with an unlocked keyring (see tools/with-keyring.sh).
class TestSecureStore : public QObject {
    Q_OBJECT
    std::unique_ptr<KeyringEnv> env;

private slots:
    void init() { env = std::make_unique<KeyringEnv>(); }
    void cleanup() { env.reset(); }

    void valueSurvivesNewInstanceAndStaysOutOfFiles() {
        // The process id makes the secret unique to each run, so the file scan cannot match what
        // an earlier run left behind.
        const QString secret =
            QStringLiteral("7412-密码-%1").arg(QCoreApplication::applicationPid());
        {
            SecureStore store;
            QVERIFY(store.set("handPwd", secret));
        }
        // An ordinary setting is saved and synced so the settings file exists and is among the
        // files scanned for the secret.
        UserDefaults::standard().set("jobNumber", "jz1001");
        QVERIFY(UserDefaults::standard().synchronize());

        SecureStore again;
        bool ok = false;
        QCOMPARE(again.get("handPwd", &ok), secret);
        QVERIFY(ok);
        QVERIFY(QFile::exists(Paths::settingsFile()));
        QVERIFY(!anyFileHolds(env->dataDir(), secret));
    }

    void overwriteAndRemove() {
        SecureStore store;
        QVERIFY(store.set("password", "1234"));
        QVERIFY(store.set("password", "123X"));
        QCOMPARE(store.get("password"), QString("123X"));
        QVERIFY(store.remove("password"));
        bool ok = false;
        QVERIFY(store.get("password", &ok).isNull());
        QVERIFY2(ok, "a missing name is not a keyring failure");
        // Removing a name that is already gone still reports success.
        QVERIFY(store.remove("password"));
    }

    void servicesAreSeparate() {
        SecureStore a("lanfeng-test-a");
        SecureStore b("lanfeng-test-b");
        QVERIFY(a.set("handPwd", "a-value"));
        // A value set under one service name is not seen under another, and it is removed again at
        // the end.
        QVERIFY(b.get("handPwd").isNull());
        QVERIFY(a.remove("handPwd"));
    }
};

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
