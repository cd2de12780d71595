/*
 * Tests the automation server's "open" command. Each request line goes through the server, its
 * JSON answer is captured, and the screen stack of a fresh fixture is checked. initTestCase
 * defines every screen, including one that keeps its arguments, before installing automation on
 * the server. An accepted open pushes that screen with the given args; a refused one answers with
 * ok false and an error text.
 */
#include "app/AppScreens.h"
#include "core/ui/Screens.h"
#include "platform/automation/AutomationServer.h"
#include "platform/screens/ViewController.h"
#include "support/ScreenFixture.h"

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
    std::unique_ptr<ScreenFixture> f;
    AutomationServer server;

    QJsonObject send(const QByteArray& line) {
        QJsonObject answer;
        // If the callback has not run by the time handle returns, the answer stays empty and its
        // "ok" reads as false.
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
        f = std::make_unique<ScreenFixture>(ScreenFixture::Server::None);
        QVERIFY(f->showStack());
    }
    void cleanup() { f.reset(); }

    void opensByNameWithArgs() {
        const QJsonObject answer =
            send(R"({"cmd":"open","screen":"argsScreen","args":{"newsId":"7","title":"标题"}})");
        QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
        // The push may land after the answer arrives, so the name is polled until it matches
        // rather than compared once.
        QTRY_COMPARE(f->nav->topViewController()->objectName(), QString("argsScreen"));
        auto* screen = static_cast<ArgsScreen*>(f->nav->topViewController());
        QCOMPARE(screen->opened, (QVariantMap{{"newsId", "7"}, {"title", "标题"}}));
        QCOMPARE(f->window->visibleViewController(), screen);
    }

    void refusesWhatItCannotOpen_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown name") << QByteArray(R"({"cmd":"open","screen":"nowhere"})")
                                      << "open: no screen named \"nowhere\"";
        // With no "screen" field the name reads as empty, so the error quotes "".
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
        // Only the screen shown in init remains, proving a refused open pushes nothing.
        QCOMPARE(f->nav->viewControllers().size(), 1);
    }
};

QTEST_MAIN(TestAutomationOpen)
#include "tst_automation_open.moc"
