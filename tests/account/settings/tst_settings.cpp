/*
 * Drives the settings screen inside a fresh ScreenFixture for each test, on a stack whose root is
 * a plain base controller. Rows are reached by tag, kRowTag plus the row index. After taps, each
 * test checks one or more of the user defaults, the secure store, the documents folder, the
 * navigation depth or the fixture's event log. Pushed stands for the feedback screen, which
 * initTestCase registers by name next to the account screens.
 */
#include "account/settings/SettingViewController.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "platform/services/Paths.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Tags.h"
#include "support/AccountScreens.h"
#include "support/ScreenFixture.h"
#include "support/ScriptedSocialProvider.h"
#include "support/Tap.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QtTest>

namespace {
class Pushed : public QXBaseViewController {};

// Creates the parent folders and writes one byte, so every listed file exists and is non-empty
// before clearing.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    QPointer<SettingViewController> settings;

    // Row i carries the tag kRowTag plus i, looked up under the current settings screen.
    QWidget* row(int i) { return Tags::viewWithTag(settings, SettingViewController::kRowTag + i); }
    // The settings screen always sits second on the stack, so depth 2 means nothing has been
    // pushed over it.
    void open() {
        QVERIFY(f->showStack(new QXBaseViewController));
        settings = new SettingViewController;
        f->push(settings);
        QTRY_VERIFY(settings->appearance() == ViewController::Appearance::Appeared);
    }

private slots:
    void initTestCase() {
        defineAccountScreens();
        Screens::define("feedback", [](const QVariantMap&) { return new Pushed; });
    }
    void init() { f = std::make_unique<ScreenFixture>(); }
    void cleanup() { f.reset(); }

    // Row 1000 shows the stored size; the overlay marks its choice ("小" for anything else).
    void fontChoice_data() {
        // stored is what the font key holds before opening, shown the text of the size label, and
        // marked which of the radios at tags 100 to 102 is selected; 大 is 0, 中 is 1, and 小 or any
        // other value is 2.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("marked");
        QTest::newRow("absent") << QVariant() << "小" << 2;
        QTest::newRow("大") << QVariant("大") << "大" << 0;
        QTest::newRow("中") << QVariant("中") << "中" << 1;
        QTest::newRow("other") << QVariant("特大") << "特大" << 2;
    }
    void fontChoice() {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(int, marked);
        if (stored.isValid())
            UserDefaults::standard().set("font", stored);
        open();
        QCOMPARE(settings->fontLb()->text(), shown);
        // Opening writes the shown value back, so even an absent key reads 小 afterwards.
        QCOMPARE(UserDefaults::standard().string("font"), shown);
        tapOn(row(0));
        QTRY_VERIFY(settings->fontTable() && settings->fontTable()->isVisible());
        for (int k = 0; k < 3; ++k) {
            auto* radio = qobject_cast<Button*>(Tags::viewWithTag(settings->fontTable(), 100 + k));
            QVERIFY(radio);
            QCOMPARE(radio->isSelected(), k == marked);
        }
        // Choosing "大" writes it and closes the overlay.
        tapOn(settings->fontTable()->cellForRowAtIndexPath({0, 0}));
        QTRY_VERIFY(!settings->fontTable());
        QCOMPARE(UserDefaults::standard().string("font"), QString("大"));
        QCOMPARE(settings->fontLb()->text(), QString("大"));
        // A tap on the dimmed background closes without a change.
        tapOn(row(0));
        QTRY_VERIFY(settings->bgView());
        // The point 10,540 in the window must fall on the dimmed background outside the list.
        tapAt(f->window.get(), QPoint(10, 540));
        QTRY_VERIFY(!settings->bgView());
        QCOMPARE(UserDefaults::standard().string("font"), QString("大"));
    }

    // Only "news.db" of the documents folder stays; a news.db in a sub-folder goes with it.
    void clearingKeepsOnlyTheReadStateDatabase() {
        // Files at the top level, in nested folders and hidden ones are created, including a
        // second news.db in a sub-folder.
        const QString docs = Paths::documentsPath();
        for (const char* name : {"news.db", "Themessage.plist", "offlinepath", "badge/p.jpg",
                                 "sub/news.db", "sub/deep/x.png", ".hidden"})
            touch(docs + "/" + name);
        open();
        tapOn(row(1));
        QStringList left;
        // Hidden entries and folders are listed too, so any leftover file or empty folder would
        // make the list longer than one.
        QDirIterator it(docs, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            left << QDir(docs).relativeFilePath(it.next());
        QCOMPARE(left, QStringList{"news.db"});
        // The font key exists because opening the screen writes it, so clearing the documents
        // folder must leave it.
        QVERIFY(UserDefaults::standard().contains("font")); // the settings store is elsewhere
    }

    // Sign-out forgets the member (secrets included) and shows a guest's home screen.
    void signOut() {
        ScriptedSocialProvider* social = ScriptedSocialProvider::install();
        UserDefaults& d = UserDefaults::standard();
        for (const char* key : {"nickname", "id", "jobNumber", "phone", "gender", "figureURL",
                                "name", "TPuserID", "dayOrNight"})
            d.set(key, "v");
        // memberLevel starts at 2 and must read 0 after sign-out, not vanish like the keys listed
        // below.
        d.set("memberLevel", "2");
        QVERIFY(SecureStore().set("password", "123X"));
        QVERIFY(SecureStore().set("TPaccessToken", "token"));
        QVERIFY(SecureStore().set("handPwd", "0,1,2"));
        open();
        tapOn(settings->findChild<QWidget*>("logoutButton"));
        QTRY_COMPARE(StandIns::nameOf(f->window->visibleViewController()), Screens::Home);
        QCOMPARE(d.string("memberLevel"), QString("0"));
        for (const char* key :
             {"nickname", "id", "jobNumber", "phone", "gender", "figureURL", "name"})
            QVERIFY2(!d.contains(key), key);
        // TPuserID and handPwd survive sign-out, while password and TPaccessToken are removed.
        QCOMPARE(d.string("TPuserID"), QString("v"));
        QVERIFY(SecureStore().get("password").isNull());
        QVERIFY(SecureStore().get("TPaccessToken").isNull());
        QCOMPARE(SecureStore().get("handPwd"), QString("0,1,2"));
        // Sign-out must reach the scripted social provider with three cancellations.
        QCOMPARE(social->cancelled.size(), 3);
        ScriptedSocialProvider::uninstall();
    }

    // A second tap on sign-out while the guest's home screen comes up says it and shows it once.
    void signOutTappedTwice() {
        ScriptedSocialProvider::install();
        open();
        QVERIFY(f->settle());
        // watch records only what happens from here on, so just the two taps' effects are counted.
        const auto watch = f->watch();
        QWidget* logout = settings->findChild<QWidget*>("logoutButton");
        tapOn(logout);
        tapOn(logout);
        const QStringList happened = watch.happened();
        // Two events in all: one toast, then one presentation, so the second tap added neither.
        QCOMPARE(happened.size(), 2);
        QCOMPARE(happened.first(), "toast \"注销成功!\"");
        QVERIFY2(happened.last().startsWith("presented "), qPrintable(happened.last()));
        QCOMPARE(StandIns::nameOf(f->window->visibleViewController()), Screens::Home);
        ScriptedSocialProvider::uninstall();
    }

    // Feedback and the app recommendations open by name; the version row does nothing; help's begin
    // button returns.
    void rowsLead() {
        open();
        tapOn(row(3));
        QCOMPARE(f->nav->viewControllers().size(), 2);
        auto* version = settings->findChild<QLabel*>("versionLabel");
        QCOMPARE(version->text(), QStringLiteral("V 1.0")); // the configured version
        tapOn(version);
        QCOMPARE(f->nav->viewControllers().size(), 2);
        // Row 2 is feedback, built by the factory that returns a Pushed.
        tapOn(row(2));
        QTRY_COMPARE(f->nav->viewControllers().size(), 3);
        QVERIFY(dynamic_cast<Pushed*>(f->nav->topViewController()));
        f->nav->popViewController(false);
        tapOn(row(5)); // the app recommendations, opened by name
        QTRY_COMPARE(f->nav->viewControllers().size(), 3);
        QCOMPARE(StandIns::nameOf(f->nav->topViewController()), Screens::AppRecommend);
        f->nav->popViewController(false);
        QTRY_COMPARE(f->nav->viewControllers().size(), 2);
        tapOn(row(4));
        QTRY_COMPARE(f->nav->viewControllers().size(), 3);
        QWidget* help = f->nav->topViewController();
        QPushButton* guide = nullptr;
        QTRY_VERIFY((guide = help->findChild<QPushButton*>("guideView")));
        // The begin button pops help off, leaving depth 2.
        guide->click();
        QTRY_COMPARE(f->nav->viewControllers().size(), 2);
    }

    // A second tap while the screen a row opened slides in opens no second one.
    void doubleTapOpensOneScreen_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("feedback") << 2;
        QTest::newRow("help") << 4;
        QTest::newRow("app recommendations") << 5;
    }
    void doubleTapOpensOneScreen() {
        QFETCH(int, row);
        open();
        const auto watch = f->watch();
        // this-> is needed because the fetched int named row hides the member function.
        tapOn(this->row(row));
        tapOn(this->row(row));
        const QStringList happened = watch.happened();
        // A single pushed event means the second tap opened nothing more.
        QCOMPARE(happened.size(), 1);
        QVERIFY2(happened.first().startsWith("pushed "), qPrintable(happened.join('|')));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
