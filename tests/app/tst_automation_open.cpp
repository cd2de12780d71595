#include "app/AppScreens.h"
#include "core/ui/Screens.h"
#include "platform/automation/AutomationServer.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/ViewController.h"
#include "platform/screens/Window.h"
#include "support/TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

// A screen that shows what it was opened with.
class ArgsScreen : public ViewController {
public:
    explicit ArgsScreen(const QVariantMap& args) : opened(args) {
        setObjectName(QStringLiteral("argsScreen"));
    }
    QVariantMap opened;
};

class TestAutomationOpen : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Window> window;
    NavigationController* nav = nullptr;
    AutomationServer server;

    QJsonObject send(const QByteArray& line) {
        QJsonObject answer;
        server.handle(line, [&](const QJsonObject& a) { answer = a; });
        return answer;
    }

private slots:
    void initTestCase() {
        AppScreens::defineAll();
        Screens::define(QStringLiteral("argsScreen"),
                        [](const QVariantMap& args) { return new ArgsScreen(args); });
        AppScreens::installAutomation(server);
    }
    void init() {
        env = std::make_unique<TestEnv>();
        window = std::make_unique<Window>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        env.reset();
    }

    void opensByNameWithArgs() {
        const QJsonObject answer =
            send(R"({"cmd":"open","screen":"argsScreen","args":{"newsId":"7","title":"标题"}})");
        QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
        QTRY_COMPARE(nav->topViewController()->objectName(), QString("argsScreen"));
        auto* screen = static_cast<ArgsScreen*>(nav->topViewController());
        QCOMPARE(screen->opened, (QVariantMap{{"newsId", "7"}, {"title", "标题"}}));
        QCOMPARE(window->visibleViewController(), screen);
    }

    void refusesWhatItCannotOpen_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown name") << QByteArray(R"({"cmd":"open","screen":"nowhere"})")
                                      << "open: no screen named \"nowhere\"";
        QTest::newRow("no name") << QByteArray(R"({"cmd":"open"})") << "open: no screen named \"\"";
        QTest::newRow("args not an object")
            << QByteArray(R"({"cmd":"open","screen":"argsScreen","args":[1]})")
            << "open: \"args\" must be an object";
    }
    void refusesWhatItCannotOpen() {
        QFETCH(QByteArray, line);
        QFETCH(QString, error);
        const QJsonObject answer = send(line);
        QCOMPARE(answer.value("ok").toBool(), false);
        QCOMPARE(answer.value("error").toString(), error);
        QCOMPARE(nav->viewControllers().size(), 1);
    }
};

QTEST_MAIN(TestAutomationOpen)
#include "tst_automation_open.moc"
