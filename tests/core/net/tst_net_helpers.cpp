/*
 * Tests the network layer's helpers without sending a request. It covers the break and entity
 * clean-up StringCommon applies to reply bodies, JsonHandler's JSON reader checked against
 * QJsonDocument, and the Reply accessors that read status envelopes and fields. It also covers MD5
 * and cache-path naming, QXNetworkItem's cache keys and form bodies, PathMethod's file age and
 * file-name checks, ServerAddress URL building and the .NET XML text clean-up. Each test runs
 * inside a fresh TestEnv made by init and released by cleanup. Each data-driven test pairs a _data
 * slot that fills rows with a slot that fetches them by column name.
 */
#include "core/net/JsonHandler.h"
#include "core/net/PathMethod.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/net/StringCommon.h"
#include "platform/services/Config.h"
#include "platform/services/Paths.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>

// The network layer's pure helpers: reply clean-up, JSON reader, envelope, names and addresses.
class TestNetHelpers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void cleanUp_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Each of the four entities is replaced, and &nbsp; becomes a plain space.
        QTest::newRow("entities") << "a&lt;b&gt;c&amp;d&nbsp;e"
                                  << "a<b>c&d e";
        // Only \r, \n and \t are removed. Ordinary spaces stay.
        QTest::newRow("line breaks and tabs go") << "{\"t\":\"x\r\ny\tz\"}"
                                                 << "{\"t\":\"xyz\"}";
        // Breaks are removed before entities are replaced, so "&g\nt;" closes up to "&gt;" and
        // then becomes ">".
        QTest::newRow("break inside an entity") << "&g\nt;&l\r\nt;"
                                                << "><";
        // The replacements run one after another: only "&amp;" feeds a later one.
        QTest::newRow("amp then nbsp") << "&amp;nbsp;"
                                       << " ";
        // The &gt; pass runs before the &amp; pass, so the "&gt;" that &amp; leaves behind is
        // never revisited.
        QTest::newRow("amp then gt stays") << "&amp;gt;"
                                           << "&gt;";
        // The &amp; pass does not rescan its own output, so one level is removed and "&amp;nbsp;"
        // holds no "&nbsp;" for the last pass.
        QTest::newRow("double amp") << "&amp;amp;nbsp;"
                                    << "&amp;nbsp;";
        // An ampersand that starts no known entity, even one at the very end, is left alone.
        QTest::newRow("bare ampersand") << "a & b &"
                                        << "a & b &";
        // Multi-byte UTF-8 next to an entity must survive both overloads.
        QTest::newRow("chinese") << "加载中&lt;"
                                 << "加载中<";
        QTest::newRow("empty") << ""
                               << "";
    }
    void cleanUp() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The QByteArray overload must give the UTF-8 bytes of the same result the QString
        // overload gives.
        QCOMPARE(StringCommon::ignoreHTMLSpecialString(in), out);
        QCOMPARE(StringCommon::ignoreHTMLSpecialString(in.toUtf8()), out.toUtf8());
    }

    // Longer texts go through the block-wise scan; it must equal the replacements in turn.
    void cleanUpEqualsReplacementsInTurn() {
        // The alphabet is weighted toward pieces of entities and holds the three break characters
        // and one three-byte UTF-8 sequence. Random texts therefore often contain entities,
        // near-misses and breaks that split them.
        const QByteArray alphabet = QByteArray("&&&gtlampnbs;;x\r\n\t ") + "\xe5\xb2\x9a";
        // A fixed seed means every run checks the same 3000 inputs, so any failure reproduces.
        QRandomGenerator random(7);
        for (int round = 0; round < 3000; ++round) {
            // Lengths run from 0 to 89 bytes, since bounded's upper end is exclusive. Every byte
            // is then overwritten by the loop below.
            QByteArray in(random.bounded(0, 90), Qt::Uninitialized);
            for (char& c : in)
                c = alphabet[random.bounded(int(alphabet.size()))];
            // The reference result removes breaks first, then applies the four entity replacements
            // in the order the clean-up must follow.
            QByteArray expected = in;
            expected.replace('\r', "").replace('\n', "").replace('\t', "");
            expected.replace("&gt;", ">")
                .replace("&lt;", "<")
                .replace("&amp;", "&")
                .replace("&nbsp;", " ");
            QCOMPARE(StringCommon::ignoreHTMLSpecialString(in), expected);
        }
        // Nothing to change: the same bytes come back, not a copy.
        const QByteArray plain = QByteArray("{\"msg\":\"a & b\"}").repeated(10);
        // The 150-byte text holds a bare "&" that starts no entity, so the scan must pass over it
        // and still decide to change nothing.
        QVERIFY(StringCommon::ignoreHTMLSpecialString(plain).isSharedWith(plain));
    }

    void replyPathCleansBeforeParsing() {
        // A raw line feed inside a JSON string is invalid, so this only parses because parseReply
        // removes it before reading.
        const QVariant v =
            QXNetworkItem::parseReply("{\"status\":\"0\",\n\"msg\":\"a&lt;b&gt;\",\"t\":\"x\ny\"}");
        QCOMPARE(Reply::text(v, "msg"), QString("a<b>"));
        QCOMPARE(Reply::text(v, "t"), QString("xy")); // the clean-up drops line feeds in strings
        QVERIFY(Reply::isSuccess(v));
    }

    void jsonReader_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        // Rows pair valid shapes with malformed input. The valid side has a byte-order mark,
        // duplicate keys, escapes and surrogate pairs. The malformed side has trailing commas,
        // leading zeros, an overflowing exponent, bad UTF-8 bytes, bad escapes and missing colons.
        // A bare number or text at the top level is refused, so only an object or array counts as
        // a reply.
        const QList<QPair<const char*, bool>> cases = {
            {"{\"a\":1,\"b\":[true,false,null,\"x\"],\"c\":{\"d\":-1.5e2}}", true},
            {"[\"\\u00e9\\ud83d\\ude00\\n\\\"\\/\"]", true},
            {"\xef\xbb\xbf{\"a\":1}", true},
            {"{\"a\":\"中文\"}", true},
            {"{\"a\":1,\"a\":2}", true},
            {"[9223372036854775807,9223372036854775808,1.0,0.1,-0]", true},
            {" [ ] ", true},
            {"{}", true},
            {"1", false},
            {"\"text\"", false},
            {"", false},
            {"<html><body>500</body></html>", false},
            {"{\"a\":1,}", false},
            {"[1] x", false},
            {"[01]", false},
            {"[1e400]", false},
            {"{\"a\":\"\xff\"}", false},
            {"{\"a\":\"\xc0\xaf\"}", false},
            {"{\"a\":\"\xed\xa0\x80\"}", false},
            {"[\"unterminated", false},
            {"[\"\\x\"]", false},
            {"{\"a\" 1}", false},
            // Objects of a list that repeat, drop, add, reorder or double their keys.
            {"[{\"a\":1,\"b\":2},{\"a\":3,\"b\":4},{\"a\":5,\"b\":6}]", true},
            {"[{\"a\":1,\"b\":2},{\"a\":3},{\"a\":5,\"b\":6,\"c\":7},{}]", true},
            {"[{\"b\":1,\"a\":2},{\"b\":3,\"a\":4},{\"a\":5,\"b\":6}]", true},
            {"[{\"a\":1,\"a\":2,\"b\":0},{\"a\":3,\"a\":4,\"b\":0},{\"a\":5}]", true},
            {"[{\"ab\":1},{\"a\":2},{\"abc\":3},{\"a\\\"b\":4},{\"a\\\"b\":5}]", true},
            {"[{\"a\\u0041\":1},{\"aA\":2},{\"a\\u0041\":3}]", true},
            {"[{\"a\":{\"a\":1}},{\"a\":{\"a\":2,\"b\":[{\"a\":3}]}},{\"a\":[]}]", true},
            {"[{\"a\":1,\"b\":2},{\"a\":3,\"b\" 4}]", false},
            {"[{\"a\":1,\"b\":2},{\"a\":3,\"b\":4]", false},
            // Long strings and blank runs, read a block at a time.
            {"{\"long key with \\\"escapes\\\" past a block\":\"0123456789abcdef\\u00e9x\"}", true},
            {"[\"0123456789abcdef0123456789\u00e9\u4e2d\",                     \"x\"]", true},
            {"[\"0123456789abcdef01234567\\n89\"]\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t", true},
            {"[\"0123456789abcdef0123456\x01"
             "789\"]",
             false},
            {"[\"0123456789abcdef0123456\xff"
             "789\"]",
             false},
            {"[\"0123456789abcdef\xe4\xb8\"]", false},
            // Integers past 64 bits are read as doubles; digits in texts stay as they are.
            {"[18446744073709551616,-9223372036854775809,123456789012345678901234567890]", true},
            {"{\"s\":\"99999999999999999999\",\"n\":99999999999999999999,\"t\":\"\\\"1\"}", true},
            {"[99999999999999999999,1.5e3,-2E-2,1e400]", false},
            {"[99999999999999999999,]", false},
            {"[99999999999999999999", false},
            {"[\"a\\u0000b\"]", true},
            // A number too small for a double is refused; zero and the smallest doubles are not.
            {"[1e-400]", false},
            {"[0.0,-1.5e-400]", false},
            {"[0.0,0e-400,-0.0,1e-320,4.9e-324]", true},
            {"{\"a\":\"1e-400\",\"b\":0.0}", true},
            // A lone surrogate is no UTF-8 text.
            {"[\"\\ud800\"]", false},
            {"[\"\\udc00x\"]", false},
            {"[\"\\ud800\\u0041\"]", false},
            {"\xef\xbb\xbf\xef\xbb\xbf[]", false},
        };
        // Each row is named by its own JSON text.
        for (const auto& [json, valid] : cases)
            QTest::newRow(json) << QByteArray(json) << valid;
        // JSON holds no zero byte outside an escape.
        QTest::newRow("zero after") << QByteArray("[1]\0", 4) << false;
        // Embedded zero bytes need an explicit length, since a C string would end at the first
        // one.
        QTest::newRow("zero between") << QByteArray("[1,\0 2]", 7) << false;
        QTest::newRow("zero in text") << QByteArray("[\"a\0\"]", 6) << false;
    }
    void jsonReader() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        // Refusal shows as an invalid QVariant. For valid input, the whole tree must equal what
        // QJsonDocument::toVariant gives for the same bytes.
        const QVariant ours = JsonHandler::JSONValue(json);
        QCOMPARE(ours.isValid(), valid);
        if (valid) // the same tree as Qt's own reader gives
            QCOMPARE(ours, QJsonDocument::fromJson(json).toVariant());
    }

    // Texts of one reply share storage: each must still stand alone (ended by a zero, changed
    // without touching the others, alive after the tree and after later replies).
    void jsonTextsStandAlone() {
        QByteArray json = "[";
        for (int i = 0; i < 3000; ++i) // several storage blocks
            json += "\"text " + QByteArray::number(i) + " \u00e9 中\",";
        // A 5000-byte text and an empty text end the list, so it holds 3002 entries and the last
        // stored text has length zero.
        json += "\"" + QByteArray(5000, 'x') + "\",\"\"]";
        const QVariant tree = JsonHandler::JSONValue(json);
        QCOMPARE(tree, QJsonDocument::fromJson(json).toVariant());

        const QVariantList list = tree.toList();
        QString first = list.at(0).toString();
        QString second = list.at(1).toString();
        const QString kept = list.at(2999).toString();
        for (const QVariant& v : list) {
            const QString s = v.toString();
            // Reading one past the end of utf16() must find a zero, so no text may run straight
            // into its neighbour in shared storage.
            QCOMPARE(s.utf16()[s.size()], u'\0');
        }
        // Changing first must detach it, leaving second and the tree's own entry 0 as they were
        // parsed.
        first.append(QStringLiteral(" and more"));
        first[0] = QLatin1Char('T');
        QCOMPARE(first, QStringLiteral("Text 0 \u00e9 中 and more"));
        QCOMPARE(second, QStringLiteral("text 1 \u00e9 中"));
        QCOMPARE(list.at(0).toString(), QStringLiteral("text 0 \u00e9 中"));

        // A second parse runs before kept is checked, so kept must not point into storage that the
        // new parse reuses.
        const QVariant again = JsonHandler::JSONValue(QByteArray("[\"other\",\"words\"]"));
        QCOMPARE(again.toList().at(1).toString(), QStringLiteral("words"));
        QCOMPARE(kept, QStringLiteral("text 2999 \u00e9 中"));
    }

    void jsonTextsOutliveTheirTree() {
        QString kept;
        {
            const QVariant tree = JsonHandler::JSONValue(QByteArray("[\"keep me\",\"drop\"]"));
            // kept holds only the QString taken from the tree, and the tree is destroyed at the
            // closing brace.
            kept = tree.toList().at(0).toString();
        }
        // Later replies must not write over storage a text still uses.
        for (int i = 0; i < 3; ++i)
            JsonHandler::JSONValue(QByteArray("[\"overwrite\",\"everything here\"]"));
        QCOMPARE(kept, QStringLiteral("keep me"));
        // Appending makes kept grow its buffer, which must still work after its original storage
        // has been reused.
        kept += QStringLiteral("!");
        QCOMPARE(kept, QStringLiteral("keep me!"));
    }

    void jsonReaderSurvivesDeepNesting() {
        // 100000 levels is far past the limit and must be refused without crashing. 100 levels is
        // within it.
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        QVERIFY(!JsonHandler::JSONValue(deep).isValid());
        const QByteArray ok = QByteArray(100, '[') + QByteArray(100, ']');
        QVERIFY(JsonHandler::JSONValue(ok).isValid());
        // Nesting is limited to 512 arrays and objects.
        const auto nested = [](int depth) {
            QByteArray json;
            for (int i = 0; i < depth; ++i)
                json += i % 2 ? "{\"k\":" : "[";
            json += "1";
            for (int i = depth - 1; i >= 0; --i)
                json += i % 2 ? "}" : "]";
            return json;
        };
        // Mixed nesting and pure arrays both sit exactly on the limit: 512 passes and 513 fails.
        QVERIFY(JsonHandler::JSONValue(nested(512)).isValid());
        QVERIFY(!JsonHandler::JSONValue(nested(513)).isValid());
        QVERIFY(JsonHandler::JSONValue(QByteArray(512, '[') + QByteArray(512, ']')).isValid());
        QVERIFY(!JsonHandler::JSONValue(QByteArray(513, '[') + QByteArray(513, ']')).isValid());
        // Also after a reply large enough to need a new parser.
        QByteArray large = "[";
        // Each entry is 23 bytes, so the reply is about 4.6 MB. The count 200001 includes the
        // closing 1.
        for (int i = 0; i < 200000; ++i)
            large += "\"twenty bytes of text\",";
        large += "1]";
        QCOMPARE(JsonHandler::JSONValue(large).toList().size(), 200001);
        // The depth limit must hold the same way on the parser used after the large reply.
        QVERIFY(JsonHandler::JSONValue(nested(512)).isValid());
        QVERIFY(!JsonHandler::JSONValue(nested(513)).isValid());
    }

    // Numbers keep the types callers read: whole numbers within 64 bits as integers, others as
    // doubles.
    void jsonNumberTypes_data() {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        const int integer = QMetaType::LongLong;
        const int real = QMetaType::Double;
        QTest::newRow("integer") << QByteArray("123") << integer << QVariant(123LL);
        QTest::newRow("negative zero") << QByteArray("-0") << integer << QVariant(0LL);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << integer
                                 << QVariant(9223372036854775807LL);
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << integer
                                  << QVariant(qlonglong(-9223372036854775807LL - 1));
        // A fraction or exponent that still gives a whole value within 64 bits reads as an
        // integer, so 1.0 gives 1 and 1e2 gives 100.
        QTest::newRow("whole fraction") << QByteArray("1.0") << integer << QVariant(1LL);
        QTest::newRow("whole exponent") << QByteArray("1e2") << integer << QVariant(100LL);
        QTest::newRow("fraction") << QByteArray("1.5") << real << QVariant(1.5);
        // 9223372036854775808 is one past the qint64 maximum, so it stays a double rather than
        // becoming a quint64.
        QTest::newRow("past qint64")
            << QByteArray("9223372036854775808") << real << QVariant(9223372036854775808.0);
        QTest::newRow("past quint64")
            << QByteArray("18446744073709551616") << real << QVariant(18446744073709551616.0);
        // As a double, -9223372036854775809 rounds to exactly -2^63, which fits qint64, so it
        // becomes the integer minimum. Positive 2^63 does not fit and stays a double.
        QTest::newRow("below qint64") << QByteArray("-9223372036854775809") << integer
                                      << QVariant(qlonglong(-9223372036854775807LL - 1));
        QTest::newRow("thirty digits") << QByteArray("123456789012345678901234567890") << real
                                       << QVariant(123456789012345678901234567890.0);
        QTest::newRow("large exponent") << QByteArray("1e30") << real << QVariant(1e30);
    }
    void jsonNumberTypes() {
        QFETCH(QByteArray, number);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        const QVariant v = JsonHandler::JSONValue("{\"n\":" + number + "}").toMap().value("n");
        QCOMPARE(v.typeId(), type);
        QCOMPARE(v, value);
        // Each number is also read as a list item, and the same digits in quotes must stay a
        // string exactly as written.
        const QVariant inList = JsonHandler::JSONValue("[\"" + number + "\"," + number + "]");
        QCOMPARE(inList.toList().value(0), QVariant(QString::fromLatin1(number)));
        QCOMPARE(inList.toList().value(1).typeId(), type);
    }

    // A byte-order mark may lead the reply; inside a text it is part of the text.
    void jsonByteOrderMarks() {
        const QVariant v = JsonHandler::JSONValue(QByteArray(
            "\xef\xbb\xbf{\"\xef\xbb\xbfk\":[\"\xef\xbb\xbf\xef\xbb\xbfx\",\"\xef\xbb\xbf\"]}"));
        const QVariantMap map = v.toMap();
        // The key keeps its leading U+FEFF, so a lookup by plain "k" would miss it.
        QCOMPARE(map.keys(), QStringList{QStringLiteral("\uFEFFk")});
        QCOMPARE(map.first().toList(),
                 (QVariantList{QStringLiteral("\uFEFF\uFEFFx"), QStringLiteral("\uFEFF")}));
    }

    void jsonContainersAreMutable() {
        // The QString overload gives the same kind of tree. Its lists and maps are ordinary Qt
        // containers that can be copied out, extended and written back.
        QVariant v = JsonHandler::JSONValue(QString("{\"data\":[{\"id\":\"1\"}]}"));
        QVariantMap map = v.toMap();
        QVariantList list = map["data"].toList();
        list.append(QVariantMap{{"id", "2"}});
        map["data"] = list;
        QCOMPARE(Reply::array(map, "data").size(), 2);
        // A null QString is not JSON and gives an invalid QVariant.
        QVERIFY(!JsonHandler::JSONValue(QString()).isValid());
    }

    void envelope_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("status"); // -999: none
        // Success means status 0, whether written as a text, an integer or a whole double.
        QTest::newRow("text 0") << QByteArray("{\"status\":\"0\"}") << "status" << true << 0;
        QTest::newRow("number 0") << QByteArray("{\"status\":0}") << "status" << true << 0;
        QTest::newRow("number 0.0") << QByteArray("{\"status\":0.0}") << "status" << true << 0;
        QTest::newRow("text 1") << QByteArray("{\"status\":\"1\",\"msg\":\"x\"}") << "status"
                                << false << 1;
        QTest::newRow("number 2") << QByteArray("{\"status\":2}") << "status" << false << 2;
        // A status that is missing, null, empty, a word, a boolean, a fraction or an object gives
        // no status (-999 here) and no success. So does a reply that is an array or not JSON.
        QTest::newRow("missing") << QByteArray("{\"msg\":\"x\"}") << "status" << false << -999;
        QTest::newRow("null") << QByteArray("{\"status\":null}") << "status" << false << -999;
        QTest::newRow("empty text") << QByteArray("{\"status\":\"\"}") << "status" << false << -999;
        QTest::newRow("word") << QByteArray("{\"status\":\"ok\"}") << "status" << false << -999;
        QTest::newRow("false") << QByteArray("{\"status\":false}") << "status" << false << -999;
        QTest::newRow("fraction") << QByteArray("{\"status\":0.5}") << "status" << false << -999;
        QTest::newRow("object") << QByteArray("{\"status\":{}}") << "status" << false << -999;
        QTest::newRow("array reply") << QByteArray("[{\"status\":0}]") << "status" << false << -999;
        QTest::newRow("not json") << QByteArray("<html>error</html>") << "status" << false << -999;
        // The caller chooses the key, and a body using "state" only counts when "state" is asked
        // for.
        QTest::newRow("state") << QByteArray("{\"state\":\"0\"}") << "state" << true << 0;
        QTest::newRow("state is not status")
            << QByteArray("{\"state\":0}") << "status" << false << -999;
    }
    void envelope() {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(bool, success);
        QFETCH(int, status);
        const QVariant reply = QXNetworkItem::parseReply(body);
        QCOMPARE(Reply::isSuccess(reply, key), success);
        QCOMPARE(Reply::status(reply, key).value_or(-999), status);
    }

    // The one decision every screen takes its branch from.
    void outcome_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("outcome");   // Reply::Outcome
        QTest::addColumn<int>("refusedAs"); // the code refusedWith() hears; 0: none
        const int unreadable = int(Reply::Outcome::Unreadable);
        const int refused = int(Reply::Outcome::Refused);
        const int accepted = int(Reply::Outcome::Accepted);
        QTest::newRow("0") << QByteArray("{\"status\":0}") << "status" << accepted << 0;
        QTest::newRow("text 0") << QByteArray("{\"status\":\"0\"}") << "status" << accepted << 0;
        // Any other numeric status, negative ones included, is Refused, and refusedWith matches
        // exactly that code.
        QTest::newRow("1") << QByteArray("{\"status\":\"1\"}") << "status" << refused << 1;
        QTest::newRow("-1") << QByteArray("{\"status\":-1}") << "status" << refused << -1;
        QTest::newRow("2") << QByteArray("{\"status\":2}") << "status" << refused << 2;
        // A missing or non-numeric status, HTML and a top-level array are all Unreadable rather
        // than Refused.
        QTest::newRow("no status") << QByteArray("{\"msg\":\"x\"}") << "status" << unreadable << 0;
        QTest::newRow("word") << QByteArray("{\"status\":\"ok\"}") << "status" << unreadable << 0;
        QTest::newRow("not json") << QByteArray("<html>502</html>") << "status" << unreadable << 0;
        QTest::newRow("array") << QByteArray("[{\"status\":0}]") << "status" << unreadable << 0;
        QTest::newRow("state 0") << QByteArray("{\"state\":\"0\"}") << "state" << accepted << 0;
        // refusedWith takes no key, and this row expects it to match no code, since the body
        // carries "state" rather than "status".
        QTest::newRow("state 1") << QByteArray("{\"state\":\"1\"}") << "state" << refused << 0;
        QTest::newRow("state is not status")
            << QByteArray("{\"status\":0}") << "state" << unreadable << 0;
    }
    void outcome() {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(int, outcome);
        QFETCH(int, refusedAs);
        const QVariant reply = QXNetworkItem::parseReply(body);
        QCOMPARE(int(Reply::outcome(reply, key)), outcome);
        QCOMPARE(Reply::isSuccess(reply, key), outcome == int(Reply::Outcome::Accepted));
        // Trying -1 to 2 makes refusedWith true only for the one refused code and false for every
        // other.
        for (int code : {-1, 0, 1, 2})
            QCOMPARE(Reply::refusedWith(reply, code), refusedAs != 0 && code == refusedAs);
    }

    void valuesFromReplies() {
        const QVariant r = JsonHandler::JSONValue(QByteArray(
            "{\"msg\":\"错误\",\"id\":123,\"f\":1.5,\"big\":12345678901234,\"n\":null,\"b\":true,"
            "\"l\":[],\"o\":{\"pageTotal\":\"3\"},\"count\":\"7\"}"));
        QCOMPARE(Reply::message(r), QString("错误"));
        // Reply::text writes integers and doubles as plain decimal text, with no exponent even for
        // 12345678901234.
        QCOMPARE(Reply::text(r, "id"), QString("123"));
        QCOMPARE(Reply::text(r, "f"), QString("1.5"));
        QCOMPARE(Reply::text(r, "big"), QString("12345678901234"));
        // Null, a missing key and a list each give a null QString, not an empty one.
        QVERIFY(Reply::text(r, "n").isNull());
        QVERIFY(Reply::text(r, "missing").isNull());
        QVERIFY(Reply::text(r, "l").isNull());
        // A boolean true reads as "1".
        QCOMPARE(Reply::text(r, "b"), QString("1"));
        QVERIFY(Reply::array(r, "l").isEmpty());
        // Asking for an array where an object sits gives an empty list.
        QVERIFY(Reply::array(r, "o").isEmpty());
        QCOMPARE(Reply::integer(Reply::object(r, "o"), "pageTotal"), 3);
        // integer reads numeric texts such as "7" but gives 0 for the non-numeric message.
        QCOMPARE(Reply::integer(r, "count"), 7);
        QCOMPARE(Reply::integer(r, "msg"), 0);
        // Not an object at all.
        QVERIFY(Reply::text(QVariant(), "id").isNull());
        QVERIFY(Reply::object(QVariantList{1}, "o").isEmpty());
        // A reply that is a bare text has no message.
        QVERIFY(Reply::message(QVariant("text")).isNull());
    }

    void md5AndCachePath() {
        // The hash is upper-case hex of the UTF-8 bytes, and the empty-input value is the standard
        // MD5 of no data.
        QCOMPARE(StringCommon::MD5Hash(""), QString("D41D8CD98F00B204E9800998ECF8427E"));
        QCOMPARE(StringCommon::MD5Hash("中"), QString("AED1DFBC31703955E64806B799B67645"));
        // A cache path is the documents file named by the MD5 of the given name.
        QCOMPARE(StringCommon::pathWithfileName("x"),
                 Paths::documentsFile("9DD4E461268C8034F5C8564E155C67A6"));
    }

    void cacheKeys() {
        const QString url = "http://h/a.do";
        // With no parameters the key is the URL itself, with no trailing "?".
        QCOMPARE(QXNetworkItem::cacheKey(url, {}), url);
        const QVariantMap p{{"aid", "1"}, {"pageNum", 2}};
        // Parameters follow in the map's key order, joined by "&" and "=".
        QCOMPARE(QXNetworkItem::cacheKey(url, p), url + "?aid=1&pageNum=2");
        // A copy of the map must give the same key.
        QCOMPARE(QXNetworkItem::cacheKey(url, p), QXNetworkItem::cacheKey(url, QVariantMap(p)));
        QVariantMap q = p;
        q["pageNum"] = 3;
        QVERIFY(QXNetworkItem::cacheKey(url, q) != QXNetworkItem::cacheKey(url, p));
        // A value holding "&" and "=" cannot pose as two fields.
        const QVariantMap one{{"a", "x&b=y"}};
        const QVariantMap two{{"a", "x"}, {"b", "y"}};
        QVERIFY(QXNetworkItem::cacheKey(url, one) != QXNetworkItem::cacheKey(url, two));
        // Values are percent-encoded from UTF-8, with space as %20 and "+" as %2B. That encoding
        // keeps "x&b=y" as one field.
        QCOMPARE(QXNetworkItem::cacheKey(url, {{"k", "中 +"}}), url + "?k=%E4%B8%AD%20%2B");
    }

    void formBody() {
        // Values are escaped the same way as in cache keys, and an integer is written as its
        // digits. An empty map gives no bytes.
        QCOMPARE(QXNetworkItem::formBody({{"a", "1+1 = 2"}, {"b", "中"}, {"c", 5}}),
                 QByteArray("a=1%2B1%20%3D%202&b=%E4%B8%AD&c=5"));
        QCOMPARE(QXNetworkItem::formBody({}), QByteArray());
    }

    void fileAge_data() {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("timedOut");
        QTest::newRow("fresh") << 0 << false;
        // The limit is 3600 seconds, and these rows sit one second either side of it, so the
        // result does not depend on how exactly 3600 is treated.
        QTest::newRow("3599 s") << 3599 << false;
        QTest::newRow("3601 s") << 3601 << true;
    }
    void fileAge() {
        QFETCH(int, age);
        QFETCH(bool, timedOut);
        const QString path = Paths::documentsFile("aged");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Flushing before setting the time keeps the pending write from updating the modification
        // time afterwards.
        f.flush();
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                              QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(PathMethod::isTimeOutWithPath(path, 3600), timedOut);
        // A file that does not exist is not reported as timed out.
        QVERIFY(!PathMethod::isTimeOutWithPath(Paths::documentsFile("none"), 3600));
    }

    void safeNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("picture") << "20140501_1.jpg" << true;
        QTest::newRow("chinese") << "图片.png" << true;
        // Empty names, dot names, names with either slash and the names of the app's own storage
        // files are all refused.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("slash") << "../x.jpg" << false;
        QTest::newRow("backslash") << "a\\b.jpg" << false;
        QTest::newRow("news.db") << "news.db" << false;
        QTest::newRow("offlinepath") << "offlinepath" << false;
        QTest::newRow("messages") << "Themessage.plist" << false;
        QTest::newRow("user db") << "QuorvantProject.db" << false;
        QTest::newRow("badge") << "badge" << false;
    }
    void safeNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        // Refusal shows as a null QString.
        QCOMPARE(PathMethod::safeFileName(name).isNull(), !safe);
    }

    void addresses() {
        Config::instance().set("server/host", "news.example");
        Config::instance().set("server/port", 8080);
        // apiBase, actionUrl and defaultShareImage keep a double slash after the server base,
        // while platformSignInUrl and resourceUrl join with a single one.
        QCOMPARE(ServerAddress::serverBase(), QString("http://news.example:8080/dravenholt"));
        QCOMPARE(ServerAddress::apiBase(),
                 QString("http://news.example:8080/dravenholt//administration/console/"));
        QCOMPARE(ServerAddress::actionUrl("lunBoImages/geturl_app.do"),
                 QString("http://news.example:8080/dravenholt//administration/console/"
                         "lunBoImages/geturl_app.do"));
        QCOMPARE(
            ServerAddress::platformSignInUrl(),
            QString("http://news.example:8080/dravenholt/administration/externalmem/log_app.do"));
        QCOMPARE(ServerAddress::resourceUrl("/upload/a.jpg"),
                 QString("http://news.example:8080/dravenholt/upload/a.jpg"));
        QCOMPARE(ServerAddress::defaultShareImage(),
                 QString("http://news.example:8080/dravenholt//images/ic_launcher_web.png"));
    }

    void webAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        // Only http and https are allowed, in any letter case and with a host. file, javascript,
        // relative and host-less addresses are refused.
        QTest::newRow("http") << "http://a.b/c" << true;
        QTest::newRow("https") << "HTTPS://a.b/c?d=1" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "/upload/a.jpg" << false;
        QTest::newRow("no host") << "http:///x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(ServerAddress::isWebAddress(address), allowed);
    }

    void dotNetString_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("out");
        // Backslashes and escaped tags are dropped from the root text. Text from nested elements
        // and CDATA is joined, and line breaks are removed.
        QTest::newRow("root text")
            << "<string xmlns=\"http://tempuri.org/\">a\\b&lt;br&gt;c&lt;p&gt;d</string>"
            << "abcd";
        QTest::newRow("nested and cdata") << "<r><x>1</x><![CDATA[<br>2]]>\n3</r>"
                                          << "123";
        // Input that is not XML gives a null QString.
        QTest::newRow("not xml") << "not xml" << QString();
        // Declared entities are never expanded, and nothing is fetched.
        QTest::newRow("internal entity") << "<!DOCTYPE r [<!ENTITY e \"zz\">]><r>x&e;y</r>"
                                         << "xy";
        // This row expects null, so the document with nested entity declarations is refused as a
        // whole.
        QTest::newRow("entity bomb")
            << "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><r>x&c;y</r>"
            << QString();
        // The external entity adds nothing, and only the element's own "x" remains.
        QTest::newRow("external entity")
            << "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><r>x&e;</r>"
            << "x";
        // A DOCTYPE that names a DTD does not stop parsing, and the root text still comes through.
        QTest::newRow("remote dtd") << "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\"><r>ok</r>"
                                    << "ok";
    }
    void dotNetString() {
        QFETCH(QString, xml);
        QFETCH(QString, out);
        const QString result = StringCommon::ignoreDotNetSpecialString(xml);
        // Two QStrings can compare equal when one is null and the other empty, so nullness is
        // checked first.
        QCOMPARE(result.isNull(), out.isNull());
        QCOMPARE(result, out);
    }
};

QTEST_MAIN(TestNetHelpers)
#include "tst_net_helpers.moc"
