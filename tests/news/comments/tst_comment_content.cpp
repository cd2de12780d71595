/*
 * Unit tests of the CommentContent functions and of CommentRecord, with no cell or network
 * involved: reading a record from reply JSON, choosing an avatar address, telling whether a reply
 * to the user is new, composing and splitting reply content, turning stored content into cell text
 * with colour ranges, and the three writers that build a reply to an answered comment. Each test
 * slot reads the rows of its _data slot. Stored content puts separator() between the reply, the
 * ||name: part and the quote, and the tests check the shown form @name: and the colour ranges
 * against that layout.
 */
#include "core/store/CommentContent.h"
#include "core/ui/AttributedLabel.h"
#include "news/cells/CommentRecord.h"

#include <QJsonDocument>
#include <QtTest>

using namespace CommentContent;

namespace {
// Base address for avatarUrl; staff paths are expected back joined onto it.
const QString kBase = QStringLiteral("http://127.0.0.1:8080/dravenholt");
}

class TestCommentContent : public QObject {
    Q_OBJECT

private slots:
    void recordFromReply_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected"); // id, jobNumber, nickname, content, dingCount
        // Fields that must be null strings, not just empty, because the reply lacks them or gives
        // them a kind that is neither text nor a number.
        QTest::addColumn<QStringList>("unset");
        QTest::newRow("all text") << QByteArray(R"({"id":"7","jobNumber":"jz01","nickname":"张三",
            "content":"好","dingCount":"3"})")
                                  << QStringList{"7", "jz01", "张三", "好", "3"} << QStringList{};
        // Numbers are turned into their text, so 2.5 reads back as 2.5.
        QTest::newRow("numbers become text")
            << QByteArray(R"({"id":123,"jobNumber":9001,"nickname":"a","content":"c",
            "dingCount":2.5})")
            << QStringList{"123", "9001", "a", "c", "2.5"} << QStringList{};
        QTest::newRow("null and wrong kinds unset")
            << QByteArray(R"({"id":null,"jobNumber":[1],"nickname":{"a":1},"content":"c"})")
            << QStringList{"", "", "", "c", ""}
            << QStringList{"id", "jobNumber", "nickname", "dingCount"};
        // A list instead of an object leaves every field null.
        QTest::newRow("not an object")
            << QByteArray(R"(["id","7"])") << QStringList{"", "", "", "", ""}
            << QStringList{"id", "jobNumber", "nickname", "content", "dingCount"};
    }

    void recordFromReply() {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, unset);
        QJsonParseError error;
        const QVariant reply = QJsonDocument::fromJson(json, &error).toVariant();
        // Every row is valid JSON; this check makes sure the rows themselves parse.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const CommentRecord r(reply);
        const QStringList got{r.id, r.jobNumber, r.nickname, r.content, r.dingCount};
        QCOMPARE(got, expected);
        const QMap<QString, QString> byKey{{"id", r.id},
                                           {"jobNumber", r.jobNumber},
                                           {"nickname", r.nickname},
                                           {"content", r.content},
                                           {"dingCount", r.dingCount}};
        // An empty expected value alone cannot tell a null string from an empty one, hence the
        // separate isNull check.
        for (const QString& key : unset)
            QVERIFY2(byKey.value(key).isNull(), qPrintable(key));
        // None of the rows carries time, photo or args5, so these stay null in every row.
        QVERIFY(r.time.isNull() && r.photo.isNull() && r.args5.isNull());
    }

    void avatar_data() {
        QTest::addColumn<QString>("jobNumber");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("url");
        // Rows spell out the choice. JZ job numbers in any letter case join a path onto kBase.
        // Otherwise a photo is used only when it is already an http or https address; file,
        // script, ftp, path-only and empty photos give no address, which toString shows as an
        // empty string.
        QTest::newRow("staff, upper case") << "JZ1001"
                                           << "/upload/a.png" << kBase + "/upload/a.png";
        QTest::newRow("staff, mixed case") << "jZ1001"
                                           << "/upload/a.png" << kBase + "/upload/a.png";
        QTest::newRow("dealer, full address") << "dl01"
                                              << "https://img.example/a.png"
                                              << "https://img.example/a.png";
        QTest::newRow("empty job number") << ""
                                          << "http://img.example/a.png"
                                          << "http://img.example/a.png";
        QTest::newRow("one character") << "j"
                                       << "http://img.example/a.png"
                                       << "http://img.example/a.png";
        QTest::newRow("dealer, path only") << "dl01"
                                           << "/upload/a.png"
                                           << "";
        QTest::newRow("file address") << "dl01"
                                      << "file:///etc/passwd"
                                      << "";
        QTest::newRow("script address") << "dl01"
                                        << "javascript:alert(1)"
                                        << "";
        QTest::newRow("ftp address") << "dl01"
                                     << "ftp://img.example/a.png"
                                     << "";
        QTest::newRow("no photo") << "jz01"
                                  << ""
                                  << "";
    }

    void avatar() {
        QFETCH(QString, jobNumber);
        QFETCH(QString, photo);
        QFETCH(QString, url);
        CommentRecord r;
        r.jobNumber = jobNumber;
        r.photo = photo;
        // An empty expected string stands for no address at all.
        QCOMPARE(r.avatarUrl(kBase).toString(), url);
    }

    void newReply_data() {
        QTest::addColumn<QString>("bhfJobNumber");
        QTest::addColumn<QString>("args5");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("isNew");
        // A reply is new only when it was written to the user's own job number and args5 is 2. A
        // read state of 1, another addressee, a guest with empty numbers or an empty state all
        // count as not new.
        QTest::newRow("unread reply to me") << "jz01"
                                            << "2"
                                            << "jz01" << true;
        QTest::newRow("read") << "jz01"
                              << "1"
                              << "jz01" << false;
        QTest::newRow("to someone else") << "jz02"
                                         << "2"
                                         << "jz01" << false;
        QTest::newRow("plain comment, guest") << ""
                                              << "2"
                                              << "" << false;
        QTest::newRow("state unreadable") << "jz01"
                                          << ""
                                          << "jz01" << false;
    }

    void newReply() {
        QFETCH(QString, bhfJobNumber);
        QFETCH(QString, args5);
        QFETCH(QString, user);
        QFETCH(bool, isNew);
        CommentRecord r;
        r.bhfJobNumber = bhfJobNumber;
        r.args5 = args5;
        QCOMPARE(r.isNewReplyTo(user), isNew);
    }

    void buildSplitRoundTrip_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quote");
        QTest::newRow("latin") << "yes"
                               << "Bob"
                               << "hello";
        QTest::newRow("chinese") << "同意"
                                 << "张三"
                                 << "新车不错";
        QTest::newRow("emoji") << "👍好"
                               << "李四😀"
                               << "a😀b";
        QTest::newRow("empty reply") << ""
                                     << "张三"
                                     << "原文";
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "";
    }

    void buildSplitRoundTrip() {
        QFETCH(QString, reply);
        QFETCH(QString, name);
        QFETCH(QString, quote);
        // build must equal replyFormat around quoteFormat, and split must give back the three
        // parts, with the name stored as ||name:.
        const QString content = build(reply, name, quote);
        QCOMPARE(content, replyFormat(reply, quoteFormat(name, quote)));
        QCOMPARE(split(content), (QStringList{reply, "||" + name + ":", quote}));
        // messageText shows the name as @name: instead, and reports a quote even when every part
        // is empty.
        const MessageText m = messageText(content);
        QCOMPARE(m.own, reply);
        QVERIFY(m.hasQuote);
        QCOMPARE(m.quoteHead, "@" + name + ":");
        QCOMPARE(m.quote, quote);
    }

    void cellColouring_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("nameAt");
        QTest::addColumn<int>("nameLength"); // 0: no blue range
        QTest::addColumn<int>("quoteAt");
        QTest::addColumn<int>("quoteLength"); // 0: no grey range
        // Rows use the real separator, so they hold whatever separator() returns.
        const QString x = separator();
        QTest::newRow("plain") << "新车不错"
                               << "新车不错" << 0 << 0 << 0 << 0;
        QTest::newRow("empty") << ""
                               << "" << 0 << 0 << 0 << 0;
        // Ranges are in UTF-16 units of the shown text. In the reply row ||张三: is blue from 2 for
        // 5 and 新车不错 grey from 7 for 4. The 👍 emoji takes two units, so its ||A: starts at 2 and
        // its quote at 6.
        QTest::newRow("reply") << "同意" + x + "||张三:" + x + "新车不错"
                               << "同意||张三:新车不错" << 2 << 5 << 7 << 4;
        QTest::newRow("reply with emoji") << "👍" + x + "||A:" + x + "q"
                                          << "👍||A:q" << 2 << 4 << 6 << 1;
        // An empty quote gets no grey range, and content made only of separators shows as empty
        // with no ranges.
        QTest::newRow("reply, empty quote") << "r" + x + "||A:" + x << "r||A:" << 1 << 4 << 0 << 0;
        QTest::newRow("only separators") << x + x << "" << 0 << 0 << 0 << 0;
        // Only exactly three parts are coloured: content that splits into two parts or four,
        // including a reply that itself holds the separator, is shown as stored.
        QTest::newRow("typed once") << "a" + x + "b"
                                    << "a" + x + "b" << 0 << 0 << 0 << 0;
        QTest::newRow("typed twice") << "a" + x + "b" + x + "c"
                                     << "abc" << 1 << 1 << 2 << 1;
        QTest::newRow("typed three times") << "a" + x + "b" + x + "c" + x + "d"
                                           << "a" + x + "b" + x + "c" + x + "d" << 0 << 0 << 0 << 0;
        // The answer itself holds the separator: four parts, shown whole.
        QTest::newRow("answer holds separator")
            << "a" + x + "b" + x + "||A:" + x + "q"
            << "a" + x + "b" + x + "||A:" + x + "q" << 0 << 0 << 0 << 0;
        // Two ξ are not the separator, so the text stays as it is.
        QTest::newRow("short separator") << "aξξb"
                                         << "aξξb" << 0 << 0 << 0 << 0;
    }

    // The cell's text and colours, and every range fits the label that shows them.
    void cellColouring() {
        QFETCH(QString, content);
        QFETCH(QString, text);
        QFETCH(int, nameAt);
        QFETCH(int, nameLength);
        QFETCH(int, quoteAt);
        QFETCH(int, quoteLength);
        const CellText cell = cellText(content);
        QCOMPARE(cell.text, text);
        QList<ColourRange> expected;
        if (nameLength)
            expected.append({nameAt, nameLength, nameColour()});
        if (quoteLength)
            expected.append({quoteAt, quoteLength, quoteColour()});
        // Ranges are compared one by one, in the order name, then quote.
        QCOMPARE(cell.colours.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(cell.colours[i].location, expected[i].location);
            QCOMPARE(cell.colours[i].length, expected[i].length);
            QCOMPARE(cell.colours[i].colour, expected[i].colour);
        }
        AttributedLabel label;
        label.setText(cell.text);
        // setColor succeeding for each range shows that every range lies inside the label's text.
        for (const ColourRange& r : cell.colours)
            QVERIFY(label.setColor(r.colour, r.location, r.length));
    }

    void colours() {
        QCOMPARE(nameColour(), QColor(53, 145, 250));
        // The quote colour is a grey: red 128 and no saturation.
        QCOMPARE(quoteColour().red(), 128);
        QCOMPARE(quoteColour().saturation(), 0);
    }

    void writers_data() {
        QTest::addColumn<QString>("typed"); // detail and list; message gets the reply only
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answered"); // the answered record's content
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("message");
        const QString x = separator();
        // A case where the three writers give the same text.
        const auto alike = [](const char* row, const QString& typed, const QString& name,
                              const QString& answered, const QString& written) {
            QTest::newRow(row) << typed << name << answered << written << written << written;
        };
        alike("answered text without colon", "@张三:同意", "张三", "新车不错",
              "同意" + x + "||张三:" + x + "新车不错");
        // With colons in the answered text the writers part ways: the detail keeps what follows
        // the last colon, c, the list keeps what comes before the first, a, and the message keeps
        // the whole a:b:c.
        QTest::newRow("answered text with colons") << "@B:ok"
                                                   << "B"
                                                   << "a:b:c"
                                                   << "ok" + x + "||B:" + x + "c"
                                                   << "ok" + x + "||B:" + x + "a"
                                                   << "ok" + x + "||B:" + x + "a:b:c";
        // One level of quoting: the answered reply's own text, never its quote.
        alike("answering a reply", "@B:ok", "B", "mine" + x + "||C:" + x + "older",
              "ok" + x + "||B:" + x + "mine");
        // A typed text made only of the prefix gives an empty reply.
        alike("prefix only", "@B:", "B", "q", x + "||B:" + x + "q");
        // A typed text shorter than, or no longer starting with, its prefix is all reply.
        alike("shorter than prefix", "@B", "Bob", "q", "@B" + x + "||Bob:" + x + "q");
        alike("nothing typed", "", "Bob", "q", x + "||Bob:" + x + "q");
        alike("prefix changed", "@Bo: hi", "Bob", "q", "@Bo: hi" + x + "||Bob:" + x + "q");
        alike("emoji name", "@李😀:好", "李😀", "q", "好" + x + "||李😀:" + x + "q");
        // An answered record with empty content leaves nothing after the last separator.
        alike("answered empty", "@B:r", "B", "", "r" + x + "||B:" + x);
    }

    void writers() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, answered);
        QFETCH(QString, detail);
        QFETCH(QString, list);
        QFETCH(QString, message);
        QCOMPARE(detailReply(typed, name, answered), detail);
        QCOMPARE(listReply(typed, name, answered), list);
        // The message writer takes a reply already stripped by replyText; the other two take the
        // typed text with its @name: prefix.
        QCOMPARE(messageReply(replyText(typed, name), name, answered), message);
    }

    void replyPrefixIsShownForm() {
        // The prefix shown to the user is @name:, and replyText drops exactly that from the start
        // of what was typed.
        QCOMPARE(replyPrefix(QStringLiteral("张三")), QStringLiteral("@张三:"));
        QCOMPARE(replyText(QStringLiteral("@张三:好"), QStringLiteral("张三")),
                 QStringLiteral("好"));
    }
};

QTEST_MAIN(TestCommentContent)
#include "tst_comment_content.moc"
