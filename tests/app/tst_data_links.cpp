#include "account/personal/OfflineDownload.h"
#include "account/profile/HeadImageSettingViewController.h"
#include "account/settings/SettingViewController.h"
#include "app/AppScreens.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/ServerAddress.h"
#include "core/store/DBManager.h"
#include "core/store/DataBaseQueueManager.h"
#include "core/store/DataMessageManager.h"
#include "core/ui/Screens.h"
#include "platform/services/Analytics.h"
#include "platform/services/Paths.h"
#include "platform/services/PushService.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/ImagePicker.h"
#include "platform/views/TableView.h"
#include "platform/views/Tags.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

// Whatever the application writes or deletes in its data folder, a symbolic link standing in
// that place is not followed: what it points to stays as it was, and the place becomes the
// application's own. The places are those each writer of the sources actually makes.
namespace {

constexpr int kWait = 30000;

// The data folder's entries, by path relative to it: true for a folder. Links are not entered;
// what was kept aside is left out.
QMap<QString, bool> entries(const QString& root) {
    QMap<QString, bool> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String(".damaged")))
            out.insert(QDir(root).relativeFilePath(path), it.fileInfo().isDir());
    }
    return out;
}

// Everything under a folder outside the data folder: each entry's bytes (or "folder") and mode.
QMap<QString, QString> outsideState(const QString& root) {
    QMap<QString, QString> out;
    out.insert(".", QString::number(QFileInfo(root).permissions()));
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QString state = QString::number(file.permissions());
        if (it.fileInfo().isDir())
            state += " folder";
        else if (file.open(QIODevice::ReadOnly))
            state += ' ' + QString::fromLatin1(file.readAll().toHex());
        out.insert(QDir(root).relativeFilePath(file.fileName()), state);
    }
    return out;
}

void removeEntry(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// Puts a link at place to target, a folder holding a file or a file holding bytes (what the
// application itself would find there, so that it takes the file for its own), each with a
// mode of its own.
bool plantLink(const QString& place, const QString& target, bool folder, const QByteArray& bytes) {
    const QString file = folder ? target + "/kept.txt" : target;
    if (folder && !QDir().mkpath(target))
        return false;
    QFile kept(file);
    if (!kept.open(QIODevice::WriteOnly) || kept.write(bytes) < 0)
        return false;
    kept.close();
    const auto mode = folder ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                   QFile::ReadGroup | QFile::ExeGroup
                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    removeEntry(place);
    return QFile::setPermissions(target, mode) && QDir().mkpath(QFileInfo(place).path()) &&
           QFile::link(target, place);
}

template <typename T = QWidget> T* shown(QWidget* screen, const QString& name) {
    T* child = nullptr;
    const bool visible = QTest::qWaitFor(
        [&] { return (child = screen->findChild<T*>(name)) && child->isVisible(); }, kWait);
    return visible ? child : nullptr;
}

void offlineDownload(ScreenFixture&) {
    QSignalSpy ended(&OfflineDownload::sharedInstance(), &OfflineDownload::finished);
    if (OfflineDownload::sharedInstance().loadOffLineNews())
        ended.wait(kWait);
}

void webPicture(ScreenFixture& f) {
    WebImageLoader::sharedInstance().clearMemory();
    QLabel view;
    WebImageLoader::sharedInstance().setImage(
        &view, QUrl(f.server->base() + "/upload/activity/wheel.png"));
    QVERIFY(QTest::qWaitFor([&] { return !view.pixmap().isNull(); }, kWait));
}

void pushMessages(ScreenFixture&) {
    DataMessageManager::sharedInstance().initDataThePlist(QStringLiteral("新车发布"));
    DataMessageManager::sharedInstance().addOneMessage(QStringLiteral("试驾邀请"));
}

void replyCache(ScreenFixture&) {
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl("activity/getActity_app.do"), QVariantMap{{"page", "1"}},
        QXNetworkItem::Options{.writeCache = true}, [](const QVariant&) {},
        [](const QXNetworkError&) {});
    item->start();
}

// One writer of the application: the sources it writes from, what fills the data folder before
// it (for one that deletes), and what makes it write or delete.
struct Writer {
    const char* name;
    QStringList sources;
    std::function<void(ScreenFixture&)> fill;
    std::function<void(ScreenFixture&)> act;
};

const QList<Writer>& writers() {
    static const QList<Writer> table{
        {"data folder set-up",
         {"platform/services/Paths.cpp", "platform/services/UserDefaults.cpp"},
         // An empty data folder, as on the first start.
         [](ScreenFixture&) {
             const QString dir = Paths::dataDir();
             for (const QString& name :
                  QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                 removeEntry(dir + '/' + name);
         },
         [](ScreenFixture&) {
             QVERIFY(Paths::setDataDir(Paths::dataDir()));
             UserDefaults::standard().reload();
             UserDefaults::standard().set("jobNumber", "jz1001");
             UserDefaults::standard().synchronize();
         }},
        {"device token",
         {"platform/services/PushService.cpp"},
         {},
         [](ScreenFixture&) { PushService::deviceToken(); }},
        {"usage log",
         {"platform/services/Analytics.cpp"},
         {},
         [](ScreenFixture&) { Analytics::event(QStringLiteral("News_Share")); }},
        {"push messages", {"platform/services/PropertyList.cpp"}, {}, pushMessages},
        {"offline download",
         {"platform/services/KeyedArchive.cpp", "platform/services/ImageRecoder.cpp"},
         {},
         offlineDownload},
        {"web pictures", {"platform/services/WebImageLoader.cpp"}, {}, webPicture},
        {"web pictures cleared",
         {"platform/services/WebImageLoader.cpp"},
         webPicture,
         [](ScreenFixture&) { WebImageLoader::sharedInstance().clearDisk(); }},
        {"reply cache", {"core/net/QXNetworkItem.cpp"}, {}, replyCache},
        {"own profile",
         {"account/profile/MyOwnInfoViewController.cpp"},
         {},
         [](ScreenFixture& f) { f.push(Screens::ownProfile().make(false, {})); }},
        {"read marks",
         {"core/store/DBManager.cpp", "core/store/Database.cpp"},
         {},
         [](ScreenFixture&) {
             NewsReadModel read;
             read.setNewsid(QStringLiteral("4"));
             read.setIsRead(true);
             DBManager::shareManager().insertDataWithModel(read);
         }},
        {"user database",
         {"core/store/DataBaseQueueManager.cpp"},
         {},
         [](ScreenFixture&) { DataBaseQueueManager::sharedInstance().dataBaseQueue(); }},
        {"avatar upload",
         {"account/profile/HeadImageSettingViewController.cpp"},
         {},
         [](ScreenFixture& f) {
             f.server->script(
                 "mem/getSave_app.do",
                 {{"body", R"({"status":"0","msg":"上传成功","data":"/upload/1-link.png"})"}});
             // The avatar screen alone: the personal centre would keep a copy of its own first.
             auto* head = new HeadImageSettingViewController;
             f.push(head);
             if (!QTest::qWaitFor([&] { return f.settled(head); }, kWait))
                 return;
             tapOn(shown(head, "albumButton"));
             if (QTest::qWaitFor(
                     [&] { return head->previewImage().pixelColor(0, 0) == QColor(Qt::green); },
                     kWait))
                 tapOn(shown(head, "finishButton"));
             // It closes once the upload is accepted.
             QVERIFY(
                 QTest::qWaitFor([&] { return !f.top<HeadImageSettingViewController>(); }, kWait));
         }},
        {"cache cleared",
         {"platform/services/DocumentsCleaner.cpp"},
         [](ScreenFixture& f) {
             pushMessages(f);
             replyCache(f);
         },
         [](ScreenFixture& f) {
             auto* settings = f.open<SettingViewController>(Screens::Settings, {}, kWait);
             if (auto* row = settings ? qobject_cast<QWidget*>(Tags::viewWithTag(
                                            settings, SettingViewController::kRowTag + 1))
                                      : nullptr)
                 tapOn(row);
         }},
    };
    return table;
}

// Where the application writes or deletes files and folders: every source file holding a call
// that does.
QStringList writingSources() {
    static const QRegularExpression writes(QStringLiteral(
        R"(QSaveFile\b|QFile::remove|removeRecursively|QIODevice::(WriteOnly|Append|ReadWrite))"
        R"(|sqlite3_open|QFile::copy|\brename\(|mkpath\(|mkdir\(|setPermissions\()"
        R"(|QSettings\s+\w+\(|make_unique<QSettings>|\.save\(\s*[^)\s])"));
    const QString root = QStringLiteral(LF_SOURCE_DIR "/src/");
    QStringList out;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) &&
            writes.match(QString::fromUtf8(file.readAll())).hasMatch())
            out << file.fileName().mid(root.size());
    }
    return out;
}

// Files that write only outside the data folder, or only in memory.
const QMap<QString, const char*>& notInTheDataFolder() {
    static const QMap<QString, const char*> table{
        {"platform/services/Config.cpp", "reads the configuration only"},
        {"platform/automation/AutomationServer.cpp",
         "a screenshot where the automation client asks for it"},
    };
    return table;
}

} // namespace

class TestDataLinks : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;

    // A data folder of its own for each run, the server staying: the names made from its
    // address (reply caches, web pictures) stay the same from run to run.
    QString start() {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QString dir = folders.back()->path();
        if (!Paths::setDataDir(dir))
            return {};
        UserDefaults::standard().reload();
        // As after a new start: no picture is kept in memory.
        WebImageLoader::sharedInstance().clearMemory();
        ScreenFixture::signIn(
            {.jobNumber = "jz1001", .level = "2", .id = "1", .nickname = "立明", .name = "陈立明"});
        return f->showStack() ? dir : QString();
    }

    static const Writer& current() {
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        for (const Writer& w : writers())
            if (tag == w.name)
                return w;
        return writers().first();
    }

private slots:
    void initTestCase() { AppScreens::defineAll(); }
    void init() {
        f = std::make_unique<ScreenFixture>();
        ImagePicker::setScript([](ImagePicker::SourceType, ImagePicker::Done done) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::green);
            done(picture);
        });
    }
    void cleanup() {
        ImagePicker::setScript({});
        f->window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Paths::setDataDir(f->env->dataDir());
        UserDefaults::standard().reload();
        f.reset();
        folders.clear();
    }

    // Each source that writes or deletes files is one of the writers below, or writes outside the
    // data folder; each writer's sources write.
    void everyWriterIsChecked() {
        const QStringList sources = writingSources();
        QVERIFY(sources.size() > 10);
        QStringList named;
        for (const Writer& w : writers())
            named << w.sources;
        for (const QString& source : sources)
            QVERIFY2(named.contains(source) || notInTheDataFolder().contains(source),
                     qPrintable(source));
        for (const QString& source : named)
            QVERIFY2(sources.contains(source), qPrintable(source));
    }

    // Every place a writer makes (or a deleting one finds) gets a link to a file or folder
    // outside, before the writer runs again: what the link points to stays as it was, and the
    // place is the application's own afterwards.
    void linkInAWritersPlaceIsNotFollowed_data() {
        QTest::addColumn<int>("unused");
        for (const Writer& w : writers())
            QTest::newRow(w.name) << 0;
    }
    void linkInAWritersPlaceIsNotFollowed() {
        const Writer& w = current();
        // The places, from a data folder of the writer's own: what it makes, what it deletes
        // and the folders it deletes in.
        const QString dry = start();
        QVERIFY(!dry.isEmpty());
        if (w.fill)
            w.fill(*f);
        QVERIFY(ScreenFixture::settle(kWait));
        const QMap<QString, bool> filled = entries(dry);
        w.act(*f);
        QVERIFY(ScreenFixture::settle(kWait));
        const QMap<QString, bool> after = entries(dry);
        QMap<QString, QByteArray> made;
        for (const QString& place : after.keys() + filled.keys()) {
            QFile file(dry + '/' + place);
            if (!made.contains(place) && file.open(QIODevice::ReadOnly))
                made.insert(place, file.readAll());
        }
        QMap<QString, bool> places;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!filled.contains(it.key()))
                places.insert(it.key(), it.value());
        for (auto it = filled.cbegin(); it != filled.cend(); ++it) {
            if (after.contains(it.key()))
                continue;
            places.insert(it.key(), it.value());
            for (QString up = it.key().section('/', 0, -2); !up.isEmpty();
                 up = up.section('/', 0, -2))
                places.insert(up, true);
        }
        QVERIFY2(!places.isEmpty(), "the writer writes nothing");

        // One run with a link at every file at once, then one for each folder: a link to a
        // folder hides what lies below it.
        QList<QStringList> runs{{}};
        for (auto place = places.cbegin(); place != places.cend(); ++place) {
            if (place.value())
                runs << QStringList{place.key()};
            else
                runs.first() << place.key();
        }
        for (const QStringList& run : runs) {
            if (run.isEmpty())
                continue;
            const QString dir = start();
            QVERIFY(!dir.isEmpty());
            if (w.fill)
                w.fill(*f);
            QVERIFY(ScreenFixture::settle(kWait));
            QTemporaryDir outside;
            for (const QString& what : run) {
                const QString target = outside.path() + '/' + QString(what).replace('/', '_');
                QVERIFY(plantLink(dir + '/' + what, target, places.value(what),
                                  made.value(what, "someone else's\n")));
            }
            const QMap<QString, QString> untouched = outsideState(outside.path());

            w.act(*f);
            QVERIFY(ScreenFixture::settle(kWait));
            QCOMPARE(outsideState(outside.path()), untouched);
            for (const QString& what : run) {
                const QString link = dir + '/' + what;
                QVERIFY2(!QFileInfo(link).isSymLink(), qPrintable(what + " still a link"));
                // A place the writer makes is made again, as the application's own.
                if (!filled.contains(what))
                    QVERIFY2(QFileInfo::exists(link), qPrintable(what + " not made"));
            }
        }
    }
};

QTEST_MAIN(TestDataLinks)
#include "tst_data_links.moc"
