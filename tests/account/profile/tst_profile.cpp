/*
 * Drives the avatar screen and the own-profile screen through a ScreenFixture that holds the
 * window, the navigation stack, a scripted server and the toast log. The fixture is rebuilt for
 * every test in init and dropped in cleanup. Each test pushes a screen onto a stack whose root is
 * an Opener and waits for it to appear. It then taps named buttons or tagged fields and checks the
 * recorded requests, toasts, navigation depth, badge folder and user defaults. The picker is
 * scripted to return green, so a green preview or copy tells a picked picture from the blue one
 * each screen starts with.
 */
#include "account/profile/HeadImageSettingViewController.h"
#include "account/profile/MyOwnInfoViewController.h"
#include "core/store/SettingsKeys.h"
#include "platform/services/Config.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlbumViewController.h"
#include "platform/views/AlertView.h"
#include "platform/views/ImagePicker.h"
#include "platform/views/Tags.h"
#include "support/AccountScreens.h"
#include "support/DrawnInk.h"
#include "support/Phone.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/WindowShot.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <algorithm>

namespace {
// Serves as the avatar screen's delegate and as the root of the stack; each image passed to
// changeHeadImage is appended to told, so a test counts deliveries by its size.
class Opener : public QXBaseViewController, public HeadImageDelegate {
public:
    QList<QImage> told;
    void changeHeadImage(const QImage& image) override { told << image; }
};

// A 40 by 30 picture of one colour, so the single pixel at 0,0 tells which picture a preview or
// saved copy came from.
QImage picture(QColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    return image;
}
} // namespace

class TestProfile : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // A QPointer, so it reads as null rather than dangling once the Opener is destroyed.
    QPointer<Opener> opener;

    QStringList toasts() const { return f->toasts(); }
    // Waits until the pushed screen reports Appeared, so the taps that follow reach a screen whose
    // views are built and shown.
    void push(ViewController* vc) {
        f->push(vc);
        QTRY_VERIFY(vc->appearance() == ViewController::Appearance::Appeared);
    }
    // Names of plain files directly inside the documents badge folder, in QDir's default order;
    // empty when the folder does not exist.
    QStringList badge() { return QDir(Paths::documentsFile("badge")).entryList(QDir::Files); }

private slots:
    void initTestCase() { defineAccountScreens(); }
    // Each test gets a new fixture with an Opener as root, a member signed in with id 1 (checked
    // later in the upload fields) and a picker that answers every request with a green picture.
    void init() {
        f = std::make_unique<ScreenFixture>();
        opener = new Opener;
        QVERIFY(f->showStack(opener));
        ScreenFixture::signIn({.id = "1"});
        ImagePicker::setScript(
            [](ImagePicker::SourceType, ImagePicker::Done done) { done(picture(Qt::green)); });
    }
    void cleanup() {
        // The picker script is cleared before the fixture goes, so no test inherits the green
        // answer; cameraUnavailable and albumStaysInTheWindow clear it themselves to reach the
        // unscripted paths.
        ImagePicker::setScript({});
        f.reset();
    }

    // A picked picture uploads as "img.jpg" (PNG bytes), is kept as the only copy in "badge",
    // reaches the delegate and the screen closes.
    void uploadPickedPicture() {
        // An empty old.png is placed in the badge folder first, so a single file left afterwards
        // shows the earlier copy was replaced rather than kept beside the new one.
        QDir().mkpath(Paths::documentsFile("badge"));
        QFile old(Paths::documentsFile("badge/old.png"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        auto* head = new HeadImageSettingViewController;
        head->setHeadImage(picture(Qt::blue));
        head->setDelegate(opener);
        push(head);
        tapOn(head->findChild<QWidget*>("albumButton"));
        // Green at 0,0 means the scripted picker's picture replaced the blue one in the preview.
        QTRY_COMPARE(head->previewImage().pixelColor(0, 0), QColor(Qt::green));
        tapOn(head->findChild<QWidget*>("finishButton"));
        QTRY_COMPARE(opener->told.size(), 1);
        // Depth 1 means only the Opener is left, so the avatar screen has been popped.
        QTRY_COMPARE(f->nav->viewControllers().size(), 1);
        const QJsonArray sent = f->server->requests("mem/getSave_app.do");
        QCOMPARE(sent.size(), 1);
        const QJsonObject request = sent.at(0).toObject();
        QCOMPARE(request["fields"].toObject()["id"].toString(), QString("1"));
        // The first uploaded part must carry the form name file and the file name img.jpg.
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
        // Each row gives the server script for the upload, the toast expected, whether the screen
        // pops, and the exact list of files expected in the badge folder afterwards.
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("copies");
        const QString path = "mem/getSave_app.do";
        QTest::newRow("refused") << QJsonObject{{"path", path},
                                                {"body", R"({"status":"1","msg":"不行"})"}}
                                 << "不行" << false << QStringList{"old.png"};
        // A 500 reply with an HTML body must give a fixed upload-failure toast rather than any
        // text taken from the reply, and the screen stays.
        QTest::newRow("error page")
            << QJsonObject{{"path", path}, {"http_status", 500}, {"body", "<html>oops</html>"}}
            << "头像上传失败" << false << QStringList{"old.png"};
        // An accepted reply with no data still closes the screen and delivers the image, yet
        // old.png stays since no copy name is given.
        QTest::newRow("no data") << QJsonObject{{"path", path},
                                                {"body", R"({"status":0,"msg":"好"})"}}
                                 << "好" << true << QStringList{"old.png"};
        // The screen closes, but no copy named after this data path is written; old.png stays.
        QTest::newRow("unsafe name")
            << QJsonObject{{"path", path},
                           {"body", R"({"status":0,"msg":"好","data":"/a/x-news.db"})"}}
            << "好" << true << QStringList{"old.png"};
        // The data path /u/1-p.jpg must leave a single copy named p.jpg in place of old.png.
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
        // No source button is tapped here, so the upload carries the blue starting picture.
        tapOn(head->findChild<QWidget*>("finishButton"));
        QTRY_VERIFY2(toasts().contains(toast), qPrintable(toasts().join("|")));
        // A closing screen leaves depth 1; one that stays must still be at depth 2 right after its
        // toast.
        if (closes)
            QTRY_COMPARE(f->nav->viewControllers().size(), 1);
        else
            QCOMPARE(f->nav->viewControllers().size(), 2);
        // The delegate hears of the image only in the rows where the screen closes.
        QCOMPARE(opener->told.size(), closes ? 1 : 0);
        QCOMPARE(badge(), copies);
        // For the jpg row the copy must also be read as JPEG by QImageReader, not merely carry the
        // suffix.
        if (copies == QStringList{"p.jpg"})
            QCOMPARE(QImageReader(Paths::documentsFile("badge/p.jpg")).format(),
                     QByteArray("jpeg"));
    }

    // No camera here: the alert flashes and nothing is picked.
    void cameraUnavailable() {
        // With no script the picker takes its unscripted path, which here finds no camera.
        ImagePicker::setScript({});
        auto* head = new HeadImageSettingViewController;
        head->setHeadImage(picture(Qt::blue));
        push(head);
        tapOn(head->findChild<QWidget*>("cameraButton"));
        AlertView* alert = nullptr;
        // The alert is searched for under the fixture window and waited for, since it may appear
        // only after the tap is handled.
        QTRY_VERIFY((alert = f->window->findChild<AlertView*>()));
        QCOMPARE(alert->message(), QString("相机不可用!"));
        // The preview keeps the starting blue, so nothing was picked.
        QCOMPARE(head->previewImage().pixelColor(0, 0), QColor(Qt::blue));
    }

    // The real album from the avatar screen: a missing name typed with Return is a toast of the
    // window, no second window opens, and then "取消" and the back button still work.
    void albumStaysInTheWindow() {
        ImagePicker::setScript({});
        auto* head = new HeadImageSettingViewController;
        head->setHeadImage(picture(Qt::blue));
        push(head);
        tapOn(head->findChild<QWidget*>("albumButton"));
        AlbumViewController* album = nullptr;
        // settled is also awaited, so the typing below reaches an album that has finished
        // arriving.
        QTRY_VERIFY((album = f->window->findChild<AlbumViewController*>()) && f->settled(album));
        auto* name = album->findChild<QLineEdit*>("albumName");
        tapOn(name);
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(name, "nothere.png");
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(toasts().contains("找不到“nothere.png”"));
        // Every visible top-level widget is collected; the fixture window must be the only one, so
        // neither the album nor the not-found message opened a window of its own.
        QWidgetList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown << w;
        QCOMPARE(shown, QWidgetList{f->window.get()});
        tapOn(album->findChild<QWidget*>("albumCancel"));
        QTRY_VERIFY(!f->window->findChild<AlbumViewController*>());
        QTRY_VERIFY(f->settled(head));
        QCOMPARE(head->previewImage().pixelColor(0, 0), QColor(Qt::blue));
        tapOn(head->leftBtn());
        QTRY_COMPARE(f->nav->viewControllers().size(), 1);
    }

    // The profile from the server, the nickname saved there; the second opening within the hour
    // is served from the cache, which a refused reply never writes.
    void ownProfile() {
        // times 1 limits this refusal to the first profile request; later requests get the script
        // set below.
        f->server->script({{"path", "mem/getMember_app.do"},
                           {"times", 1},
                           {"body", R"({"status":"1","msg":"查询失败"})"}});
        auto* refused = new MyOwnInfoViewController;
        push(refused);
        QTRY_VERIFY(toasts().contains("查询失败"));
        // A refused profile builds no line edits at all.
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
        // Tag 102 is the nickname field, and its appearance marks the reply as applied; tags 100
        // and 101 hold the read-only name and the job number.
        QTRY_VERIFY((nick = qobject_cast<QLineEdit*>(Tags::viewWithTag(screen, 102))));
        auto* name = qobject_cast<QLineEdit*>(Tags::viewWithTag(screen, 100));
        QCOMPARE(name->text(), QString("陈立明"));
        QVERIFY(name->isReadOnly());
        QCOMPARE(qobject_cast<QLineEdit*>(Tags::viewWithTag(screen, 101))->text(),
                 QString("jz1001"));
        // Two requests so far: the refused one and this accepted one.
        QCOMPARE(f->server->requests("mem/getMember_app.do").size(), 2);

        f->nav->popViewController(false);
        auto* cached = new MyOwnInfoViewController;
        cached->setInfoUpdated([&saved](const QString& nickname) { saved = nickname; });
        push(cached);
        QTRY_VERIFY((nick = qobject_cast<QLineEdit*>(Tags::viewWithTag(cached, 102))));
        // Still two, so this opening was served from what the accepted reply cached.
        QCOMPARE(f->server->requests("mem/getMember_app.do").size(), 2);

        // Spaces, a plus and an ampersand check that the nickname reaches the form field, the
        // defaults and the callback unchanged.
        nick->setText("小陈 +&");
        tapOn(cached->findChild<QWidget*>("updateButton"));
        QTRY_COMPARE(saved, QString("小陈 +&"));
        QCOMPARE(UserDefaults::standard().string("nickname"), QString("小陈 +&"));
        const QJsonObject edit = f->server->requests("mem/editMember_app.do").at(0).toObject();
        QCOMPARE(edit["fields"].toObject()["nickname"].toString(), QString("小陈 +&"));
        f->nav->popViewController(false);

        // A saved change leaves no cached profile behind: every later opening asks the server.
        for (bool updated : {false, true}) {
            auto* fresh = new MyOwnInfoViewController;
            fresh->setIsPersonalInfoUpdated(updated);
            push(fresh);
            // Each opening adds one request, giving 3 and then 4, whether or not the
            // personal-info-updated flag is set.
            QTRY_COMPARE(f->server->requests("mem/getMember_app.do").size(), updated ? 4 : 3);
            QTRY_VERIFY(Tags::viewWithTag(fresh, 102));
            f->nav->popViewController(false);
        }
    }

    // An accepted reply without the member record shows no fields to change and is not kept:
    // the next opening asks the server again.
    void profileWithoutRecord_data() {
        // Each body has status 0 but data that is missing, null, a list, a string, or an object
        // without the name.
        QTest::addColumn<QString>("body");
        QTest::newRow("no data") << R"({"status":0})";
        QTest::newRow("data null") << R"({"status":0,"data":null})";
        QTest::newRow("data a list") << R"({"status":0,"data":[{"name":"陈立明"}]})";
        QTest::newRow("data a text") << R"({"status":0,"data":"陈立明"})";
        QTest::newRow("record without the name") << R"({"status":0,"data":{"nickname":"立明"}})";
    }
    void profileWithoutRecord() {
        QFETCH(QString, body);
        f->server->script("mem/getMember_app.do", {{"body", body}});
        auto* screen = new MyOwnInfoViewController;
        push(screen);
        QTRY_VERIFY(toasts().contains("请求失败!"));
        // settle lets late work finish before the fields' absence is checked, so a field built
        // after the toast would still be caught.
        QVERIFY(f->settle());
        QVERIFY(!screen->findChild<QLineEdit*>());
        QVERIFY(!screen->findChild<QWidget*>("updateButton"));
        f->nav->popViewController(false);
        auto* again = new MyOwnInfoViewController;
        push(again);
        QTRY_VERIFY(Tags::viewWithTag(again, MyOwnInfoViewController::kNicknameTag));
        // Two requests in all show the first reply was not kept as a cache.
        QCOMPARE(f->seen("mem/getMember_app.do"), 2);
    }

    // Change to A, open again (as the personal centre does after a change) and change to B:
    // an opening as from a new personal centre shows B and sends B, never A.
    void savedNicknameIsNeverStale() {
        // qWaitFor is used instead of QTRY_VERIFY because those macros return with no value on
        // failure, which a lambda returning a pair cannot do; a null field is returned instead for
        // the caller to verify.
        const auto open = [this](bool updated) {
            auto* screen = new MyOwnInfoViewController;
            screen->setIsPersonalInfoUpdated(updated);
            push(screen);
            QLineEdit* nick = nullptr;
            const bool built = QTest::qWaitFor(
                [&] { return (nick = qobject_cast<QLineEdit*>(Tags::viewWithTag(screen, 102))); },
                10000);
            return std::make_pair(screen, built ? nick : nullptr);
        };
        const auto save = [this](MyOwnInfoViewController* screen, QLineEdit* nick,
                                 const QString& nickname) {
            // The edit count before the tap, so exactly one new edit request can be asserted.
            const int sent = f->server->requests("mem/editMember_app.do").size();
            nick->setText(nickname);
            tapOn(screen->findChild<QWidget*>("updateButton"));
            QVERIFY(QTest::qWaitFor(
                [&] { return UserDefaults::standard().string("nickname") == nickname; }, 10000));
            QCOMPARE(f->server->requests("mem/editMember_app.do").size(), sent + 1);
        };
        auto [first, firstNick] = open(false);
        QVERIFY(firstNick);
        QCOMPARE(firstNick->text(), QString("立明"));
        save(first, firstNick, "甲");
        f->nav->popViewController(false);
        // Opened with the updated flag, as after a change, it must show A.
        auto [second, secondNick] = open(true);
        QVERIFY(secondNick);
        QCOMPARE(secondNick->text(), QString("甲"));
        save(second, secondNick, "乙");
        f->nav->popViewController(false);

        // Without the flag it must still show B, not an older cached A.
        auto [third, thirdNick] = open(false);
        QVERIFY(thirdNick);
        QCOMPARE(thirdNick->text(), QString("乙"));
        tapOn(third->findChild<QWidget*>("updateButton"));
        // Three edits in all: A, B and this one, whose nickname field must be B.
        QTRY_COMPARE(f->server->requests("mem/editMember_app.do").size(), 3);
        QCOMPARE(f->fields("mem/editMember_app.do")["nickname"].toString(), QString("乙"));
    }

    // A second tap while the change is on its way sends it no second time.
    void doubleTapSendsOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("button");
        QTest::newRow("nickname") << "mem/editMember_app.do"
                                  << "updateButton";
        QTest::newRow("avatar") << "mem/getSave_app.do"
                                << "finishButton";
    }
    void doubleTapSendsOnce() {
        QFETCH(QString, action);
        QFETCH(QString, button);
        // The 300 ms delay keeps the first request pending while the second tap arrives.
        f->server->script(action, {{"body", R"({"status":0,"msg":"好"})"}, {"delay_ms", 300}});
        QXBaseViewController* screen = nullptr;
        if (button == "updateButton") {
            screen = new MyOwnInfoViewController;
        } else {
            auto* head = new HeadImageSettingViewController;
            head->setHeadImage(picture(Qt::blue));
            head->setDelegate(opener);
            screen = head;
        }
        push(screen);
        QWidget* tapped = nullptr;
        // The button is awaited and must be visible before tapping, since a tap on a hidden button
        // would prove nothing.
        QTRY_VERIFY((tapped = screen->findChild<QWidget*>(button)) && tapped->isVisible());
        tapOn(tapped);
        tapOn(tapped);
        QTRY_VERIFY(toasts().contains("好"));
        // settle gives a second request time to be sent before the count is taken.
        QVERIFY(f->settle());
        QCOMPARE(f->seen(action), 1);
    }

    // "从本地选择" and "拍照" are drawn in the titles' red, as the screen asks: the full red by
    // day, the dark red at night (the full red vanishes on the night grey); red ink and no other
    // dark ink where they stand.
    void sourceTitlesDrawnRed_data() { Phone::addWidthsByDayAndNight(); }
    void sourceTitlesDrawnRed() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        // Phone::use comes first, so the new stack is built at the chosen width and in the chosen
        // day or night mode.
        opener = new Opener;
        QVERIFY(f->showStack(opener)); // a window of that width
        auto* head = new HeadImageSettingViewController;
        head->setHeadImage(picture(Qt::blue));
        push(head);
        f->shoot(night ? "avatar-night" : "avatar-day");
        const QImage shot = windowShot(head);
        for (const char* name : {"albumButton", "cameraButton"}) {
            QLabel* title = nullptr;
            // The last label with text under each button is taken as its title.
            for (QLabel* label : head->findChild<QWidget*>(name)->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    title = label;
            QVERIFY2(title, name);
            const QColor ink = QXBaseViewController::titleRed();
            int red = 0, dark = 0;
            const QRect frame = frameInWindow(title);
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                for (int x = frame.left(); x <= frame.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // A pixel counts as red when its red channel is within 50 of the title red and
                    // its green and blue are below 60; otherwise it counts as dark when no channel
                    // reaches 80. For an ink red of 220, a pixel 200,30,30 is red and 40,40,40 is
                    // dark.
                    if (qAbs(c.red() - ink.red()) < 50 && c.green() < 60 && c.blue() < 60)
                        ++red;
                    else if (std::max({c.red(), c.green(), c.blue()}) < 80)
                        ++dark;
                }
            // The title's frame must hold more than 30 red pixels and no dark one.
            QVERIFY2(
                red > 30 && dark == 0,
                qPrintable(
                    QString("%1: %2 red, %3 dark pixels").arg(title->text()).arg(red).arg(dark)));
        }
    }

    // Every row's label and value stands out from the background, by day and by night, at both
    // widths.
    void profileRowsReadable_data() { Phone::addWidthsByDayAndNight(); }
    void profileRowsReadable() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        opener = new Opener;
        QVERIFY(f->showStack(opener)); // a window of that width
        auto* screen = new MyOwnInfoViewController;
        push(screen);
        QTRY_VERIFY(Tags::viewWithTag(screen, 102));
        // Waits up to 30 seconds for every toast to go before any ink is traced.
        QTRY_VERIFY_WITH_TIMEOUT(toasts().isEmpty(), 30000);
        QList<QWidget*> drawn;
        // Only direct children of the background whose text ends in a full-width colon count as
        // row labels; exactly three are expected.
        for (QLabel* label : screen->bgImage()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->text().endsWith("："))
                drawn << label;
        QCOMPARE(drawn.size(), 3);
        // The three fields are added after the labels, so each label and value is traced.
        for (int tag : {100, 101, 102})
            drawn << Tags::viewWithTag(screen, tag);
        for (QWidget* view : drawn) {
            const DrawnInk::Trace ink = DrawnInk::of(view);
            const QString what = view->property("text").toString();
            // Each view needs more than 20 ink pixels and a contrast of at least 3 against its
            // background.
            QVERIFY2(ink.pixels > 20, qPrintable(what));
            QVERIFY2(ink.contrast >= 3, qPrintable(QString("%1: %2").arg(what).arg(ink.contrast)));
        }
    }
};

QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
