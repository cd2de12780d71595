#include "account/profile/HeadImageSettingViewController.h"
#include "account/profile/MyOwnInfoViewController.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlertView.h"
#include "platform/views/ImagePicker.h"
#include "platform/views/Tags.h"
#include "support/AccountScreens.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QDir>
#include <QImageReader>
#include <QJsonDocument>
#include <QLineEdit>
#include <QtTest>

namespace {
class Opener : public QXBaseViewController, public HeadImageDelegate {
public:
    QList<QImage> told;
    void changeHeadImage(const QImage& image) override { told << image; }
};

QImage picture(QColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    return image;
}
} // namespace

class TestProfile : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    QPointer<Opener> opener;

    QStringList toasts() const { return f->toasts(); }
    void push(ViewController* vc) {
        f->push(vc);
        QTRY_VERIFY(vc->appearance() == ViewController::Appearance::Appeared);
    }
    QStringList badge() { return QDir(Paths::documentsFile("badge")).entryList(QDir::Files); }

private slots:
    void initTestCase() { defineAccountScreens(); }
    void init() {
        f = std::make_unique<ScreenFixture>();
        opener = new Opener;
        QVERIFY(f->showStack(opener));
        ScreenFixture::signIn({.id = "1"});
        ImagePicker::setScript(
            [](ImagePicker::SourceType, ImagePicker::Done done) { done(picture(Qt::green)); });
    }
    void cleanup() {
        ImagePicker::setScript({});
        f.reset();
    }

    // A picked picture uploads as "img.jpg" (PNG bytes), is kept as the only copy in "badge",
    // reaches the delegate and the screen closes.
    void uploadPickedPicture() {
        QDir().mkpath(Paths::documentsFile("badge"));
        QFile old(Paths::documentsFile("badge/old.png"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        auto* head = new HeadImageSettingViewController;
        head->setHeadImage(picture(Qt::blue));
        head->setDelegate(opener);
        push(head);
        tapOn(head->findChild<QWidget*>("albumButton"));
        QTRY_COMPARE(head->previewImage().pixelColor(0, 0), QColor(Qt::green));
        tapOn(head->findChild<QWidget*>("finishButton"));
        QTRY_COMPARE(opener->told.size(), 1);
        QTRY_COMPARE(f->nav->viewControllers().size(), 1);
        const QJsonArray sent = f->server->requests("mem/getSave_app.do");
        QCOMPARE(sent.size(), 1);
        const QJsonObject request = sent.at(0).toObject();
        QCOMPARE(request["fields"].toObject()["id"].toString(), QString("1"));
        const QJsonObject file = request["files"].toArray().at(0).toObject();
        QCOMPARE(file["name"].toString(), QString("file"));
        QCOMPARE(file["filename"].toString(), QString("img.jpg"));
        const QStringList files = badge();
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().endsWith(".png"));
        QCOMPARE(QImage(Paths::documentsFile("badge/" + files.first())).pixelColor(0, 0),
                 QColor(Qt::green));
    }

    // Refused, broken and unusable replies: the screen stays or closes as it should and the
    // earlier copy stays unless a new one is written.
    void uploadReplies_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("copies");
        const QString path = "mem/getSave_app.do";
        QTest::newRow("refused") << QJsonObject{{"path", path},
                                                {"body", R"({"status":"1","msg":"不行"})"}}
                                 << "不行" << false << QStringList{"old.png"};
        QTest::newRow("error page")
            << QJsonObject{{"path", path}, {"http_status", 500}, {"body", "<html>oops</html>"}}
            << "头像上传失败" << false << QStringList{"old.png"};
        QTest::newRow("no data") << QJsonObject{{"path", path},
                                                {"body", R"({"status":0,"msg":"好"})"}}
                                 << "好" << true << QStringList{"old.png"};
        QTest::newRow("unsafe name")
            << QJsonObject{{"path", path},
                           {"body", R"({"status":0,"msg":"好","data":"/a/x-news.db"})"}}
            << "好" << true << QStringList{"old.png"};
        QTest::newRow("jpg name") << QJsonObject{{"path", path},
                                                 {"body",
                                                  R"({"status":0,"msg":"好","data":"/u/1-p.jpg"})"}}
                                  << "好" << true << QStringList{"p.jpg"};
    }
    void uploadReplies() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        QFETCH(QStringList, copies);
        QDir().mkpath(Paths::documentsFile("badge"));
        QFile old(Paths::documentsFile("badge/old.png"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        f->server->script(script);
        QPointer<HeadImageSettingViewController> head = new HeadImageSettingViewController;
        head->setHeadImage(picture(Qt::blue));
        head->setDelegate(opener);
        push(head);
        tapOn(head->findChild<QWidget*>("finishButton"));
        QTRY_VERIFY2(toasts().contains(toast), qPrintable(toasts().join("|")));
        if (closes)
            QTRY_COMPARE(f->nav->viewControllers().size(), 1);
        else
            QCOMPARE(f->nav->viewControllers().size(), 2);
        QCOMPARE(opener->told.size(), closes ? 1 : 0);
        QCOMPARE(badge(), copies);
        if (copies == QStringList{"p.jpg"})
            QCOMPARE(QImageReader(Paths::documentsFile("badge/p.jpg")).format(),
                     QByteArray("jpeg"));
    }

    // No camera here: the alert flashes and nothing is picked.
    void cameraUnavailable() {
        ImagePicker::setScript({});
        auto* head = new HeadImageSettingViewController;
        head->setHeadImage(picture(Qt::blue));
        push(head);
        tapOn(head->findChild<QWidget*>("cameraButton"));
        AlertView* alert = nullptr;
        QTRY_VERIFY((alert = f->window->findChild<AlertView*>()));
        QCOMPARE(alert->message(), QString("相机不可用!"));
        QCOMPARE(head->previewImage().pixelColor(0, 0), QColor(Qt::blue));
    }

    // The profile from the server, the nickname saved there; the second opening within the hour
    // is served from the cache, which a refused reply never writes.
    void ownProfile() {
        f->server->script({{"path", "mem/getMember_app.do"},
                           {"times", 1},
                           {"body", R"({"status":"1","msg":"查询失败"})"}});
        auto* refused = new MyOwnInfoViewController;
        push(refused);
        QTRY_VERIFY(toasts().contains("查询失败"));
        QVERIFY(!refused->findChild<QLineEdit*>());
        f->nav->popViewController(false);

        const char* profile =
            R"({"status":0,"data":{"name":"陈立明","jobNumber":"jz1001","nickname":"立明"}})";
        f->server->script({{"path", "mem/getMember_app.do"}, {"body", profile}});
        QString saved;
        auto* screen = new MyOwnInfoViewController;
        screen->setInfoUpdated([&saved](const QString& nickname) { saved = nickname; });
        push(screen);
        QLineEdit* nick = nullptr;
        QTRY_VERIFY((nick = qobject_cast<QLineEdit*>(Tags::viewWithTag(screen, 102))));
        auto* name = qobject_cast<QLineEdit*>(Tags::viewWithTag(screen, 100));
        QCOMPARE(name->text(), QString("陈立明"));
        QVERIFY(name->isReadOnly());
        QCOMPARE(qobject_cast<QLineEdit*>(Tags::viewWithTag(screen, 101))->text(),
                 QString("jz1001"));
        QCOMPARE(f->server->requests("mem/getMember_app.do").size(), 2);

        nick->setText("小陈 +&");
        tapOn(screen->findChild<QWidget*>("updateButton"));
        QTRY_COMPARE(saved, QString("小陈 +&"));
        QCOMPARE(UserDefaults::standard().string("nickname"), QString("小陈 +&"));
        const QJsonObject edit = f->server->requests("mem/editMember_app.do").at(0).toObject();
        QCOMPARE(edit["fields"].toObject()["nickname"].toString(), QString("小陈 +&"));
        f->nav->popViewController(false);

        auto* cached = new MyOwnInfoViewController;
        push(cached);
        QTRY_VERIFY(Tags::viewWithTag(cached, 102));
        QCOMPARE(f->server->requests("mem/getMember_app.do").size(), 2);
        f->nav->popViewController(false);
        auto* fresh = new MyOwnInfoViewController;
        fresh->setIsPersonalInfoUpdated(true);
        push(fresh);
        QTRY_COMPARE(f->server->requests("mem/getMember_app.do").size(), 3);
    }
};

QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
