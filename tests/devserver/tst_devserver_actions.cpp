// The local news server's actions and sample data, as the app reads them.
#include "support/Http.h"
#include "support/TestServer.h"

#include <QJsonDocument>
#include <QSet>
#include <QtTest>
#include <optional>

// Calls each action of a fresh ServerEnv and checks its JSON replies as the app reads them. That
// covers status strings, field types, paging, per-user counters, comments and restoring sample
// data with reset.
class TstDevserverActions : public QObject {
    Q_OBJECT

    std::optional<ServerEnv> f;
    Http http;

    // Posts the fields as a form to the action's API URL and parses the body as a JSON object. A
    // non-200 status is only logged. A body that is not a JSON object gives an empty object, so
    // checks on it fail on missing fields rather than here.
    const QJsonObject call(const QString& action, const FormFields& fields = {}) {
        const HttpReply reply = http.form(f->server.api(action), fields);
        if (reply.status != 200)
            qWarning() << action << "answered" << reply.status;
        return QJsonDocument::fromJson(reply.body).object();
    }

private slots:
    // Each test builds its own server environment and drops it in cleanup.
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    void channelTree() {
        // Level-one channels: at least three of them, each then asked for its level-two channels
        // by aid and aName.
        const QJsonObject one = call("newsClassification/newsOne_app.do");
        QCOMPARE(one["status"].toString(), "0");
        const QJsonArray first = one["data"].toArray();
        QVERIFY(first.size() >= 3);
        int second = 0;
        for (const QJsonValue& channel : first) {
            const QJsonObject two =
                call("newsClassification/newsTwo_app.do",
                     {{"aid", channel["aid"].toString()}, {"aName", channel["aName"].toString()}});
            QCOMPARE(two["status"].toString(), "0");
            for (const QJsonValue& item : two["data"].toArray()) {
                // Every child carries its parent's aid and a non-empty bid and bName.
                QCOMPARE(item["aid"].toString(), channel["aid"].toString());
                QVERIFY(!item["bid"].toString().isEmpty() && !item["bName"].toString().isEmpty());
                ++second;
            }
        }
        // More level-two channels than level-one ones in total, so at least one channel has two or
        // more children.
        QVERIFY(second > first.size());
        // An aid with no channel is refused with a non-zero status and a message.
        const QJsonObject unknown = call("newsClassification/newsTwo_app.do", {{"aid", "999"}});
        QVERIFY(unknown["status"].toString() != "0");
        QVERIFY(!unknown["msg"].toString().isEmpty());
    }

    void listPages_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<FormFields>("fields");
        // Two paged list actions: one channel's list, filtered by both channel levels, and the
        // recommended list.
        QTest::newRow("channel") << "newsClassification/newsList_app.do"
                                 << FormFields{{"aid", "1"},
                                               {"aName", "岚峰新闻"},
                                               {"bid", "102"},
                                               {"bName", "媒体聚焦"},
                                               {"memberLevel", "0"}};
        QTest::newRow("recommended")
            << "newsClassification/newsRecommend_app.do" << FormFields{{"memberLevel", "0"}};
    }
    void listPages() {
        QFETCH(QString, action);
        QFETCH(FormFields, fields);
        // Fields the app's model reads from each item. Each must be a JSON string, counts such as
        // clickOnThe and the paging fields included.
        const QStringList modelKeys{
            "aName",      "aid",         "appreciation",   "args1", "args2",        "args3",
            "args4",      "args5",       "author",         "bName", "bid",          "clickOnThe",
            "collection", "comment",     "drafts",         "id",    "jurisdiction", "pager",
            "platform",   "releaseTime", "theNewsContent", "title", "toShare",      "updateTime",
            "url",        "pageTotal",   "pageNum"};

        // Appends pageNum to this row's fields and calls the action, so each page is asked for
        // with the same filters.
        auto page = [&](int n) {
            auto withPage = fields;
            withPage.append({"pageNum", QString::number(n)});
            return call(action, withPage);
        };
        const QJsonObject firstPage = page(1);
        QCOMPARE(firstPage["status"].toString(), "0");
        // pageTotal comes from pageMap; at least three pages means a middle page is checked as
        // well as the first and last.
        const int pageTotal = firstPage["pageMap"]["pageTotal"].toInt();
        QVERIFY(pageTotal >= 3);

        QSet<QString> ids;
        int thumbnails = 0, wide = 0, textOnly = 0, withBodyPictures = 0;
        for (int n = 1; n <= pageTotal; ++n) {
            const QJsonObject reply = n == 1 ? firstPage : page(n);
            QCOMPARE(reply["pageMap"]["pageTotal"].toInt(), pageTotal);
            const QJsonArray items = reply["data"].toArray();
            // Every page before the last holds exactly 10 items, and the last holds at least one.
            QVERIFY(n < pageTotal ? items.size() == 10 : !items.isEmpty());
            for (const QJsonValue& value : items) {
                const QJsonObject item = value.toObject();
                for (const QString& key : modelKeys)
                    QVERIFY2(item[key].isString(), qPrintable(key));
                ids.insert(item["id"].toString());
                // Items sort into kinds by args2 and args3. A picture with empty args3 is a
                // thumbnail, a picture with args3 is wide, and no picture is text only. args5
                // holding an img tag at the server base counts as a body picture.
                const bool picture = !item["args2"].toString().isEmpty();
                thumbnails += picture && item["args3"].toString().isEmpty();
                wide += picture && !item["args3"].toString().isEmpty();
                textOnly += !picture;
                withBodyPictures +=
                    item["args5"].toString().contains("<img src=\"" + f->server.base());
            }
        }
        // No id repeats across pages: with 4 pages and 6 items on the last, there are 3·10 + 6 =
        // 36 distinct ids.
        QCOMPARE(ids.size(), (pageTotal - 1) * 10 + page(pageTotal)["data"].toArray().size());
        QVERIFY(thumbnails > 0 && wide > 0 && textOnly > 0 && withBodyPictures > 0);
        // Past the last page: an empty page, not an error.
        const QJsonObject past = page(pageTotal + 1);
        QCOMPARE(past["status"].toString(), "0");
        QVERIFY(past["data"].toArray().isEmpty());
        // So is a page so far that its first row's place passes the largest int.
        for (const int far : {214748366, 2147483647}) {
            const QJsonObject farPage = page(far);
            QCOMPARE(farPage["status"].toString(), "0");
            QVERIFY2(farPage["data"].toArray().isEmpty(), qPrintable(QString::number(far)));
        }

        // Every picture and page a list names is served at the server base plus its path.
        const QJsonObject item = firstPage["data"][0].toObject();
        // The first item's url, appended to the server base, answers 200.
        QCOMPARE(http.get(f->server.base() + item["url"].toString()).status, 200);
        // Only the first item with a picture is fetched, and its body must decode as an image.
        for (const QJsonValue& value : firstPage["data"].toArray()) {
            if (value["args2"].toString().isEmpty())
                continue;
            const HttpReply picture = http.get(f->server.base() + value["args2"].toString());
            QCOMPARE(picture.status, 200);
            QVERIFY(!QImage::fromData(picture.body).isNull());
            break;
        }
    }

    void clickCountRisesAndResetRestoresIt() {
        // The first item of list 101 is read twice, once for its click count and once for its id.
        const QString before = call("newsClassification/newsList_app.do",
                                    {{"bid", "101"}, {"pageNum", "1"}})["data"][0]["clickOnThe"]
                                   .toString();
        const QString id = call("newsClassification/newsList_app.do",
                                {{"bid", "101"}, {"pageNum", "1"}})["data"][0]["id"]
                               .toString();
        const QJsonObject click = call("newsClassification/newClickNum_app.do", {{"id", id}});
        QCOMPARE(click["status"].toString(), "0");
        // The click reply returns the new count, one more than before, as a string, together with
        // a comment count.
        QCOMPARE(click["data"]["clickOnThe"].toString(), QString::number(before.toInt() + 1));
        QVERIFY(click["data"]["comment"].isString());

        // After reset, one click gives before + 1 again, so reset restored the sample count.
        f->server.reset();
        const QJsonObject again = call("newsClassification/newClickNum_app.do", {{"id", id}});
        QCOMPARE(again["data"]["clickOnThe"].toString(), QString::number(before.toInt() + 1));
        // id 0 names no item and is refused.
        QVERIFY(call("newsClassification/newClickNum_app.do", {{"id", "0"}})["status"].toString() !=
                "0");
    }

    void memberSignIn_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("idCard");
        QTest::addColumn<QString>("memberLevel");
        // Rows pair an account with an ID and the member level a sign-in should return; an empty
        // level means refused. The second row shows a lower-case x is accepted for X.
        QTest::newRow("staff") << "jz1001"
                               << "123X"
                               << "2";
        QTest::newRow("staff, lower-case x") << "jz1001"
                                             << "123x"
                                             << "2";
        QTest::newRow("dealer") << "dealer01"
                                << "5678"
                                << "1";
        QTest::newRow("wrong pair") << "jz1001"
                                    << "5678"
                                    << "";
        QTest::newRow("unknown account") << "jz9999"
                                         << "123X"
                                         << "";
        QTest::newRow("empty ID") << "dealer01"
                                  << ""
                                  << "";
        QTest::newRow("platform member has no ID") << "wb2710000001"
                                                   << ""
                                                   << "";
    }
    void memberSignIn() {
        QFETCH(QString, account);
        QFETCH(QString, idCard);
        QFETCH(QString, memberLevel);
        const QJsonObject reply =
            call("mem/log_app.do", {{"jobNumber", account}, {"password", idCard}});
        // Refusal: status "1", the fixed message and no data key.
        if (memberLevel.isEmpty()) {
            QCOMPARE(reply["status"].toString(), "1");
            QCOMPARE(reply["msg"].toString(), "工号或身份证号错误");
            QVERIFY(!reply.contains("data"));
            return;
        }
        QCOMPARE(reply["status"].toString(), "0");
        const QJsonObject data = reply["data"].toObject();
        QCOMPARE(data["memberLevel"].toString(), memberLevel);
        // A successful sign-in returns a non-empty name, nickname and id.
        for (const char* key : {"name", "nickname", "id"})
            QVERIFY2(!data[key].toString().isEmpty(), key);
    }

    // The profile is shared by every row, and only uid and token change. In the second row the
    // reply's account is a prefix plus the first 8 characters of the 32-character uid.
    void platformSignIn_data() {
        QTest::addColumn<FormFields>("fields");
        QTest::addColumn<QString>("uid"); // the member's account in the reply; empty: refused
        const FormFields profile{
            {"nickname", "车迷"}, {"gender", "男"},     {"figureURL", "http://example.com/a.png"},
            {"country", "中国"},  {"province", "上海"}, {"city", "浦东"}};
        QTest::newRow("weibo") << profile +
                                      FormFields{{"uid", "2710000001"},
                                                 {"accessToken", "2.00sinaWeiboTokenForLanfeng01"}}
                               << "wb2710000001";
        QTest::newRow("qq") << profile +
                                   FormFields{{"uid", "A1B2C3D4E5F60718293A4B5C6D7E8F90"},
                                              {"accessToken", "QQTOKEN0000000000000000000000001"}}
                            << "qqA1B2C3D4";
        // A missing token, another user's token and an unknown uid are each refused.
        QTest::newRow("no token") << profile + FormFields{{"uid", "2710000001"}} << "";
        QTest::newRow("another user's token")
            << profile + FormFields{{"uid", "2710000001"},
                                    {"accessToken", "2.00sinaWeiboTokenForLanfeng02"}}
            << "";
        QTest::newRow("unknown user")
            << profile + FormFields{{"uid", "1"}, {"accessToken", "x"}} << "";
    }
    void platformSignIn() {
        QFETCH(FormFields, fields);
        QFETCH(QString, uid);
        // This action is posted under the server base rather than the API path, and answers with
        // state in place of status.
        const HttpReply raw =
            http.form(f->server.base() + "/administration/externalmem/log_app.do", fields);
        const QJsonObject reply = QJsonDocument::fromJson(raw.body).object();
        QVERIFY(!reply.contains("status"));
        if (uid.isEmpty()) {
            QVERIFY(reply["state"].isString() && reply["state"].toString() != "0");
            QVERIFY(!reply.contains("data"));
            return;
        }
        QCOMPARE(reply["state"].toString(), "0");
        const QJsonObject data = reply["data"].toObject();
        QCOMPARE(data["uid"].toString(), uid);
        QCOMPARE(data["nickname"].toString(), "车迷");
        QCOMPARE(data["figureURL"].toString(), "http://example.com/a.png");
        for (const char* key : {"memberLevel", "id", "gender"})
            QVERIFY2(!data[key].toString().isEmpty(), key);
    }

    void commentsPostedAreListed() {
        // id of the first recommended item; its comments are listed, counted and then added to.
        const QString news =
            call("newsClassification/newsRecommend_app.do", {{"pageNum", "1"}})["data"][0]["id"]
                .toString();
        const auto list = [&] {
            return call("newsfeedback/feedback_applist.do", {{"newsId", news}})["data"].toArray();
        };
        const QJsonArray sample = list();
        QVERIFY(!sample.isEmpty());
        // Every comment field the app reads is a string.
        for (const QJsonValue& comment : sample)
            for (const char* key : {"id", "jobNumber", "nickname", "photo", "content", "time",
                                    "dingCount", "bhfJobNumber", "args5"})
                QVERIFY2(comment[key].isString(), key);
        // The click action's reply carries the comment count, which must equal the listed
        // comments; the call also counts one click.
        const int comments =
            call("newsClassification/newClickNum_app.do", {{"id", news}})["data"]["comment"]
                .toString()
                .toInt();
        QCOMPARE(comments, sample.size());

        // A plain comment whose content holds + and &, which must come back from the list
        // unchanged after form encoding.
        const QJsonObject plain =
            call("newsfeedback/getNewsMessageSave_app.do", {{"jobNumber", "jz1001"},
                                                            {"userName", "立明"},
                                                            {"content", "好消息+1 & 更多"},
                                                            {"newsId", news},
                                                            {"bhfJobNumber", ""},
                                                            {"args5", "2"}});
        QCOMPARE(plain["status"].toString(), "0");
        // The reply's content is two fixed pieces plus the first ξξξ-separated part of the first
        // comment, joined with ξξξ, so splitting it gives three parts. bhfJobNumber names the
        // account replied to.
        const QString reply =
            "同意ξξξ||华东经销商:ξξξ" + sample[0]["content"].toString().split("ξξξ")[0];
        QCOMPARE(call("newsfeedback/getNewsMessageSave_app.do", {{"jobNumber", "dealer02"},
                                                                 {"userName", "华南经销商"},
                                                                 {"content", reply},
                                                                 {"newsId", news},
                                                                 {"bhfJobNumber", "dealer01"},
                                                                 {"args5", "2"}})["status"]
                     .toString(),
                 "0");

        const QJsonArray after = list();
        // Two more comments, newest first: the reply at index 0 and the plain comment at 1.
        QCOMPARE(after.size(), sample.size() + 2);
        QCOMPARE(after[0]["content"].toString(), reply);
        QCOMPARE(after[0]["content"].toString().split("ξξξ").size(), 3);
        QCOMPARE(after[0]["bhfJobNumber"].toString(), "dealer01");
        QCOMPARE(after[1]["content"].toString(), "好消息+1 & 更多");
        QCOMPARE(after[1]["nickname"].toString(), "立明");
        QCOMPARE(after[1]["bhfJobNumber"].toString(), "");
        QCOMPARE(after[1]["args5"].toString(), "2");
        // A new comment starts with dingCount 0 and keeps the args5 it was posted with.
        QCOMPARE(after[1]["dingCount"].toString(), "0");
        // A staff member's avatar is a path under the server base.
        QVERIFY(after[1]["photo"].toString().startsWith("/"));
        QCOMPARE(http.get(f->server.base() + after[1]["photo"].toString()).status, 200);
        // The click action's comment count has risen by exactly the two comments added.
        QCOMPARE(call("newsClassification/newClickNum_app.do", {{"id", news}})["data"]["comment"]
                     .toString(),
                 QString::number(comments + 2));

        // Reset removes the added comments, bringing the list back to its sample size.
        f->server.reset();
        QCOMPARE(list().size(), sample.size());
    }

    void commentRefused_data() {
        QTest::addColumn<FormFields>("fields");
        // No jobNumber, content that is only a space, and newsId 0 are each refused with a
        // non-zero status and a message.
        QTest::newRow("guest") << FormFields{{"content", "x"}, {"newsId", "1"}};
        QTest::newRow("empty") << FormFields{
            {"jobNumber", "jz1001"}, {"content", " "}, {"newsId", "1"}};
        QTest::newRow("no news") << FormFields{
            {"jobNumber", "jz1001"}, {"content", "x"}, {"newsId", "0"}};
    }
    void commentRefused() {
        QFETCH(FormFields, fields);
        const QJsonObject reply = call("newsfeedback/getNewsMessageSave_app.do", fields);
        QVERIFY(reply["status"].toString() != "0");
        QVERIFY(!reply["msg"].toString().isEmpty());
    }

    void favouriteToggles() {
        // State of news 1 for user 1: status "1" means not a favourite and "0" means a favourite.
        // The data still carries the appreciation count.
        const FormFields item{{"id", "1"}, {"userid", "1"}};
        const auto state = [&]() -> const QJsonObject {
            return call("favore/getFavoreNews_app.do", {{"newsid", "1"}, {"userid", "1"}});
        };
        QCOMPARE(state()["status"].toString(), "1");
        QVERIFY(state()["data"]["appreciation"].isString());

        // getLike toggles. The first call adds the favourite (status 0, data a string), and the
        // second removes it (status 1 with a non-empty data).
        const QJsonObject on = call("newsClassification/getLike_app.do", item);
        QCOMPARE(on["status"].toString(), "0");
        QVERIFY(on["data"].isString());
        QCOMPARE(state()["status"].toString(), "0");
        // Another user's favourites are their own.
        QCOMPARE(call("favore/getFavoreNews_app.do", {{"newsid", "1"}, {"userid", "2"}})["status"]
                     .toString(),
                 "1");

        const QJsonObject off = call("newsClassification/getLike_app.do", item);
        QCOMPARE(off["status"].toString(), "1");
        QVERIFY(!off["data"].toString().isEmpty());
        QCOMPARE(state()["status"].toString(), "1");
    }

    // The message centre opens a detail from this reply: it must carry the item's id and counts.
    void favouritePageIsTheWholeItem() {
        // Favourite detail looked up by id; its content must already have the {base} placeholder
        // replaced.
        const QJsonObject data =
            call("favore/getFavoreMessage_app.do", {{"id", "1"}})["data"].toObject();
        QCOMPARE(data["id"].toString(), "1");
        QVERIFY(!data["title"].toString().isEmpty());
        QVERIFY(data["clickOnThe"].isString());
        QVERIFY(!data["url"].toString().isEmpty());
        QVERIFY(!data["theNewsContent"].toString().contains("{base}"));
        // id 0 is refused.
        QVERIFY(call("favore/getFavoreMessage_app.do", {{"id", "0"}})["status"].toString() != "0");
    }

    void likeAndUpVoteCountOncePerUser() {
        // Like count read from the favourite state, asked without a userid.
        const QString before =
            call("favore/getFavoreNews_app.do", {{"newsid", "4"}})["data"]["appreciation"]
                .toString();
        const QJsonObject like =
            call("newsClassification/getNewZan_app.do", {{"id", "4"}, {"userid", "1"}});
        QCOMPARE(like["status"].toString(), "0");
        QCOMPARE(like["data"]["appreciation"].toString(), QString::number(before.toInt() + 1));
        // A second like by the same user is refused with a message.
        const QJsonObject again =
            call("newsClassification/getNewZan_app.do", {{"id", "4"}, {"userid", "1"}});
        QCOMPARE(again["status"].toString(), "1");
        QVERIFY(!again["msg"].toString().isEmpty());

        const QJsonObject comment =
            call("newsfeedback/feedback_applist.do", {{"newsId", "4"}})["data"][0].toObject();
        // An up-vote of the first comment on news 4 by one account: the first is accepted, a
        // repeat is refused, and the listed dingCount rises by exactly one.
        const FormFields ding{{"id", comment["id"].toString()}, {"jobNumber", "jz1002"}};
        const QJsonObject first = call("newsfeedback/getDing_app.do", ding);
        QCOMPARE(first["status"].toString(), "0");
        QVERIFY(!first["msg"].toString().isEmpty());
        QCOMPARE(call("newsfeedback/getDing_app.do", ding)["status"].toString(), "1");
        QCOMPARE(call("newsfeedback/feedback_applist.do", {{"newsId", "4"}})["data"][0]["dingCount"]
                     .toString(),
                 QString::number(comment["dingCount"].toString().toInt() + 1));
    }
};

QTEST_MAIN(TstDevserverActions)
#include "tst_devserver_actions.moc"
