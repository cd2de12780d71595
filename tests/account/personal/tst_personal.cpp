/*
 * Checks the personal centre screen. The stored member level chooses its menu rows, each row
 * pushes its own screen, a stored flag puts a dot on the messages row, the display mode sets the
 * header height, and the header's names and avatar come from the member profile request or, for
 * guests, from stored platform values. Each test signs in, sets UserDefaults or Config values and
 * only then opens a new centre over a base screen, because those values are read when the screen
 * is built. Destination screens are registered by name in initTestCase, so a tap is judged by the
 * name and arguments the pushed screen received.
 */
#include "account/personal/PersonalViewController.h"
#include "account/personal/RightCell.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "platform/services/Config.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/BadgeView.h"
#include "platform/views/Tags.h"
#include "support/AccountScreens.h"
#include "support/DrawnInk.h"
#include "support/Markup.h"
#include "support/OneLine.h"
#include "support/Phone.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QtTest>
#include <memory>

namespace {
using StandIns::kHeadImage;
using StandIns::kOwnProfile;
// The full member menu. Guests get it from index 2 on, four rows, so their messages row is 1 where
// a member's is 3.
const QStringList kMemberTitles{"个人信息", "密码修改", "收藏夹", "我的消息", "设置", "离线新闻"};
} // namespace

class TestPersonal : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    // A QPointer reads as null if the centre is destroyed, such as after the back button pops it.
    QPointer<PersonalViewController> personal;

    // Signs in without a level and then stores the level directly, so a test can store any
    // QVariant, including an absent or non-numeric one.
    static void signInAs(const QString& jobNumber, const QString& id, const QVariant& level) {
        ScreenFixture::signIn({.jobNumber = jobNumber, .id = id});
        UserDefaults::standard().set(Keys::MemberLevel, level);
    }

    // A new window each time: the display mode and the stored member decide what it builds.
    void open() {
        QVERIFY(f->showStack(new QXBaseViewController));
        personal = f->open<PersonalViewController>(Screens::Personal);
        QVERIFY(personal);
        QTRY_VERIFY(personal->table());
    }

    // qobject_cast returns null if the row's cell is not a RightCell.
    RightCell* cell(int row) {
        return qobject_cast<RightCell*>(personal->table()->cellForRowAtIndexPath({0, row}));
    }

    // Clicks the centre of the given row of section 0.
    void tapRow(int row) {
        TableView* t = personal->table();
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rectForRowAtIndexPath({0, row}).center());
    }

private slots:
    void initTestCase() {
        defineAccountScreens();
        // The screens the rows open, here only by name and what they were opened with.
        StandIns::define(
            {Screens::SetPassword, Screens::Favorites, Screens::MessageCenter, Screens::Settings});
        StandIns::defineEntries();
    }
    // A fresh fixture per test, destroyed again in cleanup.
    void init() { f = std::make_unique<ScreenFixture>(); }
    void cleanup() { f.reset(); }

    // The member level decides the menu; each title keeps its action.
    void menuFollowsMemberLevel_data() {
        QTest::addColumn<QVariant>("level");
        QTest::addColumn<QStringList>("titles");
        const QStringList guest = kMemberTitles.mid(2);
        // An absent, zero or non-numeric level gives the guest menu. A level that begins with a
        // non-zero number, such as "1级", gives the member menu.
        QTest::newRow("absent") << QVariant() << guest;
        QTest::newRow("zero") << QVariant("0") << guest;
        QTest::newRow("not a number") << QVariant("abc") << guest;
        QTest::newRow("member") << QVariant("2") << kMemberTitles;
        QTest::newRow("leading number") << QVariant("1级") << kMemberTitles;
    }
    void menuFollowsMemberLevel() {
        QFETCH(QVariant, level);
        QFETCH(QStringList, titles);
        signInAs("wb2710000001", "5", level);
        open();
        QCOMPARE(personal->table()->numberOfRowsInSection(0), titles.size());
        for (int row = 0; row < titles.size(); ++row) {
            QCOMPARE(cell(row)->infoLabel()->text(), titles.at(row));
            // Every menu row is 44 high.
            QCOMPARE(cell(row)->height(), 44);
        }
        // The table carries tag 66.
        QCOMPARE(Tags::tag(personal->table()), 66);
    }

    // A tap pushes the screen named for the row's action; the icon shows its selected form.
    void rowsOpenTheirScreens_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("screen");
        // Row numbers depend on the level: the member menu adds two rows ahead of favourites.
        QTest::newRow("member profile") << "2" << 0 << kOwnProfile;
        QTest::newRow("member password") << "2" << 1 << Screens::SetPassword;
        QTest::newRow("member messages") << "2" << 3 << Screens::MessageCenter;
        QTest::newRow("member settings") << "2" << 4 << Screens::Settings;
        QTest::newRow("guest favourites") << "0" << 0 << Screens::Favorites;
        QTest::newRow("guest messages") << "0" << 1 << Screens::MessageCenter;
    }
    void rowsOpenTheirScreens() {
        QFETCH(QString, level);
        QFETCH(int, row);
        QFETCH(QString, screen);
        signInAs("jz1001", "1", level);
        open();
        tapRow(row);
        // Waits until a named screen is on top and then compares the name it was opened with.
        QTRY_VERIFY(dynamic_cast<NamedScreen*>(f->nav->topViewController()));
        QCOMPARE(dynamic_cast<NamedScreen*>(f->nav->topViewController())->name, screen);
    }

    // A second tap while the screen a row opened slides in opens no second one.
    void doubleTapOpensOneScreen_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("profile") << 0;
        QTest::newRow("messages") << 3;
        QTest::newRow("settings") << 4;
    }
    void doubleTapOpensOneScreen() {
        QFETCH(int, row);
        signInAs("jz1001", "1", "2");
        open();
        // The centre's own slide is settled first so the watch records only what the taps cause.
        QVERIFY(f->settle());
        const auto watch = f->watch();
        const QRect frame = personal->table()->rectForRowAtIndexPath({0, row});
        // The row centre is mapped into window coordinates so both taps go through the window as a
        // user's would.
        const QPoint at = personal->table()->mapTo(f->window.get(), frame.center());
        tapAt(f->window.get(), at);
        tapAt(f->window.get(), at);
        const QStringList happened = watch.happened();
        // Two taps must produce exactly one event, and it must be a push. The joined list is
        // printed if it is not.
        QCOMPARE(happened.size(), 1);
        QVERIFY2(happened.first().startsWith("pushed "), qPrintable(happened.join('|')));
    }

    // The messages row carries the dot whenever the flag exists, whatever its value.
    void messagesRowBadge_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("row");
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("dot");
        QTest::newRow("member, flag 1") << "2" << 3 << QVariant("1") << true;
        // A flag of "0" still shows the dot, so the key's presence decides, not its value.
        QTest::newRow("member, flag 0") << "2" << 3 << QVariant("0") << true;
        QTest::newRow("member, no flag") << "2" << 3 << QVariant() << false;
        QTest::newRow("guest, flag 1") << "0" << 1 << QVariant("1") << true;
    }
    void messagesRowBadge() {
        QFETCH(QString, level);
        QFETCH(int, row);
        QFETCH(QVariant, flag);
        QFETCH(bool, dot);
        signInAs("jz1001", "1", level);
        UserDefaults::standard().set(Keys::HaveNewMessage, flag);
        open();
        BadgeView* badge = BadgeView::badgeOf(cell(row)->signImageView());
        QCOMPARE(badge != nullptr, dot);
        if (badge)
            QCOMPARE(badge->animation(), BadgeView::Animation::Breathe);
        // No other row carries a dot.
        for (int other = 0; other < personal->table()->numberOfRowsInSection(0); ++other)
            if (other != row)
                QVERIFY(!BadgeView::badgeOf(cell(other)->signImageView()));
    }

    // Back from the message centre, which removed the flag: the dot is gone.
    void returningReloadsTheBadge() {
        signInAs("jz1001", "1", "2");
        UserDefaults::standard().set(Keys::HaveNewMessage, "1");
        open();
        QVERIFY(BadgeView::badgeOf(cell(3)->signImageView()));
        tapRow(3);
        QTRY_VERIFY(dynamic_cast<NamedScreen*>(f->nav->topViewController()));
        // The flag is removed while the pushed screen is on top, and the pop then returns to the
        // centre.
        UserDefaults::standard().remove(Keys::HaveNewMessage);
        f->nav->popViewController(false);
        QTRY_COMPARE(f->nav->topViewController(), personal.data());
        // The dot goes away only if the centre rebuilds the badge on return.
        QTRY_VERIFY(!BadgeView::badgeOf(cell(3)->signImageView()));
    }

    void headerHeightFollowsDisplayMode_data() {
        QTest::addColumn<QSize>("mode");
        QTest::addColumn<int>("height");
        // Only 640x1136 gives a 230 header, and the other modes give 190. The avatar width is
        // height minus 130, so 100 or 60.
        QTest::newRow("640x1136") << QSize(640, 1136) << 230;
        QTest::newRow("640x960") << QSize(640, 960) << 190;
        QTest::newRow("750x1334") << QSize(750, 1334) << 190;
    }
    void headerHeightFollowsDisplayMode() {
        QFETCH(QSize, mode);
        QFETCH(int, height);
        // The display mode is set before opening because the header is laid out when the screen is
        // built.
        Config::instance().set("device/displayModeWidth", mode.width());
        Config::instance().set("device/displayModeHeight", mode.height());
        signInAs("jz1001", "1", "2");
        open();
        // The table starts directly below the header, so its y is the header height.
        QCOMPARE(personal->table()->y(), height);
        QCOMPARE(personal->headImageView()->width(), height - 130);
    }

    // A member's header from the profile; the avatar copy lands in "badge" once that folder
    // exists, and then serves the next opening without a fetch.
    void memberHeaderAndAvatarCopy() {
        signInAs("jz1001", "1", "2");
        // The avatar copy lands only in an existing badge folder, so the folder is made first.
        QVERIFY(QDir().mkpath(Paths::documentsFile("badge")));
        open();
        QTRY_COMPARE(personal->engNameLb()->text(), QString("立明"));
        QCOMPARE(personal->chiNameLb()->text(), QString("陈立明"));
        QCOMPARE(UserDefaults::standard().string(Keys::Name), QString("陈立明"));
        // The profile request carries the signed-in member's id.
        const QJsonObject sent = f->server->requests("mem/getMember_app.do").at(0).toObject();
        QCOMPARE(sent.value("fields").toObject().value("id").toString(), QString("1"));
        // The copy is named after the job number.
        const QString copy = Paths::documentsFile("badge/jz1001.png");
        QTRY_VERIFY(!QImage(copy).isNull());
        QTRY_VERIFY(!personal->headImageView()->pixmap().isNull());

        // Clears the server's state before the second opening, so the requests checked below
        // belong to that opening alone.
        f->server->reset();
        open();
        QTRY_COMPARE(personal->engNameLb()->text(), QString("立明"));
        QVERIFY(!personal->headImageView()->pixmap().isNull());
        // No request names head-jz1001, so the second opening took its avatar from the saved copy.
        for (const QJsonValue& r : f->server->requests())
            QVERIFY(!r.toObject().value("path").toString().contains("head-jz1001"));
    }

    // A refused, broken or empty profile reply: the message; the stored name and nickname stay,
    // and the header stays empty.
    void profileFailures_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << Replies::refused("用户不存在") << "用户不存在";
        QTest::newRow("error page") << Replies::errorPage() << "请求失败!";
        QTest::newRow("not json") << QJsonObject{{"body", "nonsense"}} << "请求失败!";
        QTest::newRow("dropped") << Replies::dropped() << "请求失败!";
        // Wraps an accepted reply around an optional data fragment. An empty fragment leaves out
        // data.
        const auto accepted = [](const QString& data) {
            return QJsonObject{{"body", R"({"status":0,"msg":"加载成功")" + data + "}"}};
        };
        QTest::newRow("accepted, no data") << accepted("") << "请求失败!";
        QTest::newRow("accepted, data a list") << accepted(R"(,"data":[1,2])") << "请求失败!";
        QTest::newRow("accepted, data a text") << accepted(R"(,"data":"x")") << "请求失败!";
        // An empty record fails, as does a name that is not a string.
        QTest::newRow("accepted, empty record") << accepted(R"(,"data":{})") << "请求失败!";
        QTest::newRow("accepted, name of the wrong type")
            << accepted(R"(,"data":{"name":[],"nickname":"x"})") << "请求失败!";
    }
    void profileFailures() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        script.insert("path", "mem/getMember_app.do");
        f->server->script(script);
        signInAs("jz1001", "1", "2");
        // The stored name and nickname are preset so the test can show that a failed reply does
        // not overwrite them.
        UserDefaults::standard().set(Keys::Name, "陈立明");
        UserDefaults::standard().set(Keys::Nickname, "立明");
        open();
        if (!toast.isEmpty())
            QTRY_VERIFY(f->toasts().contains(toast));
        // Waiting for the request itself keeps settle from passing before the reply has been
        // handled.
        QTRY_VERIFY(!f->server->requests("mem/getMember_app.do").isEmpty());
        QVERIFY(f->settle());
        QCOMPARE(UserDefaults::standard().string(Keys::Name), QString("陈立明"));
        QCOMPARE(UserDefaults::standard().string(Keys::Nickname), QString("立明"));
        QVERIFY(personal->engNameLb()->text().isEmpty());
        QVERIFY(personal->chiNameLb()->text().isEmpty());
        QVERIFY(personal->headImageView()->pixmap().isNull());
        // The member menu still has all six rows despite the failed profile.
        QCOMPARE(personal->table()->numberOfRowsInSection(0), 6);
    }

    // A guest: the platform's picture and nickname, no profile request, an avatar without taps.
    void guestHeader() {
        signInAs("wb2710000001", "5", "0");
        // A guest's nickname and picture address come from these stored values, not from a profile
        // request.
        UserDefaults::standard().set(Keys::Nickname, "岚峰车迷");
        UserDefaults::standard().set(Keys::FigureURL,
                                     f->server->base() + "/upload/avatar/member1.png");
        open();
        QCOMPARE(personal->engNameLb()->text(), QString("岚峰车迷"));
        QVERIFY(personal->chiNameLb()->text().isEmpty());
        QTRY_VERIFY(!personal->headImageView()->pixmap().isNull());
        // The background image is also set for a guest.
        QVERIFY(!personal->bgIv()->pixmap().isNull());
        QVERIFY(f->server->requests("mem/getMember_app.do").isEmpty());
        const ScreenFixture::Watch watch = f->watch();
        // Clicking a guest's avatar records no navigation and leaves the centre on top.
        QTest::mouseClick(personal->headImageView(), Qt::LeftButton);
        QCOMPARE(watch.happened(), QStringList());
        QCOMPARE(f->nav->topViewController(), personal.data());
    }

    // A member's avatar opens the avatar upload with the picture and this screen as delegate.
    void memberAvatarOpensUpload() {
        signInAs("jz1001", "1", "2");
        open();
        QTRY_VERIFY(!personal->headImageView()->pixmap().isNull());
        QTest::mouseClick(personal->headImageView(), Qt::LeftButton);
        QTRY_VERIFY(dynamic_cast<NamedScreen*>(f->nav->topViewController()));
        auto* upload = dynamic_cast<NamedScreen*>(f->nav->topViewController());
        QCOMPARE(upload->name, kHeadImage);
        // The upload screen's delegate is the centre itself, seen through its HeadImageDelegate
        // base.
        QCOMPARE(upload->delegate, static_cast<HeadImageDelegate*>(personal.data()));
        QVERIFY(!upload->picture.isNull());
    }

    // The header's nickname and full name as the user reads them: a text that looks like markup
    // as it stands, a name too long ending with "…" inside the screen.
    void headerNamesAsTheyStand_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << Markup::kText;
        // A fifteen-character name repeated twice, too long for one line of the header.
        QTest::newRow("long") << QString("岚峰汽车华东大区经销商服务中心").repeated(2);
    }
    void headerNamesAsTheyStand() {
        QFETCH(QString, text);
        // The server's member row with id 1 gets the text as both nickname and name.
        f->server->setColumn("member", "nickname", text, "id = 1");
        f->server->setColumn("member", "name", text, "id = 1");
        signInAs("jz1001", "1", "2");
        open();
        QTRY_VERIFY(!personal->chiNameLb()->text().isEmpty());
        for (QLabel* label : {personal->engNameLb(), personal->chiNameLb()}) {
            // Each label must hold the text exactly. Markup must show as plain text, and the long
            // name must fit on one line, where oneLineFault returns an empty string.
            QVERIFY(Markup::holds(label, text));
            if (text == Markup::kText)
                QVERIFY(Markup::showsAsItStands(label));
            else
                QVERIFY2(oneLineFault(label).isEmpty(), qPrintable(oneLineFault(label)));
        }
    }

    // The own profile gets a callback through which a changed nickname reaches the header.
    void nicknameChangeReachesHeader() {
        signInAs("jz1001", "1", "2");
        open();
        tapRow(0);
        QTRY_VERIFY(dynamic_cast<NamedScreen*>(f->nav->topViewController()));
        // The profile screen receives a callback when it is opened from row 0.
        const auto changed =
            dynamic_cast<NamedScreen*>(f->nav->topViewController())->nicknameChanged;
        QVERIFY(changed);
        // The callback is called directly, the way the profile screen would after a nickname
        // change.
        changed(QStringLiteral("新昵称"));
        QCOMPARE(personal->engNameLb()->text(), QStringLiteral("新昵称"));
        // The centre also marks its information as updated.
        QVERIFY(personal->isInfoUpdated());
    }

    // Every row's icon and title stand out from the row, by day and by night, at both widths.
    void menuReadable_data() { Phone::addWidthsByDayAndNight(); }
    void menuReadable() {
        QFETCH(int, width);
        QFETCH(bool, night);
        Phone::use(width, night);
        signInAs("jz1001", "1", "2");
        open();
        // Waits up to 30 s for toasts to clear so none covers the rows in the screenshot or the
        // ink measurement.
        QTRY_VERIFY_WITH_TIMEOUT(f->toasts().isEmpty(), 30000); // none over the rows
        // Saves a screenshot under a name that depends on the day or night mode.
        f->shoot(night ? "personal-night" : "personal-day");
        for (int row = 0; row < kMemberTitles.size(); ++row)
            for (QWidget* view : {static_cast<QWidget*>(cell(row)->signImageView()),
                                  static_cast<QWidget*>(cell(row)->infoLabel())}) {
                const DrawnInk::Trace ink = DrawnInk::of(view);
                // Each icon and title must draw more than 20 pixels at a contrast of at least 3.
                // The message names the row, the view and both numbers.
                QVERIFY2(ink.pixels > 20 && ink.contrast >= 3,
                         qPrintable(QString("row %1 %2: %3 pixels, %4")
                                        .arg(row)
                                        .arg(view->objectName())
                                        .arg(ink.pixels)
                                        .arg(ink.contrast)));
            }
    }

    void backButtonPops() {
        signInAs("jz1001", "1", "2");
        open();
        // The back button is found by its object name, backBtn.
        QTest::mouseClick(personal->findChild<QWidget*>("backBtn"), Qt::LeftButton);
        QTRY_VERIFY(f->nav->topViewController() != personal.data());
    }
};

// QTEST_MAIN creates the application object and runs every private slot in this class as a test.
QTEST_MAIN(TestPersonal)
#include "tst_personal.moc"
