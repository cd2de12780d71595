/*
 * Tests the shared platform services: UserDefaults persistence and use from several threads,
 * Config defaults and override files, Paths, NotificationCenter delivery, tag lookup among
 * widgets, Bundle lookup and Dispatch timers. Each test starts with a fresh TestEnv made in init
 * and destroyed in cleanup. The services are reached through process-wide accessors (standard,
 * instance, defaultCenter), so state written by one test lives in the same objects later tests
 * use.
 */
#include "platform/services/Bundle.h"
#include "platform/services/Config.h"
#include "platform/services/Dispatch.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Tags.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>

class TestPlatformServices : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // Values saved with synchronize and read back after reload must keep their type: text, a
    // number also readable as text, a flag, a one-item list that must stay a list, and an empty
    // list that must still exist as a key.
    void settingsKeepTypesAcrossReload() {
        auto& d = UserDefaults::standard();
        d.set("text", "中文");
        d.set("number", 42);
        d.set("flag", true);
        d.set("one", QVariantList{"only"});
        d.set("empty", QVariantList{});
        QVERIFY(d.synchronize());
        d.reload();
        QCOMPARE(d.string("text"), QString("中文"));
        QCOMPARE(d.integer("number"), 42);
        QCOMPARE(d.string("number"), QString("42"));
        QVERIFY(d.boolean("flag"));
        QCOMPARE(d.list("one"), QVariantList{"only"});
        QVERIFY(d.contains("empty"));
        QVERIFY(d.list("empty").isEmpty());
        // An absent key reads as a null string and as false.
        QVERIFY(d.string("missing").isNull());
        QVERIFY(!d.boolean("missing"));
    }

    void settingNoneRemovesKey() {
        auto& d = UserDefaults::standard();
        d.set("jobNumber", "jz1001");
        QVERIFY(d.contains("jobNumber"));
        // Setting an invalid QVariant deletes the key rather than storing an empty value.
        d.set("jobNumber", QVariant());
        QVERIFY(!d.contains("jobNumber"));
    }

    // Four threads each write their own key 200 times, reading it back between writes, then save.
    // Each key has one writer, so its final value must be that writer's last i, 199.
    void settingsFromManyThreads() {
        auto& d = UserDefaults::standard();
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([t, &d] {
                for (int i = 0; i < 200; ++i) {
                    d.set(QString("k%1").arg(t), i);
                    d.integer(QString("k%1").arg(t));
                }
                d.synchronize();
            });
            threads.last()->start();
        }
        for (QThread* th : threads) {
            // Each thread is waited for before deletion, because deleting a QThread that is still
            // running is not allowed.
            th->wait();
            delete th;
        }
        for (int t = 0; t < 4; ++t)
            QCOMPARE(d.integer(QString("k%1").arg(t)), 199);
    }

    // Built-in defaults answer first; a loaded file then overrides only the keys it names, so
    // server/host keeps its default while port and screenWidth change.
    void configDefaultsAndOverride() {
        auto& c = Config::instance();
        QCOMPARE(c.string("server/path"), QString("/dravenholt"));
        QCOMPARE(c.number("device/systemVersion"), 9.0);
        QTemporaryDir dir;
        const QString file = dir.filePath("over.ini");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[server]\nport=9999\n[device]\nscreenWidth=375\n");
        f.close();
        QString error;
        QVERIFY(c.load(file, &error));
        QCOMPARE(c.integer("server/port"), 9999);
        QCOMPARE(c.integer("device/screenWidth"), 375);
        QCOMPARE(c.string("server/host"), QString("127.0.0.1"));
        // A missing file makes load fail and puts the file name into the error.
        QVERIFY(!c.load(dir.filePath("missing.ini"), &error));
        QVERIFY(error.contains("missing.ini"));
        c.load();
    }

    void dataDirThatCannotBeWritten() {
        QString error;
        // A directory under /proc cannot be created, so setDataDir must fail and fill in an error
        // text.
        QVERIFY(!Paths::setDataDir("/proc/lanfeng-cannot-write", &error));
        QVERIFY(!error.isEmpty());
    }

    // A handler runs once per post of its name, gets the post's map, ignores other names, and
    // stops once its observer object is destroyed.
    void notificationsReachLiveObserversOnly() {
        auto& nc = NotificationCenter::defaultCenter();
        int calls = 0;
        QVariantMap got;
        auto observer = std::make_unique<QObject>();
        nc.addObserver(observer.get(), "changeWeather", [&](const QVariantMap& info) {
            ++calls;
            got = info;
        });
        // Posted on the main thread, the handler has run before post returns, so calls is checked
        // without turning the event loop.
        nc.post("changeWeather", {{"lat", "1.000000"}});
        QCOMPARE(calls, 1);
        QCOMPARE(got.value("lat").toString(), QString("1.000000"));
        nc.post("other");
        QCOMPARE(calls, 1);
        observer.reset();
        nc.post("changeWeather");
        QCOMPARE(calls, 1);
    }

    void notificationFromAnotherThreadArrivesOnMain() {
        auto& nc = NotificationCenter::defaultCenter();
        QObject observer;
        bool onMain = false;
        int calls = 0;
        nc.addObserver(&observer, "show_hud", [&](const QVariantMap&) {
            onMain = Dispatch::isMainThread();
            ++calls;
        });
        // Posted from a worker thread, the notification must be handled on the main thread, so it
        // arrives only when the main event loop turns, which QTRY_COMPARE allows.
        std::unique_ptr<QThread> th(QThread::create([&nc] { nc.post("show_hud"); }));
        th->start();
        th->wait();
        QTRY_COMPARE(calls, 1);
        QVERIFY(onMain);
    }

    void handlerRemovingAnotherObserver() {
        auto& nc = NotificationCenter::defaultCenter();
        QObject a, b;
        int bCalls = 0;
        // a is added before b; once a's handler removes b, b's handler must not run for the same
        // post.
        nc.addObserver(&a, "n", [&](const QVariantMap&) { nc.removeObserver(&b); });
        nc.addObserver(&b, "n", [&](const QVariantMap&) { ++bCalls; });
        nc.post("n");
        QCOMPARE(bCalls, 0);
    }

    void viewWithTagIsDepthFirst() {
        QWidget root;
        auto* first = new QWidget(&root);
        auto* deep = new QLabel(first);
        auto* second = new QLabel(&root);
        // Both widgets share tag 500; the search goes depth first, so deep, nested under the first
        // child, wins over second. An unknown tag and a null root both give nullptr.
        Tags::setTag(deep, 500);
        Tags::setTag(second, 500);
        QCOMPARE(Tags::viewWithTag(&root, 500), static_cast<QWidget*>(deep));
        QCOMPARE(Tags::viewWithTag(&root, 7), nullptr);
        QCOMPARE(Tags::viewWithTag(nullptr, 7), nullptr);
    }

    void bundleImagesByName() {
        // Images are found by base name, Chinese names included; an unknown or empty name gives a
        // null image, and a name reaching outside with .. finds no path.
        QVERIFY(!Bundle::image("矩形-1").isNull());
        QCOMPARE(Bundle::image("矩形-1").deviceIndependentSize().toSize(), QSize(320, 64));
        QVERIFY(Bundle::image("no such picture").isNull());
        QVERIFY(Bundle::image("").isNull());
        QVERIFY(Bundle::path("../config/default", "ini").isEmpty());
    }

    void dispatchAfterIsCancelledWithContext() {
        auto ctx = std::make_unique<QObject>();
        bool fired = false, other = false;
        // Destroying ctx cancels its pending call; other, with no context, proves the event loop
        // ran past both delays before fired is checked.
        Dispatch::after(10, ctx.get(), [&] { fired = true; });
        Dispatch::after(20, nullptr, [&] { other = true; });
        ctx.reset();
        QTRY_VERIFY(other);
        QVERIFY(!fired);
    }
};

// A full application is needed because the tag test creates widgets.
QTEST_MAIN(TestPlatformServices)
#include "tst_platform_services.moc"
