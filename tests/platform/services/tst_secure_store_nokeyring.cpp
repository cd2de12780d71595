/*
 * Runs SecureStore with no reachable session bus. Both set and get must fail, a warning naming the
 * key must be logged without the secret, and no file under the data or config folders may hold it.
 */
#include "platform/services/SecureStore.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// No D-Bus session at all: every operation must fail loudly and store nothing anywhere.
class TestSecureStoreNoKeyring : public QObject {
    Q_OBJECT

private slots:
    void failsWithWarningAndWritesNothing() {
        TestEnv env;
        const QString secret = QStringLiteral("s3cr3t-never-stored");
        auto log = std::make_unique<LogCapture>(false);
        SecureStore store;
        const bool stored = store.set("handPwd", secret);
        // It starts as true, so the check below proves that get itself reports the failure.
        bool ok = true;
        const QString read = store.get("handPwd", &ok);
        // The log lines are copied and the capture is ended before any check runs.
        const QStringList messages = log->lines();
        log.reset();

        QVERIFY(!stored);
        QVERIFY(!ok);
        QVERIFY(read.isNull());
        QVERIFY(!store.lastError().isEmpty());
        QVERIFY2(!messages.isEmpty(), "a failure is reported");
        QVERIFY(messages.first().contains("handPwd"));
        for (const QString& m : messages)
            QVERIFY2(!m.contains(secret), qPrintable(m));
        QVERIFY(!anyFileHolds(env.dataDir(), secret.toUtf8()));
        QVERIFY(!anyFileHolds(qEnvironmentVariable("XDG_CONFIG_HOME"), secret.toUtf8()));
    }
};

int main(int argc, char** argv) {
    // Cut the process off from any session bus and keep stray files inside a folder we check.
    QTemporaryDir home;
    // The bus address points to a socket path inside the empty temporary folder, and the XDG
    // folders and HOME are moved under it too; all are set before the application object exists.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    TestSecureStoreNoKeyring test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secure_store_nokeyring.moc"
