#include "ScreenRoutes.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/ui/WaitVC.h"
#include "platform/services/Dispatch.h"
#include "platform/services/UserDefaults.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"
#include "support/Toasts.h"

#include <QMap>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

// Every place that asks the server something, across the subsystems (ScreenRoutes): a late
// answer after the user left shows and changes nothing, and a refusal shows what it should.
namespace {

using namespace ScreenRoutes;

// Places the source sends from that no screen reaches, and why.
const QMap<QString, QString>& unreachable() {
    static const QMap<QString, QString> places{
        {place("lunBoImages/geturl_app.do", "app/AppDelegate.cpp"),
         "the launch picture's address, asked at start before any screen (tst_app_delegate)"},
        {place("device/deviceToken_app.do", "app/AppDelegate.cpp"),
         "the push registration, answered to no screen (tst_app_delegate)"},
        {place(kPlatformSignIn, "app/AppDelegateThirdParty.cpp"),
         "a social platform's return to the application (tst_weibo_return)"},
        {place("mem/log_app.do", "core/net/QXNetwokAPI.cpp"), "nothing calls it"},
        {place("QXNetworkHandler", "core/net/QXNetwokAPI.cpp"), "nothing calls it"},
        {place("QXNetworkItem", "app/AppDelegate.cpp"),
         "the push registration, answered to no screen (tst_app_delegate)"},
        {place("FormClient", "app/AppDelegate.cpp"),
         "the launch picture's address, asked at start before any screen (tst_app_delegate)"},
        {place("SyncFetch", "app/AppDelegate.cpp"),
         "the launch picture, fetched at start before any screen (tst_app_delegate)"},
        {place("QXNetworkItem", "app/AppDelegateThirdParty.cpp"),
         "a social platform's return to the application (tst_weibo_return)"},
        {place("WeiboClient", "app/AppDelegateThirdParty.cpp"),
         "the platform's profile, asked on a social platform's return (tst_weibo_return)"},
        {place("WebImageLoader", "news/legacy/PictureListViewController.cpp"),
         "nothing opens the screen"},
        {place("WebImageLoader", "news/cells/MessageTableViewCell.cpp"),
         "a comment row no screen shows"},
        {place("QXNetworkItem", "news/home/QXBaseSortViewController.cpp"),
         "the home screen's sender of the actions of ChannelFeed and ChannelTreeLoader, routed "
         "there"},
        {calledFrom("news/home/carousel/CarouselHeader.cpp",
                    place("newsClassification/newClickNum_app.do", "news/detail/DetailOpener.cpp")),
         "a carousel picture opens its detail without counting a click"},
    };
    return places;
}

// The settings store as it is now, key by key.
QVariantMap settingsNow() {
    QVariantMap out;
    for (const QString& key : UserDefaults::standard().keys())
        out.insert(key, UserDefaults::standard().object(key));
    return out;
}

} // namespace

class TestScreenRequests : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    // Reaches the route's screen and taps what sends its action.
    void send(const Route& r) {
        const Sending sending = r.reach(*f);
        if (sending.control)
            tapOn(sending.control);
    }

private slots:
    void initTestCase() { ScreenRoutes::startApplication(); }
    void init() {
        f = ScreenRoutes::start();
        QVERIFY(f);
    }
    void cleanup() { ScreenRoutes::finish(f); }

    // Every place the code sends a request from has its route, and every route's place is still
    // in the code: an action's name, each use of the request layer's entries (a picture, the
    // weather service, a platform's address), and each caller of a place that sends for others.
    // A new request cannot escape the tables below.
    void everySendingPlaceHasARoute() {
        const QSet<QString> actions = sendingPlaces();
        const QSet<QString> entries = entryPlaces();
        QVERIFY2(actions.size() > 30 && entries.size() > 30, "the source tree was not found");
        QSet<QString> code = actions + entries + callerPlaces();
        for (const QString& place : unreachable().keys()) {
            QVERIFY2(code.contains(place), qPrintable("no longer sent: " + place));
            code.remove(place);
        }
        QSet<QString> routed;
        QStringList stale;
        for (const Route& r : routes()) {
            routed += covered(r);
            const QString own = place(r.via.isEmpty() ? r.action : r.via, r.source);
            if (!code.contains(own))
                stale << own;
            if (!r.from.isEmpty() && !code.contains(calledFrom(r.from, place(r.action, r.source))))
                stale << calledFrom(r.from, place(r.action, r.source));
        }
        QStringList missing = (code - routed).values();
        std::sort(missing.begin(), missing.end());
        stale.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable("no route: " + missing.join(", ")));
        QVERIFY2(stale.isEmpty(), qPrintable("not sent from there: " + stale.join(", ")));
    }

    // Every network client the application makes is one of the request layer's, whose uses the
    // test above finds.
    void everyClientIsTheRequestLayers() {
        QCOMPARE(clientsOutsideTheLayer().join(", "), QString());
    }

    // "Nothing happened" waits for a late effect however the screen delayed it: the counted
    // way and a bare single shot alike.
    void lateEffectIsSeenHoweverDelayed_data() {
        QTest::addColumn<bool>("counted");
        QTest::addColumn<bool>("request");
        QTest::addColumn<QString>("seen");
        QTest::newRow("counted delay, toast") << true << false << "toast \"活动已结束\"";
        QTest::newRow("single shot, toast") << false << false << "toast \"活动已结束\"";
        QTest::newRow("single shot, request") << false << true << "getSubjectok_app.do";
    }
    void lateEffectIsSeenHoweverDelayed() {
        QFETCH(bool, counted);
        QFETCH(bool, request);
        QFETCH(QString, seen);
        auto* screen = new ViewController;
        f->push(screen);
        QVERIFY(f->settle());
        const ScreenFixture::Watch watch = f->watch();
        const std::function<void()> effect = [request, screen] {
            if (request)
                RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
                    {{"aid", "A2015001"}}, "activity/getSubjectok_app.do", {}, {}, screen);
            else
                WaitVC::showWaitViewWithMessage(QStringLiteral("活动已结束"));
        };
        if (counted)
            Dispatch::after(300, screen, effect);
        else
            QTimer::singleShot(300, screen, effect);
        QVERIFY2(watch.happened().join('\n').contains(seen), qPrintable(seen));
    }

    // The user went back while the request was on its way: its answer, whatever it is, shows
    // nothing and changes nothing, on the screen beneath or in the settings.
    void answerAfterLeavingDoesNothing_data() {
        QTest::addColumn<QJsonObject>("answer");
        const QList<std::pair<const char*, QJsonObject>> answers{
            {"reply", {}},
            {"refused", Replies::refused("服务器拒绝了")},
            {"error page", Replies::errorPage()},
            {"closed", Replies::dropped()}};
        for (const Route& r : routes())
            for (const auto& [kind, answer] : answers)
                if (r.leavable)
                    QTest::addRow("%s: %s", r.name, kind) << answer;
    }
    void answerAfterLeavingDoesNothing() {
        QFETCH(QJsonObject, answer);
        const Route& r = current();
        answer.insert("delay_ms", 600);
        f->server->script(r.action, answer);
        send(r);
        QTRY_VERIFY_WITH_TIMEOUT(f->seen(r.action) >= 1, kWait);
        const QVariantMap settings = settingsNow();
        QCOMPARE(f->leaveAndSettle().join(", "), QString());
        QCOMPARE(settingsNow(), settings);
    }

    // A refusal shows what its screen shows for one: the server's own words where they are
    // shown, else the screen's own text or nothing of the refusal.
    void refusalShowsWhatItShould_data() {
        QTest::addColumn<QString>("shows");
        for (const Route& r : routes())
            QTest::addRow("%s: refused", r.name)
                << (r.refusal == kServersWords ? QStringLiteral("%1暂不可用").arg(r.name)
                                               : r.refusal);
    }
    void refusalShowsWhatItShould() {
        QFETCH(QString, shows);
        const Route& r = current();
        const QString words =
            r.refusal == kServersWords ? shows : QStringLiteral("%1暂不可用").arg(r.name);
        f->server->script(r.action, r.refusedBody.isEmpty()
                                        ? Replies::refused(words)
                                        : QJsonObject{{"body", r.refusedBody.arg(words)}});
        const Toasts::ToastRecorder toasts;
        send(r);
        QTRY_VERIFY_WITH_TIMEOUT(f->seen(r.action) >= 1, kWait);
        QVERIFY(f->settle());
        QCOMPARE(toasts.messages().filter(words).join(", "),
                 r.refusal == kServersWords ? words : QString());
        if (!shows.isEmpty())
            QVERIFY2(toasts.messages().contains(shows), qPrintable(toasts.messages().join(", ")));
    }
};

QTEST_MAIN(TestScreenRequests)
#include "tst_screen_requests.moc"
