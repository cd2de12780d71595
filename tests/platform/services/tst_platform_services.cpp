/*
 * Tests the platform services, each in a fresh TestEnv: the UserDefaults store's typed values,
 * thread use, write and reload cycle and its recovery from damaged or closed files and folders. It
 * also covers Config defaults with overrides from an ini file or set() and the masking in Log,
 * which hides secrets in values, addresses and text. The notification centre, tag lookup, bundle
 * images, delayed dispatch, the parsing of the system version and the private modes of new data
 * folders are checked as well. Tests that change Config call load() at the end to bring back the
 * defaults for later tests.
 */
#include "platform/screens/AppEvents.h"
#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/services/Config.h"
#include "platform/services/Dispatch.h"
#include "platform/services/Log.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Tags.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

class TestPlatformServices : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    // synchronize() writes the store and reload() reads it back, so every check below reads from
    // the file, not from memory.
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
        // A number can also be read as text.
        QCOMPARE(d.string("number"), QString("42"));
        QVERIFY(d.boolean("flag"));
        QCOMPARE(d.list("one"), QVariantList{"only"});
        // An empty list still counts as a key that is present.
        QVERIFY(d.contains("empty"));
        QVERIFY(d.list("empty").isEmpty());
        // Missing keys read as a null string and false.
        QVERIFY(d.string("missing").isNull());
        QVERIFY(!d.boolean("missing"));
    }

    void settingNoneRemovesKey() {
        auto& d = UserDefaults::standard();
        d.set("jobNumber", "jz1001");
        QVERIFY(d.contains("jobNumber"));
        // Setting an invalid QVariant removes the key rather than storing an empty value.
        d.set("jobNumber", QVariant());
        QVERIFY(!d.contains("jobNumber"));
    }

    // Four threads each write their own key 200 times with reads in between and then synchronize
    // at the same time. Each key must end at its last value, 199.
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
        // Each thread is joined before it is deleted.
        for (QThread* th : threads) {
            th->wait();
            delete th;
        }
        for (int t = 0; t < 4; ++t)
            QCOMPARE(d.integer(QString("k%1").arg(t)), 199);
    }

    void configDefaultsAndOverride() {
        auto& c = Config::instance();
        // Built-in defaults are in place before any file is loaded.
        QCOMPARE(c.string("server/path"), QString("/dravenholt"));
        QCOMPARE(c.number("device/systemVersion"), 9.0);
        QTemporaryDir dir;
        const QString file = dir.filePath("over.ini");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[server]\nport=9999\n[device]\nscreenWidth=375\n");
        f.close();
        QString error;
        // Keys in the ini file overlay the defaults. server/host is not in the file, so its
        // default value stays.
        QVERIFY(c.load(file, &error));
        QCOMPARE(c.integer("server/port"), 9999);
        QCOMPARE(c.integer("device/screenWidth"), 375);
        QCOMPARE(c.string("server/host"), QString("127.0.0.1"));
        // A missing file fails, and the error names the file.
        QVERIFY(!c.load(dir.filePath("missing.ini"), &error));
        QVERIFY(error.contains("missing.ini"));
        // Loading without a file brings back the defaults for the tests that follow.
        c.load();
    }

    void dataDirThatCannotBeWritten() {
        QString error;
        // The data folder cannot be created under /proc, so setting it fails with a message.
        QVERIFY(!Paths::setDataDir("/proc/lanfeng-cannot-write", &error));
        QVERIFY(!error.isEmpty());
    }

    // Observers are called synchronously on post, only for their own name, and are no longer
    // called once the observer object is destroyed.
    void notificationsReachLiveObserversOnly() {
        auto& nc = NotificationCenter::defaultCenter();
        int calls = 0;
        QVariantMap got;
        auto observer = std::make_unique<QObject>();
        nc.addObserver(observer.get(), "changeWeather", [&](const QVariantMap& info) {
            ++calls;
            got = info;
        });
        nc.post("changeWeather", {{"lat", "1.000000"}});
        QCOMPARE(calls, 1);
        QCOMPARE(got.value("lat").toString(), QString("1.000000"));
        nc.post("other");
        QCOMPARE(calls, 1);
        observer.reset();
        nc.post("changeWeather");
        QCOMPARE(calls, 1);
    }

    // A post from a worker thread reaches the handler later, through the main event loop, and on
    // the main thread.
    void notificationFromAnotherThreadArrivesOnMain() {
        auto& nc = NotificationCenter::defaultCenter();
        QObject observer;
        bool onMain = false;
        int calls = 0;
        nc.addObserver(&observer, "show_hud", [&](const QVariantMap&) {
            onMain = Dispatch::isMainThread();
            ++calls;
        });
        std::unique_ptr<QThread> th(QThread::create([&nc] { nc.post("show_hud"); }));
        th->start();
        th->wait();
        QTRY_COMPARE(calls, 1);
        QVERIFY(onMain);
    }

    // Observer a's handler removes b during the same post. b was added after a, so b must not be
    // called for that post.
    void handlerRemovingAnotherObserver() {
        auto& nc = NotificationCenter::defaultCenter();
        QObject a, b;
        int bCalls = 0;
        nc.addObserver(&a, "n", [&](const QVariantMap&) { nc.removeObserver(&b); });
        nc.addObserver(&b, "n", [&](const QVariantMap&) { ++bCalls; });
        nc.post("n");
        QCOMPARE(bCalls, 0);
    }

    // "deep" is a grandchild under the first child, and "second" is a later direct child with the
    // same tag. Finding deep shows that the search descends into a child before it moves to the
    // next sibling.
    void viewWithTagIsDepthFirst() {
        QWidget root;
        auto* first = new QWidget(&root);
        auto* deep = new QLabel(first);
        auto* second = new QLabel(&root);
        Tags::setTag(deep, 500);
        Tags::setTag(second, 500);
        QCOMPARE(Tags::viewWithTag(&root, 500), static_cast<QWidget*>(deep));
        QCOMPARE(Tags::viewWithTag(&root, 7), nullptr);
        // A null root gives null rather than failing.
        QCOMPARE(Tags::viewWithTag(nullptr, 7), nullptr);
    }

    void bundleImagesByName() {
        QVERIFY(!Bundle::image("矩形-1").isNull());
        // The size is device-independent, so it does not change with the screen's pixel ratio.
        QCOMPARE(Bundle::image("矩形-1").deviceIndependentSize().toSize(), QSize(320, 64));
        QVERIFY(Bundle::image("no such picture").isNull());
        QVERIFY(Bundle::image("").isNull());
        // A path leading out of the bundle with ".." gives an empty result.
        QVERIFY(Bundle::path("../config/default", "ini").isEmpty());
    }

    void dispatchAfterIsCancelledWithContext() {
        auto ctx = std::make_unique<QObject>();
        bool fired = false, other = false;
        Dispatch::after(10, ctx.get(), [&] { fired = true; });
        Dispatch::after(20, nullptr, [&] { other = true; });
        // Both pending delays are counted.
        QCOMPARE(ActivityMonitor::delays(), 2);
        // Destroying the context drops its delay from the count at once, while the delay with no
        // context still runs.
        ctx.reset();
        // Nothing of it waits on: the idle check no longer counts it.
        QCOMPARE(ActivityMonitor::delays(), 1);
        QTRY_VERIFY(other);
        QVERIFY(!fired);
    }

    // The system version is read as its leading number.
    void systemVersionLeadingNumber_data() {
        QTest::addColumn<QVariant>("configured");
        QTest::addColumn<double>("version");
        // Only the leading number is read. In "6.1.3" the second dot ends it at 6.1, leading
        // blanks are skipped, and text with no number gives 0.
        QTest::newRow("point release") << QVariant("6.1.3") << 6.1;
        QTest::newRow("eight point zero two") << QVariant("8.0.2") << 8.0;
        QTest::newRow("plain") << QVariant("9.0") << 9.0;
        QTest::newRow("number") << QVariant(7.1) << 7.1;
        QTest::newRow("whole") << QVariant("10") << 10.0;
        QTest::newRow("spaces first") << QVariant(" 8.4 beta") << 8.4;
        QTest::newRow("no number") << QVariant("beta") << 0.0;
    }
    void systemVersionLeadingNumber() {
        QFETCH(QVariant, configured);
        QFETCH(double, version);
        Config::instance().set("device/systemVersion", configured);
        QCOMPARE(Device::systemVersion(), version);
        // Reloading restores the default of 9.0 so later rows and tests start clean.
        Config::instance().load();
        QCOMPARE(Device::systemVersion(), 9.0);
    }

    // A settings file that cannot be read is kept aside with a log line, and a new one starts.
    void damagedSettingsAreKeptAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("folder"); // a folder in its place
        QTest::newRow("cut short") << QByteArray("{\"jobNumber\":\"jz1001\",\"guide") << false;
        QByteArray noise;
        // 131 is odd, so (i*131+7) mod 256 reaches every byte value, each twice across the 512
        // bytes.
        for (int i = 0; i < 512; ++i)
            noise.append(char((i * 131 + 7) % 256));
        QTest::newRow("random bytes") << noise << false;
        // Valid JSON, but not an object.
        QTest::newRow("a list") << QByteArray("[1,2]") << false;
        QTest::newRow("0 bytes") << QByteArray() << false;
        QTest::newRow("blanks only") << QByteArray(" \n\t") << false;
        QTest::newRow("a folder") << QByteArray() << true;
    }
    void damagedSettingsAreKeptAside() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, folder);
        const QString file = Paths::settingsFile();
        // Pending values are written first so that a later flush cannot recreate the file that is
        // about to be damaged.
        UserDefaults::standard().synchronize();
        QFile::remove(file);
        if (folder) {
            // The inner entry makes the folder non-empty, so it cannot simply be removed in
            // passing.
            QVERIFY(QDir().mkpath(file + "/inner"));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("settings store unreadable, kept as .*damaged"));
        // The reload must log the warning and start with no keys.
        UserDefaults::standard().reload();
        QVERIFY(UserDefaults::standard().keys().isEmpty());
        UserDefaults::standard().set("jobNumber", "jz1001");
        QVERIFY(UserDefaults::standard().synchronize());
        UserDefaults::standard().reload();
        QCOMPARE(UserDefaults::standard().string("jobNumber"), QString("jz1001"));
        const QFileInfo aside(file + ".damaged");
        QVERIFY(aside.exists());
        if (!folder) {
            QFile kept(aside.filePath());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // The damaged bytes are kept unchanged beside the new store.
            QCOMPARE(kept.readAll(), bytes);
        }
        // A second damage does not overwrite the first one kept.
        QFile again(file);
        QVERIFY(again.open(QIODevice::WriteOnly));
        again.write("{");
        again.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kept as .*damaged-2"));
        UserDefaults::standard().reload();
        QVERIFY(QFileInfo::exists(file + ".damaged-2"));
    }

    // A settings folder that cannot be used: anything in its place is kept aside with a log
    // line and a new folder starts; a folder closed to its owner is opened again, what it holds
    // kept.
    void damagedSettingsFolderIsKeptAside_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a file in its place") << "file"
                                             << "settings folder unreadable, kept as";
        QTest::newRow("a link to nothing") << "dangling"
                                           << "settings folder unreadable, kept as";
        QTest::newRow("a link to itself") << "loop"
                                          << "settings folder unreadable, kept as";
        QTest::newRow("closed to its owner") << "closed"
                                             << "closed to its owner, opened again";
    }
    // The store is written, then its folder is damaged: made unreadable for "closed", or otherwise
    // replaced by a file, a dangling link or a link to itself. The reload must log the matching
    // line and leave the store usable.
    void damagedSettingsFolderIsKeptAside() {
        QFETCH(QString, damage);
        QFETCH(QString, logged);
        const QString file = Paths::settingsFile();
        const QString folder = QFileInfo(file).absolutePath();
        UserDefaults::standard().set("jobNumber", "jz1001");
        QVERIFY(UserDefaults::standard().synchronize());
        if (damage == "closed") {
            // An empty permission set takes away every right, the owner's included.
            QVERIFY(QFile::setPermissions(folder, {}));
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            if (damage == "file") {
                QFile f(folder);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("{\"jobNumber\":\"jz1001\"}");
            } else {
                // QFile::link(target, name): "loop" makes the folder path point at itself, and
                // "dangling" points it at a path that does not exist.
                QVERIFY(QFile::link(damage == "loop" ? folder : folder + "-gone", folder));
            }
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));
        UserDefaults::standard().reload();
        if (damage == "closed") {
            QCOMPARE(UserDefaults::standard().string("jobNumber"), QString("jz1001"));
        } else {
            QVERIFY(UserDefaults::standard().keys().isEmpty());
            const QFileInfo aside(folder + ".damaged");
            // exists() follows links, so a link kept aside reports false and isSymLink() covers
            // that case.
            QVERIFY(aside.exists() || aside.isSymLink());
            if (damage == "file") {
                QFile kept(aside.filePath());
                QVERIFY(kept.open(QIODevice::ReadOnly));
                QCOMPARE(kept.readAll(), QByteArray("{\"jobNumber\":\"jz1001\"}"));
            } else {
                QVERIFY(aside.isSymLink());
            }
        }
        // The store works again.
        UserDefaults::standard().set("memberLevel", "2");
        QVERIFY(UserDefaults::standard().synchronize());
        UserDefaults::standard().reload();
        QCOMPARE(UserDefaults::standard().string("memberLevel"), QString("2"));
        // The folder is a real directory again.
        QVERIFY(QFileInfo(folder).isDir());
    }

    // What a log line may show of a reply or a form: every secret field masked, at any depth,
    // everything else as it was.
    void logMasksSecretFields_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("sign-in form") << QByteArray(R"({"jobNumber":"jz1001","password":"123X"})")
                                      << QByteArray(R"({"jobNumber":"jz1001","password":"***"})");
        QTest::newRow("tokens in a reply")
            << QByteArray(R"({"status":"0","data":{"id":"5","accessToken":"A","TPaccessToken":"B",)"
                          R"("access_token":"C","token":7}})")
            << QByteArray(R"({"status":"0","data":{"id":"5","accessToken":"***",)"
                          R"("TPaccessToken":"***","access_token":"***","token":"***"}})");
        QTest::newRow("in a list")
            << QByteArray(R"([{"idCard":"110X","name":"n"},[{"handPwd":[1]}]])")
            << QByteArray(R"([{"idCard":"***","name":"n"},[{"handPwd":"***"}]])");
        QTest::newRow("a secret object") << QByteArray(R"({"appSecret":{"key":"k"},"msg":"ok"})")
                                         << QByteArray(R"({"appSecret":"***","msg":"ok"})");
        QTest::newRow("nothing secret") << QByteArray(R"({"title":"token","args1":"password"})")
                                        << QByteArray(R"({"title":"token","args1":"password"})");
        QTest::newRow("a configured name")
            << QByteArray(R"({"ak":"K","akey":"v"})") << QByteArray(R"({"ak":"***","akey":"v"})");
        // Plain literals: moc takes "//" inside a raw string for a comment.
        QTest::newRow("secrets in an address")
            << QByteArray(
                   "{\"url\":\"http://h/w?ak=K&location=1,2&access%5Ftoken=T&title=token#ak=F\"}")
            << QByteArray("{\"url\":\"http://h/"
                          "w?ak=***&location=1,2&access%5Ftoken=***&title=token#ak=F\"}");
        QTest::newRow("an address alone") << QByteArray("\"HTTPS://h/w?output=json&AK=K\"")
                                          << QByteArray("\"HTTPS://h/w?output=json&AK=***\"");
        QTest::newRow("text that is no address")
            << QByteArray(R"({"msg":"see ?ak=K"})") << QByteArray(R"({"msg":"see ?ak=K"})");
        QTest::newRow("not an object")
            << QByteArray(R"("accessToken")") << QByteArray(R"("accessToken")");
    }
    void logMasksSecretFields() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, logged);
        // Each sample is wrapped in a JSON array and its first item is taken, so a lone string
        // such as the last rows goes through the same parsing as objects.
        const auto variant = [](const QByteArray& json) {
            return QJsonDocument::fromJson("[" + json + "]").array().at(0).toVariant();
        };
        // Secret keys are matched whatever the value's type, be it a number, list or object.
        // Secret words used as values, or a longer name such as "akey", stay. In addresses only
        // query values are masked: "access%5Ftoken" decodes to a secret name, a fragment is left
        // alone and the name check ignores case. Text that is not an address is left unchanged.
        QCOMPARE(Log::masked(variant(value)), variant(logged));
    }

    // A configured key, id or secret never shows in a log line, whatever its name and wherever
    // it stands; the settings a log line may show, and addresses, still show.
    void logMasksEveryConfiguredSecret_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<bool>("secret");
        QTest::newRow("a key named as nothing secret") << "maps/clientCode"
                                                       << "c0de77aa41" << true;
        QTest::newRow("an application id") << "wechat/appId"
                                           << "wx7f00ab12cd34" << true;
        QTest::newRow("a numeric application key") << "sinaweibo/appKey"
                                                   << "3141592653" << true;
        QTest::newRow("an address") << "maps/url"
                                    << "http://maps.example/v3" << false;
        QTest::newRow("a plain group") << "server/host"
                                       << "10.20.30.40" << false;
        QTest::newRow("a plain setting") << "analytics/logLimitBytes"
                                         << "9437184" << false;
    }
    // Whether a configured value is secret does not follow from its key name. It is checked here
    // in free text, inside nested lists and in an address query.
    void logMasksEveryConfiguredSecret() {
        QFETCH(QString, key);
        QFETCH(QString, configured);
        QFETCH(bool, secret);
        Config::instance().set(key, configured);
        QCOMPARE(Config::instance().secretValues().contains(configured), secret);
        const QString shown = secret ? QStringLiteral("***") : configured;
        QCOMPARE(Log::maskedText("registered application " + configured),
                 "registered application " + shown);
        QCOMPARE(Log::masked(QVariantMap{{"data", QVariantList{configured, "n"}}}),
                 QVariant(QVariantMap{{"data", QVariantList{shown, "n"}}}));
        QCOMPARE(Log::maskedAddress("http://h/w?c=" + configured), "http://h/w?c=" + shown);
        // Restores the default configuration so the value set above does not carry over.
        Config::instance().load();
    }

    // A settings file closed to its owner is opened again with what it holds, as the folder is;
    // nothing is kept aside. (As root a closed file still reads: the log line and the mode show
    // that it was opened.)
    void closedSettingsFileIsOpenedAgain_data() {
        // Owner modes 0 (no access), 0200 (write only) and 0400 (read only). Each must be reopened
        // as 0600.
        QTest::addColumn<int>("mode");
        QTest::newRow("closed") << 0;
        QTest::newRow("write only") << 0200;
        QTest::newRow("read only") << 0400;
    }
    void closedSettingsFileIsOpenedAgain() {
        QFETCH(int, mode);
        const QString file = Paths::settingsFile();
        UserDefaults::standard().set("jobNumber", "jz1001");
        UserDefaults::standard().set("FirstGuideShow", true);
        QVERIFY(UserDefaults::standard().synchronize());
        // Mode bits are set directly with chmod so that no Qt permission mapping is involved.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
        QTest::ignoreMessage(QtWarningMsg, "settings store was closed to its owner, opened again");
        UserDefaults::standard().reload();
        QCOMPARE(UserDefaults::standard().string("jobNumber"), QString("jz1001"));
        QVERIFY(UserDefaults::standard().boolean("FirstGuideShow"));
        QVERIFY(!QFileInfo::exists(file + ".damaged"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // Only the owner's read and write bits remain, whatever mode the file was found in.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        // The store writes again.
        UserDefaults::standard().set("memberLevel", "2");
        QVERIFY(UserDefaults::standard().synchronize());
        UserDefaults::standard().reload();
        QCOMPARE(UserDefaults::standard().string("memberLevel"), QString("2"));
    }

    // A new data folder and the files made in it are for the owner only.
    void newDataFolderIsPrivate() {
        QTemporaryDir base;
        const QString dir = base.filePath("fresh/data");
        QVERIFY(Paths::setDataDir(dir));
        UserDefaults::standard().reload();
        UserDefaults::standard().set("jobNumber", "jz1001");
        QVERIFY(UserDefaults::standard().synchronize());
        QFile cache(Paths::cachesPath() + "/img");
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.close();
        auto mode = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777)
                                                                         : -1;
        };
        // Each folder the store and caches use must be created as 0700.
        for (const QString& folder : {dir, Paths::documentsPath(), Paths::cachesPath(),
                                      QFileInfo(Paths::settingsFile()).absolutePath()})
            QCOMPARE(mode(folder), 0700);
        QCOMPARE(mode(Paths::settingsFile()), 0600);
        QCOMPARE(mode(cache.fileName()), 0600);

        // A folder of ours left open by an earlier version is closed when it is used again; a
        // folder given that exists already keeps its mode.
        const auto open = QFileDevice::Permissions(0x7755);
        QVERIFY(QFile::setPermissions(Paths::documentsPath(), open));
        QVERIFY(QFile::setPermissions(dir, open));
        QVERIFY(Paths::setDataDir(dir));
        QCOMPARE(mode(Paths::documentsPath()), 0700);
        // The documents folder was closed again, while the folder passed in keeps the 0755 it
        // already had.
        QCOMPARE(mode(dir), 0755);
    }
};

// Uses a full application because the tag test builds widgets.
QTEST_MAIN(TestPlatformServices)
#include "tst_platform_services.moc"
