#include "account/LoginViewController.h"
#include "account/settings/SettingViewController.h"
#include "app/AppScreens.h"
#include "core/ui/Screens.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/views/Tags.h"
#include "support/Keyring.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>
#include <memory>

// A sign-in and a sign-out each slide a new home stack over the screens the user was on; once it
// shows, those screens are gone, however many times the user goes round.
class TestAccountCycles : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    // Every screen alive, in the window or out of it.
    static QList<QPointer<ViewController>> liveScreens() {
        QList<QPointer<ViewController>> screens;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* vc = qobject_cast<ViewController*>(w))
                screens << vc;
        return screens;
    }

    template <typename T> T* shown() const {
        auto* screen = qobject_cast<T*>(f->window->visibleViewController());
        return screen && f->settled(screen) ? screen : nullptr;
    }

    // Opens name over the home screen shown and does what step says there; the home screen
    // that step brings is a new one, and every screen alive before it came has gone.
    template <typename T>
    void replaceHome(const QString& name, const std::function<void(T*)>& step) {
        QPointer<QXBaseSortViewController> home = shown<QXBaseSortViewController>();
        QVERIFY(home);
        QVERIFY(Screens::push(home, name));
        T* screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(screen = shown<T>(), 10000);
        const QList<QPointer<ViewController>> before = liveScreens();
        step(screen);
        QTRY_VERIFY_WITH_TIMEOUT(
            shown<QXBaseSortViewController>() && shown<QXBaseSortViewController>() != home, 10000);
        QVERIFY(f->settle());
        for (const QPointer<ViewController>& s : before)
            QVERIFY2(s.isNull(), s ? s->metaObject()->className() : "");
    }

    void signIn() {
        replaceHome<LoginViewController>(Screens::SignIn, [](LoginViewController* login) {
            qobject_cast<QLineEdit*>(
                Tags::viewWithTag(login, LoginViewController::kAccountFieldTag))
                ->setText("jz1001");
            qobject_cast<QLineEdit*>(Tags::viewWithTag(login, LoginViewController::kIdCardFieldTag))
                ->setText("123X");
            tapOn(login->findChild<QWidget*>("loginButton"));
        });
    }

    void signOut() {
        replaceHome<SettingViewController>(Screens::Settings, [](SettingViewController* settings) {
            tapOn(settings->findChild<QWidget*>("logoutButton"));
        });
    }

private slots:
    void initTestCase() { AppScreens::defineAll(); }
    void init() {
        cleanKeyring();
        f = std::make_unique<ScreenFixture>();
    }
    void cleanup() {
        f.reset();
        cleanKeyring();
    }

    void replacedScreensGo() {
        QVERIFY(f->showStack(Screens::make(Screens::Home)));
        QTRY_VERIFY_WITH_TIMEOUT(shown<QXBaseSortViewController>(), 10000);
        QVERIFY(f->settle());
        qsizetype afterTwo = 0;
        for (int cycle = 1; cycle <= 5; ++cycle) {
            signIn();
            if (QTest::currentTestFailed())
                return;
            signOut();
            if (QTest::currentTestFailed())
                return;
            if (cycle == 2)
                afterTwo = liveScreens().size();
        }
        QCOMPARE(liveScreens().size(), afterTwo);
    }
};

QTEST_MAIN(TestAccountCycles)
#include "tst_account_cycles.moc"
