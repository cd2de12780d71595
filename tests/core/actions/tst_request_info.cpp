/*
 * Tests the RequestInfoFromUrl shared facade's requestInfoOfDictionary against a scripted
 * TestServer: overlapping requests, transport failure, empty callbacks, and a context whose
 * destruction silences callbacks. It also checks the twin method on UserInfoManager and the
 * message-record action with its toasts. ReplyOutcome counts success and failure callbacks and
 * keeps the last reply, and Announcements records what the wait toast and message toasts show.
 * cleanup waits until the network handler's item registry is empty before tearing down, so no
 * request outlives the server.
 */
#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/QXNetworkHandler.h"
#include "core/net/Reply.h"
#include "core/store/UserInfoManager.h"
#include "platform/services/UserDefaults.h"
#include "support/Announcements.h"
#include "support/Replies.h"
#include "support/ReplyOutcome.h"
#include "support/TestEnv.h"
#include "support/TestServer.h"

#include <QtTest>
#include <memory>

namespace {
// Message-record action, reached both from onMessageHeader and directly through UserInfoManager.
const QString kRecordAction = QStringLiteral("messagecenter/getMessageSave_app.do");
} // namespace

class TestRequestInfo : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TestServer> server;
    // What the wait toast would show.
    std::unique_ptr<Announcements> announced;

    RequestInfoFromUrl& facade() { return RequestInfoFromUrl::sharedInstance(); }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        server = std::make_unique<TestServer>();
        announced = std::make_unique<Announcements>();
    }
    void cleanup() {
        QTRY_VERIFY(QXNetworkHandler::sharedInstance().networkItems().isEmpty());
        announced.reset();
        server.reset();
        env.reset();
    }

    // The 400 ms delay on the first path keeps it running while the second request is sent.
    void secondRequestLeavesFirstRunning() {
        // The first answer comes late, so the second is sent while the first still runs.
        server->script({{"path", "activity/getActity_app.do"},
                        {"body", "{\"status\":\"0\",\"msg\":\"first\"}"},
                        {"delay_ms", 400}});
        server->script({{"path", "activity/getActityContent_app.do"},
                        {"body", "{\"status\":\"0\",\"msg\":\"second\"}"}});
        ReplyOutcome first, second;
        facade().requestInfoOfDictionary({{"pageNum", 1}, {"jobNumber", "jz1001"}},
                                         "activity/getActity_app.do", first.success(),
                                         first.failure());
        // netItem returns the most recent item, which runs with the wait toast shown.
        QXNetworkItem::Ptr firstItem = facade().netItem();
        QVERIFY(firstItem && firstItem->isRunning());
        QCOMPARE(firstItem->showHUD(), true);
        QCOMPARE(announced->running(), 1);

        facade().requestInfoOfDictionary({{"id", "12"}}, "activity/getActityContent_app.do",
                                         second.success(), second.failure());
        // The second request replaces netItem without cancelling the first.
        QVERIFY(facade().netItem() != firstItem);
        QVERIFY(firstItem->isRunning());
        firstItem.reset(); // the registry keeps it alive until it has answered

        // The second answers before the delayed first, and both reach only their own success
        // callback.
        QTRY_COMPARE(second.successes, 1);
        QTRY_COMPARE(first.successes, 1);
        QCOMPARE(first.failures + second.failures, 0);
        QCOMPARE(Reply::message(first.reply), QString("first"));
        QCOMPARE(Reply::message(second.reply), QString("second"));

        const QJsonArray a = server->requests("activity/getActity_app.do");
        const QJsonArray b = server->requests("activity/getActityContent_app.do");
        QCOMPARE(a.size(), 1);
        QCOMPARE(b.size(), 1);
        QCOMPARE(a[0]["method"].toString(), QString("POST"));
        // Actions are posted under the console prefix, and values arrive as strings, so the int 1
        // is sent as "1".
        QCOMPARE(a[0]["path"].toString(),
                 QString("/dravenholt//administration/console/activity/getActity_app.do"));
        QCOMPARE(a[0]["fields"]["pageNum"].toString(), QString("1"));
        QCOMPARE(a[0]["fields"]["jobNumber"].toString(), QString("jz1001"));
        QCOMPARE(b[0]["fields"]["id"].toString(), QString("12"));
    }

    // A dropped connection calls the failure callback once and never the success callback.
    void transportFailureReachesErrorBlockOnly() {
        server->script("activity/getActity_app.do", Replies::dropped());
        ReplyOutcome o;
        facade().requestInfoOfDictionary({}, "activity/getActity_app.do", o.success(), o.failure());
        QTRY_COMPARE(o.failures, 1);
        QCOMPARE(o.successes, 0);
        // Empty blocks are allowed.
        facade().requestInfoOfDictionary({}, "activity/getActity_app.do", {}, {});
    }

    // Without a script, the server's default answer counts as a success.
    void twinRequestSendsTheSame() {
        ReplyOutcome o;
        UserInfoManager::sharedInstance().requestInfoOfDictionary(
            {{"args1", "jz1001"}, {"messageHeader", "h"}}, kRecordAction, o.success(), o.failure());
        QTRY_COMPARE(o.successes, 1);
        QVERIFY(Reply::isSuccess(o.reply));
        const QJsonArray got = server->requests(kRecordAction);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0]["fields"]["args1"].toString(), QString("jz1001"));
    }

    // The context is destroyed before the 200 ms reply; the item still leaves the registry, but
    // neither callback runs.
    void goneContextSilencesBlocks() {
        server->script({{"path", "activity/getActity_app.do"},
                        {"body", "{\"status\":\"0\"}"},
                        {"delay_ms", 200}});
        ReplyOutcome o;
        auto context = std::make_unique<QObject>();
        facade().requestInfoOfDictionary({}, "activity/getActity_app.do", o.success(), o.failure(),
                                         context.get());
        context.reset();
        QTRY_VERIFY(QXNetworkHandler::sharedInstance().networkItems().isEmpty());
        QCOMPARE(o.successes + o.failures, 0);
    }

    // An empty script leaves the server's default reply in place; the "refused" row uses a null
    // job number.
    void messageRecord_data() {
        QTest::addColumn<QString>("jobNumber");
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::newRow("recorded") << "jz1001" << QJsonObject() << "记录成功";
        // The server refuses a record without a job number: status 1, so nothing was recorded.
        QTest::newRow("refused") << QString() << QJsonObject() << "记录失败";
        QTest::newRow("not json") << "jz1001"
                                  << QJsonObject{{"path", kRecordAction},
                                                 {"body", "<html>error</html>"},
                                                 {"content_type", "text/html"}}
                                  << "记录失败";
        QTest::newRow("no status")
            << "jz1001" << QJsonObject{{"path", kRecordAction}, {"body", "{}"}} << "记录失败";
        // The connection is closed for two requests in a row.
        QTest::newRow("dropped") << "jz1001"
                                 << QJsonObject{{"path", kRecordAction},
                                                {"close", true},
                                                {"times", 2}}
                                 << "记录失败";
    }
    void messageRecord() {
        QFETCH(QString, jobNumber);
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        // Sent as the jurisdiction field, as the assertion below shows.
        UserDefaults::standard().set("memberLevel", "2");
        UserInfoManager::sharedInstance().saveUserJobNumber(jobNumber);
        if (!script.isEmpty())
            server->script(script);

        facade().onMessageHeader("评论了《新车上市》", "3");
        QTRY_COMPARE(announced->messages, QStringList{toast});

        const QJsonArray got = server->requests(kRecordAction);
        QVERIFY(!got.isEmpty());
        // The last request is used because a row may produce more than one.
        const QJsonObject fields = got.last()["fields"].toObject();
        QCOMPARE(fields["jurisdiction"].toString(), QString("2"));
        QCOMPARE(fields["messageType"].toString(), QString("3"));
        // A null job number is sent as an empty args1.
        QCOMPARE(fields["args1"].toString(), jobNumber.isNull() ? QString("") : jobNumber);
        QCOMPARE(fields["messageHeader"].toString(), QString("评论了《新车上市》"));
    }
};

QTEST_MAIN(TestRequestInfo)
#include "tst_request_info.moc"
