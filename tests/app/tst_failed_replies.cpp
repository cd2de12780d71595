#include "ScreenRoutes.h"
#include "StoredState.h"
#include "app/AppDelegate.h"
#include "app/AppScreens.h"
#include "core/net/Timeouts.h"
#include "core/store/DBManager.h"
#include "core/store/DataMessageManager.h"
#include "core/store/NewsReadModel.h"
#include "platform/screens/AppEvents.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QtTest>
#include <memory>

// Every action whose success stores nothing (tst_stored_effects has those that store), sent as
// a user sends it (ScreenRoutes): a failed reply, in each way a reply fails, leaves everything
// stored as it was, byte for byte, what the application keeps whatever the reply (the stored
// pushes, the read marks) included.
namespace {

using namespace StoredState;

constexpr int kWait = 30000;

// The actions storing nothing whose failures are tried elsewhere, and where.
const QMap<QString, const char*>& failuresTriedElsewhere() {
    static const QMap<QString, const char*> table{
        {"lunBoImages/geturl_app.do",
         "asked as the application starts, whose every failure launches it at once "
         "(tst_app_delegate)"},
    };
    return table;
}

// The push registration, which no screen sends: the application hears a device token.
const ScreenRoutes::Route& deviceToken() {
    static const ScreenRoutes::Route route{
        "push registration",
        "device/deviceToken_app.do",
        "app/AppDelegate.cpp",
        QString(),
        false,
        [](const ScreenFixture& f) {
            auto* delegate = new AppDelegate(f.nav);
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(QByteArray(32, '\x2a'));
            return ScreenRoutes::Sending{};
        }};
    return route;
}

// The way a user sends an action: its last route (a detail's own come before
// the comment list's, which sends the same with no web page to load), or the push registration.
const ScreenRoutes::Route* routeOf(const QString& action) {
    if (action == deviceToken().action)
        return &deviceToken();
    const ScreenRoutes::Route* found = nullptr;
    for (const ScreenRoutes::Route& r : ScreenRoutes::routes())
        if (r.action == action && r.via.isEmpty())
            found = &r;
    return found;
}

// Actions whose refusal is not the usual status 1, and why.
const QMap<QString, QString>& ownRefusal() {
    static const QMap<QString, QString> table{
        // Its status 1 is a prize won.
        {"prize/getDraw.do", R"({"status":"2","msg":"不行"})"},
    };
    return table;
}

// Actions a screen follows with another whatever their answer, and the one that follows: it is
// refused too, for its accepted reply keeps what its own case in tst_stored_effects says.
const QMap<QString, QString>& followedBy() {
    static const QMap<QString, QString> table{
        // The read mark of a comment message, then its item's page.
        {"newsfeedback/modify.do.do", "favore/getFavoreMessage_app.do"},
    };
    return table;
}

// What the application keeps whatever an action's reply says: a stored push and a read mark.
void keepPushAndReadMark() {
    DataMessageManager::sharedInstance().initDataThePlist(QStringLiteral("维护通知:今晚停机"));
    NewsReadModel read;
    read.setNewsid(QStringLiteral("7"));
    read.setIsRead(true);
    DBManager::shareManager().insertDataWithModel(read);
}

} // namespace

class TestFailedReplies : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

private slots:
    void initTestCase() { AppScreens::defineAll(); }
    void init() {
        f = std::make_unique<ScreenFixture>();
        ScreenFixture::signIn(
            {.jobNumber = "jz1001", .level = "2", .id = "1", .nickname = "立明", .name = "陈立明"});
        QVERIFY(f->showStack());
    }
    void cleanup() {
        f.reset();
        Timeouts::setScaleForTesting(1);
    }

    // Each action storing nothing has a route for its failures below, or a reason why they are
    // tried elsewhere; with tst_stored_effects' cases, every action of the code map has failure
    // rows.
    void everyActionStoringNothingHasFailureRows() {
        QVERIFY(nothingStored().size() > 20);
        for (const QString& action : nothingStored().keys())
            QVERIFY2(routeOf(action) || failuresTriedElsewhere().contains(action),
                     qPrintable("no failure rows: " + action));
        for (const QString& action : failuresTriedElsewhere().keys())
            QVERIFY2(nothingStored().contains(action) && !routeOf(action), qPrintable(action));
    }

    // An action whose success stores nothing fails in each way, sent as a user sends it, with a
    // push and a read mark stored: nothing stored changes, those two included. The ways of
    // failing follow each other in one world, the user back at the stack's root between them.
    void failureOfAnActionStoringNothingLeavesStoredStateAsItWas_data() {
        QTest::addColumn<int>("unused");
        for (const QString& action : nothingStored().keys())
            if (const ScreenRoutes::Route* route = routeOf(action))
                QTest::addRow("%s: refused, error page, not json, time-out", route->name) << 0;
    }
    void failureOfAnActionStoringNothingLeavesStoredStateAsItWas() {
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        const ScreenRoutes::Route& r = tag.startsWith(QString::fromUtf8(deviceToken().name))
                                           ? deviceToken()
                                           : ScreenRoutes::current();
        keepPushAndReadMark();
        // Toasts short and the time-out at 1.5 s; a failing answer waits less than that, so that
        // the state before it can be taken once the screen's other requests are in.
        Timeouts::setScaleForTesting(0.05);
        for (const Failure& failure : failures()) {
            const QString kind = QString::fromUtf8(failure.name);
            QJsonObject answer = failure.script;
            if (kind != "time-out")
                answer.insert("delay_ms", 800);
            if (kind == "refused" && ownRefusal().contains(r.action))
                answer.insert("body", ownRefusal().value(r.action));
            f->server->script(r.action, answer);
            if (followedBy().contains(r.action))
                f->server->script(followedBy().value(r.action),
                                  {{"body", R"({"status":"1","msg":"不行"})"}});
            const int sent = f->seen(r.action);
            const ScreenRoutes::Sending sending = r.reach(*f);
            if (sending.control)
                tapOn(sending.control);
            QTRY_VERIFY2_WITH_TIMEOUT(f->seen(r.action) > sent, qPrintable(kind), kWait);
            QTRY_VERIFY2_WITH_TIMEOUT(ActivityMonitor::requests() <= 1, qPrintable(kind), kWait);
            const State before = storedState(f->env->dataDir());
            QVERIFY(before.contains(
                QDir(f->env->dataDir()).relativeFilePath(DataMessageManager::filePath())));
            QVERIFY2(f->settle(kWait), qPrintable(kind));
            QCOMPARE(kind + ": " + differences(before, storedState(f->env->dataDir())).join(", "),
                     kind + ": ");
            f->nav->popToRootViewController(false);
            QVERIFY(f->settle(kWait));
        }
    }
};

QTEST_MAIN(TestFailedReplies)
#include "tst_failed_replies.moc"
