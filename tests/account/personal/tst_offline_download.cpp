/*
 * Drives the offline news download from the personal centre against a scripted server and checks
 * what it leaves behind. Each test queues a today's-news reply, opens a personal centre over a
 * base screen, taps the last table row and waits for the OfflineDownload singleton's finished
 * signal, collecting its progressChanged values along the way. The results are then read from
 * three places: the per-item picture lists in UserDefaults, the picture files in the documents
 * folder, and the keyed archive "offlinepath". init lends the test's own bar and label through a
 * progress-widget provider, so cleanup has to wait for the download to stop and destroy the
 * fixture before those widgets.
 */
#include "account/personal/OfflineDownload.h"
#include "account/personal/PersonalViewController.h"
#include "account/personal/SliderDefalut.h"
#include "core/store/NewsModel.h"
#include "core/store/OfflineImages.h"
#include "core/ui/ProgressWidgets.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/ProgressBar.h"
#include "support/AccountScreens.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/Toasts.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <memory>

namespace {
// Builds one news record in the shape the list reply carries. The same HTML goes into both args5
// and theNewsContent, so every picture address in the body appears in both fields.
QJsonObject item(const QString& id, const QString& body) {
    return QJsonObject{
        {"id", id}, {"title", "今日" + id}, {"args5", body}, {"theNewsContent", body}};
}
} // namespace

class TestOfflineDownload : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // The bar and label are lent to the code under test through ProgressWidgets, and their
    // visibility and text are what the tests inspect.
    std::unique_ptr<ProgressBar> bar;
    std::unique_ptr<QLabel> label;
    // A QPointer reads as null once the centre is destroyed, so a closed screen is never used
    // through a dangling pointer.
    QPointer<PersonalViewController> personal;

    // Address of the k-th test picture on the scripted server. For example, k = 2 gives base +
    // "/upload/news/body2.png", and the tests expect the saved copy to be named by its last
    // segment, body2.png.
    QString pic(int k) const {
        return f->server->base() + QString("/upload/news/body%1.png").arg(k);
    }

    // Queues one reply for the today's-news path, with status "0", msg "ok" and the items as data.
    // A non-zero delayMs holds the reply back, which keeps a download running while a test acts on
    // it.
    void scriptToday(const QJsonArray& items, int delayMs = 0) {
        const QJsonObject reply{{"status", "0"}, {"msg", "ok"}, {"data", items}};
        f->server->script({{"path", "newsClassification/getTodayNews_app.do"},
                           {"body", QString::fromUtf8(QJsonDocument(reply).toJson())},
                           {"delay_ms", delayMs}});
    }

    // A base screen is shown first so the personal centre is pushed onto a stack. The wait for the
    // table matters because taps need its row rectangles.
    void open() {
        QVERIFY(f->showStack(new QXBaseViewController));
        personal = f->open<PersonalViewController>(Screens::Personal);
        QVERIFY(personal);
        QTRY_VERIFY(personal->table());
    }

    // The offline row is taken as the last row of section 0, so this relies on the offline entry
    // ending the menu, as it does for the member menu signed in by init.
    void tapOffline() {
        TableView* t = personal->table();
        const int row = t->numberOfRowsInSection(0) - 1;
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rectForRowAtIndexPath({0, row}).center());
    }

    // Starts from the offline row and waits for the end.
    bool runToEnd(QList<double>* progress = nullptr) {
        // Both spies exist before the tap, so a download that ends quickly is still recorded.
        QSignalSpy done(&OfflineDownload::sharedInstance(), &OfflineDownload::finished);
        QSignalSpy steps(&OfflineDownload::sharedInstance(), &OfflineDownload::progressChanged);
        // If finished arrives before wait starts, wait times out but the spy is not empty, so the
        // check below still counts the download as ended.
        tapOffline();
        // Hundreds of pictures under the sanitizers on a busy two-core machine: a wide margin.
        if (!done.wait(90000) && done.isEmpty())
            return false;
        // Progress steps are copied only after the end, so the list holds every step emitted
        // between the tap and finished.
        if (progress)
            for (const auto& s : steps)
                progress->append(s.at(0).toDouble());
        // The first argument of the first finished emission is the outcome: true for a completed
        // download, false for the failures tested in failedListEndsCleanly.
        return done.at(0).at(0).toBool();
    }

    // The news ids that have a picture list in the settings, sorted.
    static QStringList lists() {
        // settingsKey("x") with its last character removed gives the prefix shared by every list
        // key, on the assumption that the id ends the key. For example, a key of prefix + "51"
        // yields "51".
        const QString group = OfflineImages::settingsKey("x").chopped(1);
        QStringList ids;
        for (const QString& key : UserDefaults::standard().keys())
            if (key.startsWith(group))
                ids << key.mid(group.size());
        // Sorting makes comparisons independent of the order in which keys() returns them.
        ids.sort();
        return ids;
    }

    QStringList stored(const QString& id) {
        QStringList out;
        for (const QVariant& v : UserDefaults::standard().list(OfflineImages::settingsKey(id)))
            out << v.toString();
        return out;
    }

private slots:
    // The account screens are registered once for the whole run and shared by every test.
    void initTestCase() { defineAccountScreens(); }
    void init() {
        // A fresh fixture per test, so server scripts and screens do not carry over.
        f = std::make_unique<ScreenFixture>();
        bar = std::make_unique<ProgressBar>();
        label = std::make_unique<QLabel>();
        // Every request for progress widgets returns this test's bar and label, which is how the
        // tests can read what the download shows.
        ProgressWidgets::setProvider([this] {
            return ProgressWidgets::Widgets{bar.get(), label.get()};
        });
        // Signs in as a member at level "2", the value downloadsListAndPictures expects to be sent
        // as memberLevel.
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2", .id = "1"});
    }
    void cleanup() {
        // A test that fails early can leave the singleton loading. Waiting here keeps a running
        // download from reaching widgets about to be destroyed and from spilling into the next
        // test.
        QTRY_VERIFY_WITH_TIMEOUT(!OfflineDownload::sharedInstance().isLoadingNews(), 90000);
        f.reset(); // its screens before the progress widgets they were given
        // The provider is cleared before the widgets it hands out are destroyed.
        ProgressWidgets::setProvider({});
        label.reset();
        bar.reset();
    }

    // The unquoted row shows that an address runs to a quote or '>', spaces included. The
    // duplicate row shows that repeated addresses are not merged.
    void imageAddresses_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("none") << "<p>text</p>" << QStringList();
        QTest::newRow("quoted, any case")
            << R"(<IMG class="x" SRC="http://h/a.jpg"><img src='http://h/b.png'/>)"
            << QStringList{"http://h/a.jpg", "http://h/b.png"};
        QTest::newRow("unquoted runs to a quote or >")
            << "<img src=a.jpg width=100>" << QStringList{"a.jpg width=100"};
        QTest::newRow("data-src first wins")
            << R"(<img data-src="x.jpg" src="y.jpg">)" << QStringList{"x.jpg"};
        QTest::newRow("duplicates kept")
            << R"(<img src="u.png"><img src="u.png">)" << QStringList{"u.png", "u.png"};
    }
    void imageAddresses() {
        QFETCH(QString, html);
        QFETCH(QStringList, addresses);
        // getImageUrlArray is static, so the parsing is checked without a server or screen.
        QCOMPARE(OfflineDownload::getImageUrlArray(html), addresses);
    }

    // Three items with one picture each: each item's own list, each picture once and in order,
    // the progress 0, 1/3, 2/3, the end toast and the widgets hidden; the archive holds the
    // list.
    void downloadsListAndPictures() {
        scriptToday({item("11", QString("<img src=\"%1\">").arg(pic(1))),
                     item("12", QString("<img src=\"%1\">").arg(pic(2))),
                     item("13", QString("<img src=\"%1\">").arg(pic(3)))});
        open();
        const Toasts::ToastRecorder toasts;
        QList<double> progress;
        QVERIFY(runToEnd(&progress));
        // A step is emitted before each picture and none after the last, so three pictures give 0,
        // 1/3 and 2/3, never 1.0.
        QCOMPARE(progress, (QList<double>{0.0, 1.0 / 3, 2.0 / 3}));
        QCOMPARE(stored("11"), QStringList{pic(1)});
        QCOMPARE(stored("12"), QStringList{pic(2)});
        QCOMPARE(stored("13"), QStringList{pic(3)});
        QStringList fetched;
        // Only picture requests are kept, cut to their file names. The resulting order shows that
        // each picture was fetched once, in item order.
        for (const QJsonValue& r : f->server->requests())
            if (r.toObject().value("path").toString().contains("/upload/news/body"))
                fetched << r.toObject().value("path").toString().section('/', -1);
        QCOMPARE(fetched, (QStringList{"body1.png", "body2.png", "body3.png"}));
        // QImageReader detects the format from the file contents, so this proves the saved bytes
        // are a PNG, not merely that a file exists.
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(QImageReader(Paths::documentsFile(QString("body%1.png").arg(k))).format(),
                     QByteArray("png"));
        // settle lets the pending toasts and hides run before they are checked.
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages(), (QStringList{"离线新闻开始下载", "离线新闻加载完毕"}));
        QVERIFY(!bar->isVisible() && !label->isVisible());
        // After a completed download the stored slider value is back at 0.
        QCOMPARE(SliderDefalut::defalultSliderValue().value(), 0.f);
        const auto archived =
            KeyedArchive::unarchiveObjectWithFile<NewsModel>(Paths::documentsFile("offlinepath"));
        QVERIFY(archived);
        QCOMPARE(archived->size(), 3);
        QCOMPARE(archived->at(1).newsid(), QString("12"));
        // The first list request carries the signed-in member level.
        const QJsonObject sent = f->fields("newsClassification/getTodayNews_app.do", 0);
        QCOMPARE(sent.value("memberLevel").toString(), QString("2"));
    }

    // A second download leaves the settings only the lists of its own archive: the lists of
    // items no longer in it go, and an item in both lists its new pictures.
    void secondDownloadKeepsOnlyItsArchivesLists() {
        scriptToday({item("51", QString("<img src=\"%1\">").arg(pic(1))),
                     item("52", QString("<img src=\"%1\">").arg(pic(2)))});
        open();
        QVERIFY(runToEnd());
        QCOMPARE(lists(), (QStringList{"51", "52"}));
        // The second reply drops 51, keeps 52 with a second picture and adds 53, so the lists must
        // be both pruned and replaced.
        scriptToday({item("52", QString("<img src=\"%1\"><img src=\"%2\">").arg(pic(2), pic(3))),
                     item("53", QString("<img src=\"%1\">").arg(pic(4)))});
        QVERIFY(runToEnd());
        QCOMPARE(lists(), (QStringList{"52", "53"}));
        QCOMPARE(stored("52"), (QStringList{pic(2), pic(3)}));
        QCOMPARE(stored("53"), QStringList{pic(4)});
    }

    // Four pictures: the label reads 0％, 25％, 50％, 75％ while the bar shows.
    void progressLabel() {
        // Collects the label text at each progress step.
        QStringList label4;
        QString body;
        for (int k = 1; k <= 4; ++k)
            body += QString("<img src=\"%1\">").arg(pic(k));
        scriptToday({item("21", body)});
        open();
        QSignalSpy steps(&OfflineDownload::sharedInstance(), &OfflineDownload::progressChanged);
        // The label is read inside the signal handler, which captures its text at each step. Four
        // pictures give steps of 1/4, shown with a full-width percent sign.
        connect(&OfflineDownload::sharedInstance(), &OfflineDownload::progressChanged, this,
                [&] { label4 << label->text(); });
        QVERIFY(runToEnd());
        // The handler captures locals by reference, so it is disconnected before this function
        // returns.
        disconnect(&OfflineDownload::sharedInstance(), nullptr, this, nullptr);
        QCOMPARE(label4, (QStringList{"0％", "25％", "50％", "75％"}));
    }

    // A second tap while running starts nothing; a personal centre opened meanwhile shows the
    // bar at the stored value ("0.0" before the first picture).
    void oneDownloadAtATime() {
        // The 800 ms delay keeps the download loading long enough for a second tap and a second
        // centre.
        scriptToday({item("31", "<p>no pictures</p>")}, 800);
        open();
        tapOffline();
        QTRY_VERIFY(bar->isVisible());
        tapOffline();
        QTRY_VERIFY(f->toasts().contains("正在下载离线新闻.."));
        // A second centre is pushed while the first download is still running.
        QVERIFY(Screens::push(personal, Screens::Personal));
        auto* second = qobject_cast<PersonalViewController*>(f->nav->topViewController());
        QTRY_VERIFY(second && second->table());
        // Taps reach the second centre once its slide is over.
        QTRY_VERIFY(f->settled(second));
        // The shared bar has moved to the newest centre.
        QCOMPARE(bar->parentWidget(), second);
        QVERIFY(bar->isVisible());
        QCOMPARE(label->text(), QString("0.0"));
        // Row 5 is the offline row of the member menu. Tapping it while loading must not send a
        // second list request.
        QTest::mouseClick(second->table(), Qt::LeftButton, {},
                          second->table()->rectForRowAtIndexPath({0, 5}).center());
        QTRY_VERIFY(!OfflineDownload::sharedInstance().isLoadingNews());
        QCOMPARE(f->server->requests("newsClassification/getTodayNews_app.do").size(), 1);
        QVERIFY(!bar->isVisible());
    }

    // A failed list request ends the download: the reason, the widgets hidden, the earlier
    // archive kept byte for byte, and the row starts a new download. An accepted reply without
    // news records is a failure too.
    void failedListEndsCleanly_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << Replies::refused("暂无今日新闻") << "暂无今日新闻";
        QTest::newRow("error page") << Replies::errorPage() << "请求失败!";
        // A truncated JSON body.
        QTest::newRow("not json") << QJsonObject{{"body", "{\"status\":0,"}} << "请求失败!";
        QTest::newRow("dropped") << Replies::dropped() << "请求失败!";
        // Wraps an accepted reply around an optional data fragment. An empty fragment leaves out
        // the data key entirely.
        const auto accepted = [](const QString& data) {
            return QJsonObject{{"body", R"({"status":0,"msg":"加载成功")" + data + "}"}};
        };
        QTest::newRow("accepted, no list") << accepted("") << "请求失败!";
        QTest::newRow("accepted, data a text") << accepted(R"(,"data":"x")") << "请求失败!";
        QTest::newRow("accepted, empty list") << accepted(R"(,"data":[])") << "请求失败!";
        QTest::newRow("accepted, records of the wrong shape")
            << accepted(R"(,"data":[1,"a",[],{},{"id":"","title":"无编号"},{"id":{}}])")
            << "请求失败!";
    }
    void failedListEndsCleanly() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        const QString archive = Paths::documentsFile("offlinepath");
        QList<NewsModel> earlier;
        // Forty records with long titles make up an earlier archive whose exact bytes are captured
        // before the download.
        for (int i = 1; i <= 40; ++i) {
            NewsModel m;
            m.setNewsid(QString::number(i));
            m.setTitle(QString("昨日新闻%1").arg(i).repeated(20));
            earlier << m;
        }
        QVERIFY(KeyedArchive::archiveRootObject(earlier, archive));
        QFile before(archive);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        // The path is added here so the data rows carry only the reply.
        script.insert("path", "newsClassification/getTodayNews_app.do");
        f->server->script(script);
        open();
        const Toasts::ToastRecorder toasts;
        // A failed list request must end with finished reporting false.
        QVERIFY(!runToEnd());
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages(), (QStringList{"离线新闻开始下载", toast}));
        QVERIFY(!bar->isVisible());
        QFile after(archive);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
        after.close();
        QCOMPARE(KeyedArchive::unarchiveObjectWithFile<NewsModel>(archive)->size(), 40);
        // A later successful download replaces the kept archive with its single record.
        scriptToday({item("2", "<p>no pictures</p>")});
        QVERIFY(runToEnd());
        QCOMPARE(KeyedArchive::unarchiveObjectWithFile<NewsModel>(archive)->size(), 1);
    }

    // Names that may not be written and addresses that are not web addresses are skipped on
    // both sides; a JPEG name is written as JPEG, a name with a query as PNG.
    void unsafePicturesSkipped() {
        // Four addresses: a .db name, a file URL, a JPEG under another folder, and a PNG whose
        // name carries a query.
        const QString body = QString("<img src=\"%1/upload/news/news.db\">"
                                     "<img src=\"file:///etc/hostname\">"
                                     "<img src=\"%1/upload/today/t1-2.jpg\">"
                                     "<img src=\"%1/upload/news/body1.png?v=2\">")
                                 .arg(f->server->base());
        scriptToday({item("41", body)});
        open();
        QVERIFY(runToEnd());
        // Nothing from the file URL is written to the documents folder.
        QVERIFY(!QFile::exists(Paths::documentsFile("hostname")));
        QCOMPARE(QImageReader(Paths::documentsFile("t1-2.jpg")).format(), QByteArray("jpeg"));
        // The query stays part of the saved file name.
        QCOMPARE(QImageReader(Paths::documentsFile("body1.png?v=2")).format(), QByteArray("png"));
        QVERIFY(!stored("41").contains("file:///etc/hostname"));
        // The .db address is never requested.
        for (const QJsonValue& r : f->server->requests())
            QVERIFY(!r.toObject().value("path").toString().endsWith("news.db"));
    }

    // The real today's news: every picture of every body lands in the documents folder.
    void todaysNewsFromTheServer() {
        // Nothing is scripted here, so the server answers with its own data.
        open();
        QVERIFY(runToEnd());
        const auto archived =
            KeyedArchive::unarchiveObjectWithFile<NewsModel>(Paths::documentsFile("offlinepath"));
        QVERIFY(archived && archived->size() >= 50);
        QStringList all;
        for (const NewsModel& model : *archived)
            all << stored(model.newsid());
        QVERIFY(all.size() >= 200);
        // Each stored address must map through OfflineImages::localPath to a decodable image, and
        // QVERIFY2 names the failing address.
        for (const QString& address : all)
            QVERIFY2(!QImage(OfflineImages::localPath(address)).isNull(), qPrintable(address));
    }
};

// QTEST_MAIN creates the application object and runs every private slot in this class as a test.
QTEST_MAIN(TestOfflineDownload)
#include "tst_offline_download.moc"
