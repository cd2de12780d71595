/*
 * Qt Test suite that runs the network request item, its shared registry, the reply cache files,
 * downloads, the member sign-in call and the socket handler against a scripted local test server.
 * Before each test, init() builds a fresh environment, server and toast recorder. After each test,
 * cleanup() requires the registry to be empty, the HUD count to be zero and no activity to be
 * left, and only then tears the three down in reverse order. A typical test scripts the server's
 * answer for a path (body, HTTP status, delay, repeat count), then sends through send() or the
 * registry's conURL. It waits with QTRY_* until the ReplyOutcome is done, then checks the callback
 * counts, the parsed reply and the requests the server recorded.
 */
#include "core/net/QXNetwokAPI.h"
#include "core/net/QXNetworkHandler.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/QXSocketHandler.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/net/StringCommon.h"
#include "core/net/Timeouts.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/Window.h"
#include "platform/services/Config.h"
#include "platform/services/NotificationCenter.h"
#include "support/Announcements.h"
#include "support/ReplyOutcome.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"
#include "support/TransportFaults.h"

#include <QDateTime>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>
#include <optional>

namespace {
// Action path that every test scripts on the server and posts to unless it passes another; url()
// turns it into a full address.
const QString kAction = QStringLiteral("test/item_app.do");
} // namespace

class TestNetworkItem : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Scripted server: script() sets the answer for a path and requests() returns what it received
    // there, each entry with its method and decoded form fields.
    std::unique_ptr<TestServer> server;
    // What the wait toast would show.
    std::unique_ptr<Announcements> announced;

    // Full address for an action, resolved through ServerAddress so that a port changed in Config
    // (as in the refused-connection row) takes effect.
    QString url(const QString& action = kAction) const { return ServerAddress::actionUrl(action); }

    // Builds an item whose success and failure blocks feed the ReplyOutcome, starts it and returns
    // the shared pointer. Callers may drop the pointer at once, because the test at
    // registryAnnouncesHudOnceAndHoldsItems expects the registry to keep the request alive.
    QXNetworkItem::Ptr send(ReplyOutcome& o, const QVariantMap& params = {}, bool showHUD = true,
                            bool writeCache = false, bool readCache = false,
                            const QString& action = kAction) {
        auto item = std::make_shared<QXNetworkItem>(url(action), params,
                                                    QXNetworkItem::Options{.showHUD = showHUD,
                                                                           .writeCache = writeCache,
                                                                           .readCache = readCache},
                                                    o.success(), o.failure());
        // Started before returning, so a fresh cache hit has already called the success block by
        // the time the caller gets the item.
        item->start();
        return item;
    }

private slots:
    // Qt Test calls this before every test function, so no state is carried from one test into the
    // next.
    void init() {
        env = std::make_unique<TestEnv>();
        server = std::make_unique<TestServer>();
        announced = std::make_unique<Announcements>();
    }
    void cleanup() {
        // QTRY_VERIFY polls because items leave the registry only after their replies are handled;
        // a leak here fails whichever test left it behind.
        QTRY_VERIFY(QXNetworkHandler::sharedInstance().networkItems().isEmpty());
        QCOMPARE(QXNetworkHandler::sharedInstance().showHUDReqCount(), quint64(0));
        QCOMPARE(ActivityMonitor::requests(), 0);
        // Clears the item a test may have parked as the last request, and restores the timeout
        // scale, before the environment goes away.
        QXNetworkItem::setLastRequest(nullptr);
        Timeouts::setScaleForTesting(1);
        announced.reset();
        server.reset();
        env.reset();
    }

    void formPostReachesServerAndReplyComesBack() {
        // The message holds HTML entities; the test expects Reply::message to return it unescaped,
        // as "a<b>".
        server->script(
            {{"path", kAction},
             {"body", "{\"status\":\"0\",\"msg\":\"a&lt;b&gt;\",\"data\":[{\"id\":7}]}"}});
        ReplyOutcome o;
        // A plus sign, a space, a non-ASCII key and a value containing & and = check that the form
        // encoding carries each field through intact; the integer 2 arrives as the text "2".
        const QVariantMap params{{"memberName", "a+b c"}, {"中文", "值&x=1"}, {"pageNum", 2}};
        send(o, params);
        // The toast and the activity count are raised synchronously, inside start(), before any
        // reply is possible.
        QCOMPARE(announced->running(), 1);
        QCOMPARE(ActivityMonitor::requests(), 1);
        QTRY_VERIFY(o.done());
        QCOMPARE(o.successes, 1);
        QVERIFY(Reply::isSuccess(o.reply));
        QCOMPARE(Reply::message(o.reply), QString("a<b>"));
        QCOMPARE(Reply::text(Reply::array(o.reply, "data").value(0), "id"), QString("7"));
        QCOMPARE(announced->running(), 0); // closed when the reply arrived

        const QJsonArray got = server->requests(kAction);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0]["method"].toString(), QString("POST"));
        const QJsonObject fields = got[0]["fields"].toObject();
        QCOMPARE(fields["memberName"].toString(), QString("a+b c"));
        QCOMPARE(fields["中文"].toString(), QString("值&x=1"));
        QCOMPARE(fields["pageNum"].toString(), QString("2"));
    }

    // Each row gives the HTTP status, the raw body and the content type, then whether the body
    // should parse, whether Reply::isSuccess holds, and the status, with -1 meaning no status
    // field.
    void completedReplies_data() {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("status");
        const QString json = "application/json;charset=UTF-8";
        QTest::newRow("status text 0")
            << 200 << QByteArray("{\"status\":\"0\"}") << json << true << true << 0;
        QTest::newRow("status number 0")
            << 200 << QByteArray("{\"status\":0}") << json << true << true << 0;
        QTest::newRow("status text 1") << 200 << QByteArray("{\"status\":\"1\",\"msg\":\"失败\"}")
                                       << json << true << false << 1;
        QTest::newRow("status number 3")
            << 200 << QByteArray("{\"status\":3}") << json << true << false << 3;
        QTest::newRow("no status")
            << 200 << QByteArray("{\"data\":[]}") << json << true << false << -1;
        // An HTML error page with status 500 is still a completed request that reaches the success
        // block; only its body fails to parse.
        QTest::newRow("error page 500")
            << 500 << QByteArray("<html><body><h1>500 Internal Server Error</h1></body></html>")
            << "text/html" << false << false << -1;
        QTest::newRow("json with 500")
            << 500 << QByteArray("{\"status\":\"1\",\"msg\":\"x\"}") << json << true << false << 1;
        QTest::newRow("not json") << 200 << QByteArray("status=0") << "text/plain" << false << false
                                  << -1;
        // The body bytes are left as written; this row expects the reply to come back unparsed.
        QTest::newRow("not utf-8") << 200 << QByteArray("{\"status\":\"0\",\"msg\":\"\xb4\xed\"}")
                                   << json << false << false << -1;
        QTest::newRow("empty body") << 200 << QByteArray() << json << false << false << -1;
        QTest::newRow("404") << 404 << QByteArray("Not Found") << "text/html" << false << false
                             << -1;
    }
    void completedReplies() {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(bool, parsed);
        QFETCH(bool, success);
        QFETCH(int, status);
        // The body travels base64-encoded, so bytes that are not valid text reach the client
        // exactly as scripted.
        server->script({{"path", kAction},
                        {"http_status", httpStatus},
                        {"body_base64", QString::fromLatin1(body.toBase64())},
                        {"content_type", contentType}});
        ReplyOutcome o;
        send(o);
        QTRY_VERIFY(o.done());
        // Every HTTP status is a completed request: the success block hears it.
        QCOMPARE(o.successes, 1);
        QCOMPARE(o.failures, 0);
        // An unparsed body leaves o.reply as an invalid QVariant rather than an empty map.
        QCOMPARE(o.reply.isValid(), parsed);
        QCOMPARE(Reply::isSuccess(o.reply), success);
        // value_or(-1) maps an absent status to -1. For example, the "no status" row has a body
        // without a status field and expects -1.
        QCOMPARE(Reply::status(o.reply).value_or(-1), status);
    }

    void transportFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dropped connection") << "close";
        QTest::newRow("time-out") << "delay";
        QTest::newRow("nobody listening") << "refused";
    }
    void transportFailures() {
        QFETCH(QString, kind);
        // Scripts the fault on the server; "refused" also points the client's port at one where
        // nothing listens.
        TransportFaults::script(*server, kAction, kind, QStringLiteral("{\"status\":0}"));
        if (kind == "refused") {
            const quint16 port = TransportFaults::closedPort();
            // A zero port means no closed port could be found, and the test stops here.
            QVERIFY(port);
            Config::instance().set("server/port", port);
        }
        ReplyOutcome o;
        send(o);
        QTRY_VERIFY(o.done());
        QCOMPARE(o.failures, 1);
        QCOMPARE(o.successes, 0);
        QVERIFY(!o.error.localizedDescription.isEmpty());
        // Only the delayed reply is reported as a time-out; a dropped or refused connection fails
        // without the flag.
        QCOMPARE(o.error.timedOut, kind == "delay");
        // The failure leaves the toast to its own life.
        if (kind != "delay")
            QCOMPARE(announced->running(), 1);
    }

    // The cache keeps an accepted reply's raw body; a failed reply leaves the earlier file as
    // it was.
    void cacheKeepsAcceptedRepliesOnly_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("kept");
        QTest::newRow("accepted") << 200 << R"({"status":"0","msg":"&lt;x&gt;"})" << true;
        QTest::newRow("refused") << 200 << R"({"status":"1","msg":"不行"})" << false;
        QTest::newRow("error page") << 500 << "<html>500 &lt;x&gt;</html>" << false;
        QTest::newRow("not json") << 200 << "not json" << false;
    }
    void cacheKeepsAcceptedRepliesOnly() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, kept);
        const QVariantMap params{{"aid", "1"}};
        // An earlier cache file is written first, so the test can tell whether the reply overwrote
        // it or left it alone.
        const QByteArray earlier = R"({"status":"0","from":"earlier"})";
        // The cache file name comes from cacheKey(url, params), so the same params must be sent
        // for the item to touch this file.
        QFile cached(StringCommon::pathWithfileName(QXNetworkItem::cacheKey(url(), params)));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write(earlier);
        cached.close();
        server->script({{"path", kAction}, {"http_status", status}, {"body", body}});
        ReplyOutcome o;
        // Writes the cache but does not read it, so the pre-written file never answers the
        // request.
        send(o, params, true, /*writeCache*/ true);
        QTRY_VERIFY(o.done());
        QVERIFY(cached.open(QIODevice::ReadOnly));
        // A kept body is stored raw, with its entities still escaped, not as the parsed reply.
        QCOMPARE(cached.readAll(), kept ? body.toUtf8() : earlier); // the raw body
    }

    // The two ages sit on either side of one hour: the 3599-second file answers from the cache,
    // while the 3601-second file is passed over and the request goes to the server.
    void cacheAnswersWhileFresh_data() {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("fromCache");
        QTest::newRow("3599 s") << 3599 << true;
        QTest::newRow("3601 s") << 3601 << false;
    }
    void cacheAnswersWhileFresh() {
        QFETCH(int, age);
        QFETCH(bool, fromCache);
        const QVariantMap params{{"aid", "1"}, {"pageNum", "1"}};
        const QString path = StringCommon::pathWithfileName(QXNetworkItem::cacheKey(url(), params));
        QFile cached(path);
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write("{\"status\":\"0\",\"from\":\"cache\"}");
        cached.flush();
        // Backdates the file's modification time by age seconds, since freshness is judged from
        // that time in these rows.
        QVERIFY(cached.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                                   QFileDevice::FileModificationTime));
        cached.close();
        server->script({{"path", kAction}, {"body", "{\"status\":\"0\",\"from\":\"server\"}"}});

        // The caller holds its item before any block runs.
        QXNetworkItem::Ptr held;
        bool heldWhenCalled = false;
        QString from;
        auto item = std::make_shared<QXNetworkItem>(
            url(), params, QXNetworkItem::Options{.showHUD = true, .readCache = true},
            [&](const QVariant& r) {
                heldWhenCalled = held != nullptr;
                from = Reply::text(r, "from");
            },
            nullptr);
        held = item;
        item->start();
        if (fromCache) {
            QCOMPARE(from, QString("cache")); // answered before start() returned
            QVERIFY(heldWhenCalled);
            // A cache answer never enters the registry and raises no toast.
            QVERIFY(QXNetworkHandler::sharedInstance().networkItems().isEmpty());
            QCOMPARE(announced->running(), 0);
        } else {
            QTRY_COMPARE(from, QString("server"));
        }
        // Proves the server was asked only when the cache file was stale.
        QCOMPARE(server->requests(kAction).size(), fromCache ? 0 : 1);
    }

    void registryAnnouncesHudOnceAndHoldsItems() {
        int shown = 0;
        int hidden = 0;
        QObject context;
        // Both observers are bound to context, which lives until the end of the test, so the
        // lambdas' references to shown and hidden stay valid.
        NotificationCenter::defaultCenter().addObserver(&context, "show_hud",
                                                        [&](const QVariantMap&) { ++shown; });
        NotificationCenter::defaultCenter().addObserver(&context, "hide_hud",
                                                        [&](const QVariantMap&) { ++hidden; });
        // A 100 ms delay keeps all three requests in flight together; times 3 lets the script
        // serve each of them.
        server->script({{"path", kAction}, {"delay_ms", 100}, {"body", "{}"}, {"times", 3}});
        ReplyOutcome a, b, c;
        // The callers drop their pointers at once; the registry keeps the requests going.
        send(a);
        QXNetworkItem::setLastRequest(send(b));
        QXNetworkItem::setLastRequest(send(c, {}, /*showHUD*/ false));
        auto& registry = QXNetworkHandler::sharedInstance();
        QCOMPARE(registry.networkItems().size(), 3);
        // Counts only the two items with showHUD; c is in the registry but not in this count.
        QCOMPARE(registry.showHUDReqCount(), quint64(2));
        // show_hud fires once as the count leaves zero, and hide_hud fires once at 269 when it
        // returns to zero, whatever the number of items in between.
        QCOMPARE(shown, 1);
        QCOMPARE(announced->running(), 3); // also for the item without showHUD
        QTRY_VERIFY(a.done() && b.done() && c.done());
        QCOMPARE(a.successes + b.successes + c.successes, 3);
        QCOMPARE(shown, 1);
        QCOMPARE(hidden, 1);
        QCOMPARE(registry.showHUDReqCount(), quint64(0));
    }

    void removingInsideOwnBlockIsSafe() {
        server->script({{"path", kAction}, {"body", "{\"status\":0}"}});
        auto& registry = QXNetworkHandler::sharedInstance();
        int calls = 0;
        std::weak_ptr<QXNetworkItem> weak;
        auto item = std::make_shared<QXNetworkItem>(
            url(), QVariantMap(), QXNetworkItem::Options{.showHUD = true},
            [&](const QVariant&) {
                ++calls;
                // Let go of everything from inside the block: the item, twice.
                const auto self = weak.lock();
                registry.removeItem(self);
                // Removing the same item a second time is expected to do nothing, and the HUD
                // count checked at 295 must not go below zero.
                registry.removeItem(self);
                QXNetworkItem::setLastRequest(nullptr);
            },
            nullptr);
        weak = item;
        QXNetworkItem::setLastRequest(item);
        item->start();
        // From here, only the registry and the last-request slot own the item.
        item.reset();
        QTRY_COMPARE(calls, 1);
        // Once the block has released both owners, nothing keeps the item alive.
        QVERIFY(weak.expired());
        QCOMPARE(registry.showHUDReqCount(), quint64(0)); // never wraps below zero
    }

    void cancelForDelegateSilencesLateReplies() {
        server->script({{"path", kAction}, {"delay_ms", 200}, {"body", "{}"}, {"times", 2}});
        auto& registry = QXNetworkHandler::sharedInstance();
        QObject screen;
        QObject other;
        ReplyOutcome mine, theirs;
        // conURL returns the hash of the delegate, which cancelForDelegate later uses to find the
        // item.
        const quint64 hash =
            registry.conURL(url(), 2, {}, &screen, true, mine.success(), mine.failure());
        registry.conURL(url(), 2, {}, &other, true, theirs.success(), theirs.failure());
        QCOMPARE(hash, QXNetworkItem::hashOf(&screen));
        // A null delegate matches nothing. The first cancel for the screen removes its item and
        // returns true; the second finds nothing left and returns false.
        QVERIFY(!registry.cancelForDelegate(nullptr));
        QVERIFY(registry.cancelForDelegate(&screen));
        QVERIFY(!registry.cancelForDelegate(&screen));
        QCOMPARE(registry.networkItems().size(), 1);
        QTRY_VERIFY(theirs.done());
        // Both requests share the same 200 ms delay, so once theirs is done, mine would also have
        // answered had it not been cancelled.
        QTest::qWait(100); // the cancelled one would have answered by now too
        QCOMPARE(mine.successes + mine.failures, 0);
    }

    void repliesAfterTheirScreenIsGoneAreSilent() {
        server->script({{"path", kAction}, {"delay_ms", 100}, {"body", "{}"}});
        auto screen = std::make_unique<QObject>();
        ReplyOutcome o;
        QXNetworkHandler::sharedInstance().conURL(url(), 2, {}, screen.get(), true, o.success(),
                                                  o.failure());
        // The screen is destroyed after the request was sent (the server records it at 325), and
        // the test expects neither block to run.
        screen.reset();
        QTRY_VERIFY(QXNetworkHandler::sharedInstance().networkItems().isEmpty());
        QCOMPARE(server->requests(kAction).size(), 1);
        QVERIFY(!o.done());
    }

    // Screens taken down all at once by a new root stop what they, or a part of them, asked for;
    // what others asked for runs on.
    void screensLetGoStopTheirRequests() {
        server->script({{"path", kAction}, {"delay_ms", 300}, {"body", "{}"}, {"times", 3}});
        auto& registry = QXNetworkHandler::sharedInstance();
        Window window;
        auto* root = new ViewController;
        window.setRootViewController(root);
        auto* presented = new ViewController;
        root->presentViewController(presented, false);
        // part is a child of the presented controller, so it is destroyed along with it.
        auto* part = new QObject(presented);
        QObject other;
        ReplyOutcome rootAsked, partAsked, otherAsked;
        registry.conURL(url(), 2, {}, root, true, rootAsked.success(), rootAsked.failure());
        registry.conURL(url(), 2, {}, part, true, partAsked.success(), partAsked.failure());
        registry.conURL(url(), 2, {}, &other, true, otherAsked.success(), otherAsked.failure());
        // Replacing the root takes down the old root and the controller presented on it; their
        // requests, and part's, leave the registry at once, leaving only other's request.
        window.setRootViewController(new ViewController);
        QCOMPARE(registry.networkItems().size(), 1);
        QCOMPARE(ActivityMonitor::requests(), 1);
        QTRY_VERIFY(otherAsked.done());
        QVERIFY(!rootAsked.done());
        QVERIFY(!partAsked.done());
    }

    // An accepted reply's stored effect happens whether or not its screen is still there, before
    // the screen hears of it; a failed reply has none.
    void storedEffectOfAcceptedRepliesOnly_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("screenGone");
        QTest::addColumn<bool>("stored");
        const QJsonObject accepted{{"body", R"({"status":0,"data":"x"})"}};
        QTest::newRow("accepted") << accepted << false << true;
        QTest::newRow("accepted, screen gone") << accepted << true << true;
        QTest::newRow("refused") << QJsonObject{{"body", R"({"status":"1","msg":"不行"})"}} << false
                                 << false;
        QTest::newRow("error page")
            << QJsonObject{{"http_status", 500}, {"body", "<html>oops</html>"}} << false << false;
        QTest::newRow("not json") << QJsonObject{{"body", "oops"}} << false << false;
        QTest::newRow("dropped") << QJsonObject{{"close", true}, {"times", 2}} << false << false;
    }
    void storedEffectOfAcceptedRepliesOnly() {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, screenGone);
        QFETCH(bool, stored);
        // The row's answer is completed with the path and a 100 ms delay, giving the screen time
        // to be destroyed first.
        answer.insert("path", kAction);
        answer.insert("delay_ms", 100);
        server->script(answer);
        auto screen = std::make_unique<QObject>();
        // Records the order in which the stored, success and failure blocks run.
        QStringList order;
        auto item = std::make_shared<QXNetworkItem>(
            url(), QVariantMap{},
            QXNetworkItem::Options{
                .delegate = screen.get(),
                .showHUD = true,
                .stored = [&](const QVariant& r) { order << "stored " + Reply::text(r, "data"); }},
            [&](const QVariant&) { order << "screen"; },
            [&](const QXNetworkError&) { order << "failed"; });
        item->start();
        // The registry now owns the item; in the screen-gone rows, the delegate is destroyed while
        // the reply is still pending.
        item.reset();
        if (screenGone)
            screen.reset();
        QTRY_VERIFY(QXNetworkHandler::sharedInstance().networkItems().isEmpty());
        QStringList expected;
        if (stored)
            expected << "stored x";
        // With the screen gone, neither the success nor the failure block is heard; a dropped
        // connection reaches the failure block instead.
        if (!screenGone)
            expected << (answer.contains("close") ? "failed" : "screen");
        QCOMPARE(order, expected);
    }

    void otherTypesSendNothing() {
        ReplyOutcome o;
        auto item = std::make_shared<QXNetworkItem>(
            url(), QVariantMap{{"a", "1"}},
            QXNetworkItem::Options{.networkType = QXNetworkItem::kTypeGet, .showHUD = true},
            o.success(), o.failure());
        item->start();
        // A GET-type item still raises the toast but is never registered, never sent and never
        // answered.
        QCOMPARE(announced->running(), 1);
        QVERIFY(QXNetworkHandler::sharedInstance().networkItems().isEmpty());
        QTest::qWait(50);
        QVERIFY(!o.done());
        QCOMPARE(server->requests(kAction).size(), 0);
    }

    void downloadGivesRawBytes() {
        // The explicit length of 10 keeps the whole literal rather than stopping at the first NUL
        // byte.
        const QByteArray bytes("\x89PNG\r\n\x1a\n\x00\x01", 10);
        server->script({{"path", kAction},
                        {"body_base64", QString::fromLatin1(bytes.toBase64())},
                        {"content_type", "image/png"}});
        int started = 0;
        QByteArray got;
        QObject owner;
        // Arguments are the address, the owner, a start block, a block that receives the raw body,
        // and no failure block.
        QXNetworkHandler::sharedInstance().downloadURL(
            url(), &owner, [&] { ++started; }, [&](const QByteArray& body) { got = body; },
            nullptr);
        // The start block runs synchronously, inside downloadURL.
        QCOMPARE(started, 1);
        QCOMPARE(announced->running(), 0); // no toast for downloads
        QTRY_COMPARE(got, bytes);
        QCOMPARE(server->requests(kAction).size(), 1);
    }

    void memberSignIn() {
        server->script({{"path", "mem/log_app.do"}, {"body", "{\"status\":\"0\"}"}});
        ReplyOutcome o;
        QXNetwokAPI::loginByMemberName("jz1001", "1+2 ", o.success(), o.failure(), false);
        QCOMPARE(announced->running(), 1); // shown although showHUD is off
        QTRY_VERIFY(o.done());
        QVERIFY(Reply::isSuccess(o.reply));
        const QJsonArray got = server->requests("mem/log_app.do");
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0]["fields"]["memberName"].toString(), QString("jz1001"));
        // A password with a plus sign and a trailing space reaches the server unchanged.
        QCOMPARE(got[0]["fields"]["password"].toString(), QString("1+2 "));
    }

    void socketConnectsOnce() {
        QTcpServer listener;
        // Listens on a free local port, which is written into Config for the handler to use.
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        Config::instance().set("socket/host", "127.0.0.1");
        Config::instance().set("socket/port", listener.serverPort());
        QXSocketHandler handler;
        // Disconnecting a handler that never connected must be a no-op.
        handler.disConnect(); // not connected: nothing happens
        QVERIFY(!handler.isConnect());
        QVERIFY(handler.connect());
        QTRY_VERIFY(handler.isConnect());
        // The connection may already be pending before waitForNewConnection is called, so either
        // check passes.
        QVERIFY(listener.waitForNewConnection(1000) || listener.hasPendingConnections());
        QVERIFY(!handler.connect()); // already connected
        handler.disConnect();
        QTRY_VERIFY(!handler.isConnect());

        Config::instance().set("socket/host", "not an address");
        // An unparsable host makes connect() return false instead of starting an attempt.
        QVERIFY(!handler.connect());
    }
};

// QTEST_MAIN supplies main() and an application event loop, which the QTRY_ waits and socket
// signals rely on; the moc include is needed because the test class is declared in this .cpp.
QTEST_MAIN(TestNetworkItem)
#include "tst_network_item.moc"
