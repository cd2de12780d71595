/*
 * Checks the on-disk formats behind the store: XML property lists written and read through
 * PropertyList, keyed archives of record maps and NewsModel lists through KeyedArchive, and how
 * NewsModel fills its text fields from reply dictionaries. Each test runs against a fresh TestEnv
 * made in init and dropped in cleanup, and puts its files under Paths::documentsFile. Data-driven
 * tests pair a _data table with a body that fetches one row at a time. Much of the checking
 * separates a null QString (unset) from an empty one, because the stores are expected to keep that
 * difference across a write and a read, and QString equality alone cannot see it.
 */
#include "core/store/NewsModel.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/Paths.h"
#include "platform/services/PropertyList.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {
// Plants raw bytes, such as malformed input, on disk. QVERIFY returns only from this helper, so a
// failed open ends writeFile but the calling test goes on and fails on its own checks.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file compares as empty
// contents.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Wraps a body in the XML declaration and the plist root element, so malformed rows differ only in
// the part under test.
QByteArray plist(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}
} // namespace

class TestStoreFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // A new TestEnv for every test function run, reset in cleanup, so files left by one case are
    // not seen by the next.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void plistRoundTrip_data() {
        QTest::addColumn<QVariant>("value");
        // Non-ASCII text, the XML special characters <, & and the double quote, a newline and a
        // tab must all come back unchanged.
        QTest::newRow("text") << QVariant(QStringLiteral("中文 <&> \"q\" \n tab\t"));
        // Empty but not null; the body checks separately that it does not come back null.
        QTest::newRow("empty text") << QVariant(QString(QLatin1String("")));
        // This is -(2^53 + 1), one past the integers a double holds exactly, so a round trip
        // through double would change the last digit.
        QTest::newRow("integer") << QVariant(qlonglong(-9007199254740993LL));
        // The largest quint64, above the whole qint64 range, so it only survives as an unsigned
        // value.
        QTest::newRow("unsigned above signed range")
            << QVariant(qulonglong(18446744073709551615ULL));
        QTest::newRow("real") << QVariant(0.1);
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("date") << QVariant(QDateTime(QDate(2015, 3, 9), QTime(8, 1, 2), Qt::UTC));
        // Nine bytes including a zero byte; the explicit length keeps the leading zero from ending
        // the array.
        QTest::newRow("data") << QVariant(QByteArray("\x00\x01\xff bytes", 9));
        QTest::newRow("empty data") << QVariant(QByteArray(""));
        QTest::newRow("empty array") << QVariant(QVariantList{});
        QTest::newRow("empty dict") << QVariant(QVariantMap{});
        QTest::newRow("nested") << QVariant(QVariantList{
            QVariantMap{{"msg", "abc"}, {"n", qlonglong(3)}, {"list", QVariantList{true, 1.5}}},
            QVariantMap{{"msg", ""}}});
    }
    // Beyond equality, the type id must match, so an integer that came back as a real or as text
    // fails even where QVariant comparison would convert it.
    void plistRoundTrip() {
        QFETCH(QVariant, value);
        const QString path = Paths::documentsFile("round.plist");
        QString error;
        QVERIFY2(PropertyList::write(path, value, &error), qPrintable(error));
        const QVariant back = PropertyList::read(path, &error);
        QVERIFY2(back.isValid(), qPrintable(error));
        QCOMPARE(back, value);
        QCOMPARE(back.typeId(), value.typeId());
        // QString equality treats null and empty alike, so the empty-text row needs this extra
        // check.
        if (value.typeId() == QMetaType::QString)
            QVERIFY(!back.toString().isNull());
    }

    // Uses the in-memory toData and fromData pair. NaN never compares equal, so each element is
    // tested by class instead of comparing the lists.
    void plistSpecialReals() {
        const QVariant back =
            PropertyList::fromData(PropertyList::toData(QVariantList{qInf(), -qInf(), qQNaN()}));
        const QVariantList list = back.toList();
        QCOMPARE(list.size(), 3);
        QVERIFY(std::isinf(list[0].toDouble()) && list[0].toDouble() > 0);
        QVERIFY(std::isinf(list[1].toDouble()) && list[1].toDouble() < 0);
        QVERIFY(std::isnan(list[2].toDouble()));
    }

    void plistReadsForeignLayout() {
        // Another writer's layout: a doctype, comments, CDATA, wrapped data, entity references.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE plist SYSTEM \"file://localhost/plist.dtd\">\n"
                               "<plist version=\"1.0\">\n<!-- c -->\n<dict>\n"
                               "  <key>a&amp;b</key><string><![CDATA[<raw>]]></string>\n"
                               "  <key>d</key><data>\n  AAE=\n  </data>\n"
                               "  <key>empty</key><string/>\n"
                               "  <key>i</key><integer> 42 </integer>\n"
                               "</dict>\n</plist>\n";
        QString error;
        // The document has a doctype, comments, a CDATA section, base64 split over lines with
        // spaces, an escaped key, a self-closing string and an integer with spaces around it; an
        // empty error means all of it was accepted.
        const QVariantMap map = PropertyList::fromData(xml, &error).toMap();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(map.value("a&b").toString(), QString("<raw>"));
        QCOMPARE(map.value("d").toByteArray(), QByteArray("\x00\x01", 2));
        // A self-closing string element must read as empty text, not as unset.
        QVERIFY(!map.value("empty").toString().isNull());
        QCOMPARE(map.value("i").toLongLong(), 42);
    }

    void plistMalformedIsError_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not xml") << QByteArray("{\"msg\":\"abc\"}");
        QTest::newRow("binary junk") << QByteArray("bplist00\xd1\x01\x02\x00\xff", 13);
        // chopped(8) removes exactly the 8 characters of the closing root tag, so the document
        // ends inside an open string holding ab.
        QTest::newRow("truncated") << plist("<array><dict><key>msg</key><string>ab").chopped(8);
        QTest::newRow("no plist root") << QByteArray("<array/>");
        QTest::newRow("empty plist") << plist("");
        QTest::newRow("two roots") << plist("<array/><array/>");
        QTest::newRow("unknown element") << plist("<array><blob/></array>");
        QTest::newRow("key without value") << plist("<dict><key>k</key></dict>");
        QTest::newRow("value without key") << plist("<dict><string>v</string></dict>");
        QTest::newRow("element inside string") << plist("<string>a<b/>c</string>");
        QTest::newRow("bad integer") << plist("<integer>12x</integer>");
        QTest::newRow("bad real") << plist("<real>one</real>");
        QTest::newRow("bad date") << plist("<date>yesterday</date>");
        QTest::newRow("bad data") << plist("<data>!!!</data>");
        QTest::newRow("text in true") << plist("<true>no</true>");
        // 2000 nested arrays; the test expects the reader to report an error for this depth.
        QTest::newRow("too deep") << plist(QByteArray("<array>").repeated(2000) +
                                           QByteArray("</array>").repeated(2000));
        // Each entity repeats the one before it ten times, from 10 characters in a up to 100000 in
        // e, and the string uses e ten times: about a million characters from a few hundred bytes.
        // The read must fail rather than expand it.
        QTest::newRow("entity bomb")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                          "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                          "<plist><string>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</string></plist>");
    }
    // Each row is written to disk and read through the file API, which must give an invalid
    // QVariant and a non-empty message.
    void plistMalformedIsError() {
        QFETCH(QByteArray, bytes);
        const QString path = Paths::documentsFile("bad.plist");
        writeFile(path, bytes);
        QString error;
        QVERIFY(!PropertyList::read(path, &error).isValid());
        QVERIFY(!error.isEmpty());
    }

    // The bytes after a refused write are compared with those of the earlier good write, so a
    // write that truncated or replaced the file before failing would show.
    void plistFailedWriteKeepsOldFile() {
        const QString path = Paths::documentsFile("keep.plist");
        QVERIFY(PropertyList::write(path, QVariantList{"old"}));
        const QByteArray before = readFile(path);
        QString error;
        // An unset value has no property-list form: nothing is written.
        QVERIFY(!PropertyList::write(path, QVariantList{"new", QVariant()}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(path), before);
        // A target whose directory does not exist must fail to write, and a file that does not
        // exist must fail to read.
        QVERIFY(!PropertyList::write(Paths::documentsFile("no/such/dir/x.plist"), "x", &error));
        QVERIFY(!PropertyList::read(Paths::documentsFile("missing.plist"), &error).isValid());
    }

    void archiveKeepsUnsetApartFromEmpty() {
        const QString path = Paths::documentsFile("records");
        // The first record holds an empty but set string, the second is an empty map, and the
        // third nests a map inside a list.
        const QList<QVariantMap> records{
            {{"a", "text"}, {"empty", QString(QLatin1String(""))}, {"n", 7}},
            {},
            {{"nested", QVariantList{"x", QVariantMap{{"k", "v"}}}}}};
        QString error;
        QVERIFY2(KeyedArchive::writeRecords(records, path, &error), qPrintable(error));
        const auto back = KeyedArchive::readRecords(path, &error);
        QVERIFY2(back.has_value(), qPrintable(error));
        QCOMPARE(back->size(), 3);
        QCOMPARE(back->at(0).value("a").toString(), QString("text"));
        // The empty string must come back present, not null and empty, while a key never written
        // stays absent.
        QVERIFY(back->at(0).contains("empty"));
        QVERIFY(!back->at(0).value("empty").toString().isNull());
        QVERIFY(back->at(0).value("empty").toString().isEmpty());
        QVERIFY(!back->at(0).contains("missing"));
        QCOMPARE(back->at(0).value("n").toInt(), 7);
        QVERIFY(back->at(1).isEmpty());
        QCOMPARE(back->at(2).value("nested").toList().at(1).toMap().value("k").toString(),
                 QString("v"));

        // An empty list is a valid archive that reads back as an empty list, unlike a missing
        // file, which gives no value at all.
        QVERIFY(KeyedArchive::writeRecords({}, path));
        const auto empty = KeyedArchive::readRecords(path);
        QVERIFY(empty.has_value());
        QVERIFY(empty->isEmpty());
        QVERIFY(!KeyedArchive::readRecords(Paths::documentsFile("none")).has_value());
    }

    void archiveMalformedIsNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("\x00\x01garbage", 9);
        // Cut off inside the first record, so the JSON itself does not parse.
        QTest::newRow("truncated")
            << QByteArray("{\"format\":\"lanfeng.keyed-archive\",\"version\":1,\"root\":[{\"a\":");
        // Valid JSON, but not the header object with format, version and root.
        QTest::newRow("foreign json") << QByteArray("[{\"title\":\"x\"}]");
        // Version 2 is newer than the version 1 the other rows use, and must be refused.
        QTest::newRow("newer version")
            << QByteArray("{\"format\":\"lanfeng.keyed-archive\",\"version\":2,\"root\":[]}");
        // Every element of root has to be an object; a bare number is refused.
        QTest::newRow("record not an object")
            << QByteArray("{\"format\":\"lanfeng.keyed-archive\",\"version\":1,\"root\":[1]}");
    }
    // Bad bytes go under the same file name the NewsModel round trip uses, and unarchiving as
    // NewsModel must give no value and an error.
    void archiveMalformedIsNothing() {
        QFETCH(QByteArray, bytes);
        const QString path = Paths::documentsFile("offlinepath");
        writeFile(path, bytes);
        QString error;
        QVERIFY(!KeyedArchive::unarchiveObjectWithFile<NewsModel>(path, &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    void newsModelFromReply_data() {
        // The other three columns are the expected field values; a null QString means the field
        // stays unset.
        QTest::addColumn<QVariantMap>("reply");
        QTest::addColumn<QString>("newsid");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("clickOnThe");
        QTest::newRow("text id") << QVariantMap{{"id", "123"},
                                                {"title", "头条"},
                                                {"clickOnThe", "9"}}
                                 << "123"
                                 << "头条"
                                 << "9";
        // Numbers become text: 123 gives "123" and the whole double 9.0 gives "9", not "9.0".
        QTest::newRow("number id")
            << QVariantMap{{"id", 123}, {"title", "t"}, {"clickOnThe", 9.0}} << "123"
            << "t"
            << "9";
        // 9007199254740991 is 2^53 - 1 and must print in full without an exponent; 1.5 keeps its
        // fraction and the boolean true gives "1".
        QTest::newRow("large and fractional numbers")
            << QVariantMap{{"id", 9007199254740991.0}, {"clickOnThe", 1.5}, {"title", true}}
            << "9007199254740991"
            << "1"
            << "1.5";
        // The key newsid fills the newsid field just as id does.
        QTest::newRow("newsid key")
            << QVariantMap{{"newsid", "77"}} << "77" << QString() << QString();
        // A JSON null and an invalid QVariant both leave the field unset.
        QTest::newRow("null values unset")
            << QVariantMap{{"id", QVariant::fromValue(nullptr)}, {"title", QVariant()}} << QString()
            << QString() << QString();
        // Lists and maps have no text form, so these fields stay unset.
        QTest::newRow("wrong types unset")
            << QVariantMap{{"id", QVariantList{1}}, {"title", QVariantMap{{"a", 1}}}} << QString()
            << QString() << QString();
        // A field name with a prefix, an unknown key and the empty key are all ignored.
        QTest::newRow("unknown keys ignored")
            << QVariantMap{{"id", "5"}, {"nosuchfield", "x"}, {"m_title", "y"}, {"", "z"}} << "5"
            << QString() << QString();
        // Empty strings stay set and empty; clickOnThe, not in the reply, stays unset.
        QTest::newRow("empty text stays empty")
            << QVariantMap{{"id", ""}, {"title", QString(QLatin1String(""))}} << ""
            << "" << QString();
        QTest::newRow("missing keys") << QVariantMap{} << QString() << QString() << QString();
    }
    // Each field is compared twice because QString equality does not tell null from empty; author,
    // which no row sets, must stay null.
    void newsModelFromReply() {
        QFETCH(QVariantMap, reply);
        QFETCH(QString, newsid);
        QFETCH(QString, title);
        QFETCH(QString, clickOnThe);
        NewsModel m;
        m.setValuesForKeysWithDictionary(reply);
        QCOMPARE(m.newsid(), newsid);
        QCOMPARE(m.newsid().isNull(), newsid.isNull());
        QCOMPARE(m.title(), title);
        QCOMPARE(m.title().isNull(), title.isNull());
        QCOMPARE(m.clickOnThe(), clickOnThe);
        QCOMPARE(m.clickOnThe().isNull(), clickOnThe.isNull());
        QVERIFY(m.author().isNull());
    }

    // Goes through QJsonDocument as a real reply would. A JSON null leaves args2 unset, the number
    // 0 becomes "0", an array for pageNum leaves it unset and the unknown key extra is dropped.
    void newsModelFromJsonReply() {
        const QByteArray json = R"({"id": 88, "title": "x", "args2": null, "args3": "",
            "comment": 0, "pageNum": [1], "extra": {"a": 1}})";
        NewsModel m;
        m.setValuesForKeysWithDictionary(QJsonDocument::fromJson(json).object().toVariantMap());
        QCOMPARE(m.newsid(), QString("88"));
        QVERIFY(m.args2().isNull());
        QVERIFY(!m.args3().isNull() && m.args3().isEmpty());
        QCOMPARE(m.comment(), QString("0"));
        QVERIFY(m.pageNum().isNull());
    }

    void newsModelArchiveRoundTrip() {
        // There are 27 names in a fixed order, with aName first, newsid at index 15 and pageNum
        // last.
        QCOMPARE(NewsModel::fieldNames().size(), 27);
        QCOMPARE(NewsModel::fieldNames().first(), QString("aName"));
        QCOMPARE(NewsModel::fieldNames().at(15), QString("newsid"));
        QCOMPARE(NewsModel::fieldNames().last(), QString("pageNum"));

        NewsModel full;
        // Each field gets a distinct value built from its own name, so two fields swapped in the
        // archive would show.
        for (const QString& name : NewsModel::fieldNames())
            full.setValue(name + QStringLiteral("-值"), name);
        NewsModel sparse;
        sparse.setTitle("only title");
        sparse.setArgs3(QString(QLatin1String("")));
        // A full record, a sparse one with one empty but set field, and a default one with every
        // field unset.
        const QList<NewsModel> list{full, sparse, NewsModel()};

        const QString path = Paths::documentsFile("offlinepath");
        QString error;
        QVERIFY2(KeyedArchive::archiveRootObject(list, path, &error), qPrintable(error));
        const auto back = KeyedArchive::unarchiveObjectWithFile<NewsModel>(path, &error);
        QVERIFY2(back.has_value(), qPrintable(error));
        QCOMPARE(back->size(), 3);
        for (const QString& name : NewsModel::fieldNames())
            QCOMPARE(back->at(0).value(name), name + QStringLiteral("-值"));
        // Equality must also tell unset from empty, which the lines after the round trip check
        // directly.
        QVERIFY(back->at(0) == full);
        QVERIFY(back->at(1) == sparse);
        QVERIFY(back->at(1).args2().isNull());
        QVERIFY(!back->at(1).args3().isNull());
        QVERIFY(back->at(2) == NewsModel());
        // Unset and empty are different records.
        NewsModel emptyArgs = sparse;
        emptyArgs.setArgs3(QString());
        QVERIFY(!(emptyArgs == sparse));
    }

    // A copy compares equal, and later changes to it must leave the source untouched. Setting
    // comment to a null QString unsets it in the copy only.
    void newsModelCopyIsDistinct() {
        NewsModel source;
        source.setValuesForKeysWithDictionary({{"id", "1"}, {"title", "原标题"}, {"comment", "2"}});
        NewsModel copy = source;
        QVERIFY(copy == source);
        copy.setTitle("改");
        copy.setComment(QString());
        QCOMPARE(source.title(), QString("原标题"));
        QCOMPARE(source.comment(), QString("2"));
        QCOMPARE(copy.newsid(), QString("1"));
        // A NewsModel stored in a QVariant and taken back out must still equal the source.
        const QVariant boxed = QVariant::fromValue(source);
        QVERIFY(boxed.value<NewsModel>() == source);
    }
};

QTEST_GUILESS_MAIN(TestStoreFiles)
#include "tst_store_files.moc"
