/*
 * Checks DataMessageManager, the shared store that keeps received push messages as a list of
 * dictionaries with a msg key, in an XML property list named Themessage.plist in the documents
 * folder. One singleton instance serves every test, while each test gets a fresh TestEnv, and the
 * tests rely on that env starting without the file. The arrive helper follows the call order the
 * store needs: initDataThePlist creates the file with the first message and is refused once a file
 * exists, and addOneMessage appends and is refused while none does. A damaged file is expected to
 * be kept aside, unchanged, under a name starting with Themessage.plist.damaged.
 */
#include "core/store/DataMessageManager.h"
#include "platform/services/Paths.h"
#include "platform/services/PropertyList.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

namespace {
// Pulls the msg value out of each record, so stored order can be compared as a flat list.
QVariantList messages(const QVariantList& records) {
    QVariantList out;
    for (const QVariant& r : records)
        out << r.toMap().value("msg");
    return out;
}

// Lists the set-aside copies of damaged stores; the trailing * matches every suffix, so several
// copies can be counted.
QStringList setAside() {
    return QDir(Paths::documentsPath()).entryList({"Themessage.plist.damaged*"}, QDir::Files);
}
} // namespace

class TestStoreMessages : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    DataMessageManager& store = DataMessageManager::sharedInstance();

    // What the push handler does: create the store with the first message, append afterwards.
    bool arrive(const QVariant& alert) {
        // The choice depends only on whether a file exists, so a damaged file counts as present
        // and goes to addOneMessage.
        return QFile::exists(store.filePath()) ? store.addOneMessage(alert)
                                               : store.initDataThePlist(alert);
    }

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void messagesKeepArrivalOrder() {
        QCOMPARE(store.filePath(), Paths::documentsFile("Themessage.plist"));
        // Before any arrival, a read gives no value and an append is refused without creating the
        // file.
        QVERIFY(!store.readThePlist().has_value());
        QVERIFY(!store.addOneMessage("no store yet"));
        QVERIFY(!QFile::exists(store.filePath()));

        QVERIFY(arrive("abc"));
        QCOMPARE(*store.readThePlist(), (QVariantList{QVariantMap{{"msg", "abc"}}}));
        QVERIFY(arrive("第二条"));
        QVERIFY(arrive(""));
        QCOMPARE(messages(*store.readThePlist()), (QVariantList{"abc", "第二条", ""}));

        // The file is an XML property list that another reader can take.
        const QVariant raw = PropertyList::read(store.filePath());
        QCOMPARE(raw.toList().size(), 3);
        // A second initDataThePlist is refused while the file exists, and the three messages stay.
        QVERIFY(!store.initDataThePlist("again"));
        QCOMPARE(store.readThePlist()->size(), 3);
    }

    void deleteOneMessage() {
        QVERIFY(!store.deleteOneMessageforIndexes(0));
        for (const char* m : {"a", "b", "c"})
            QVERIFY(arrive(m));
        // Valid indexes run from 0 to size - 1: on three messages, 3 and -1 are refused, and
        // deleting index 1 removes b.
        QVERIFY(!store.deleteOneMessageforIndexes(3));
        QVERIFY(!store.deleteOneMessageforIndexes(-1));
        QVERIFY(store.deleteOneMessageforIndexes(1));
        QCOMPARE(messages(*store.readThePlist()), (QVariantList{"a", "c"}));
    }

    void alertsThatAreNotText_data() {
        QTest::addColumn<QVariant>("alert");
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::newRow("text") << QVariant("abc") << "abc";
        QTest::newRow("dictionary with body")
            << QVariant(QVariantMap{{"title", "t"}, {"body", "正文"}}) << "正文";
        // A number body is stored as its text, here "12".
        QTest::newRow("dictionary with number body") << QVariant(QVariantMap{{"body", 12}}) << "12";
        QTest::newRow("dictionary without body")
            << QVariant(QVariantMap{{"loc-key", "K"}}) << QString();
        QTest::newRow("dictionary with list body")
            << QVariant(QVariantMap{{"body", QVariantList{"x"}}}) << QString();
        QTest::newRow("integer") << QVariant(42) << "42";
        // A whole double is stored without a fraction ("7"), and true is stored as "1".
        QTest::newRow("whole double") << QVariant(7.0) << "7";
        QTest::newRow("boolean") << QVariant(true) << "1";
        QTest::newRow("list") << QVariant(QVariantList{"a", "b"}) << QString();
        QTest::newRow("json null") << QVariant::fromValue(nullptr) << QString();
        QTest::newRow("unset") << QVariant() << QString();
    }
    // A refused alert must leave no record, so when it would have been the first message the later
    // arrival still creates the store. Every msg kept must be text, whatever type the alert had.
    void alertsThatAreNotText() {
        QFETCH(QVariant, alert);
        QFETCH(QString, stored);
        QCOMPARE(DataMessageManager::messageText(alert), stored);
        QCOMPARE(arrive(alert), !stored.isNull());
        QVERIFY(arrive("after"));
        QVariantList expected;
        if (!stored.isNull())
            expected << stored;
        expected << "after";
        QCOMPARE(messages(*store.readThePlist()), expected);
        const QVariantList records = store.readThePlist().value_or(QVariantList());
        for (const QVariant& r : records)
            QCOMPARE(r.toMap().value("msg").typeId(), int(QMetaType::QString));
    }

    void damagedStoreIsKeptAsideNotLost_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("\x00\xff not a plist", 15);
        QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><plist><array><dict>");
        QTest::newRow("root is a dict")
            << QByteArray("<plist version=\"1.0\"><dict><key>msg</key><string>x</string></dict>"
                          "</plist>");
        QTest::newRow("empty file") << QByteArray();
    }
    // Until a message arrives, the damaged file is only read: reads fail, delete and init are
    // refused, and nothing is set aside. The next arrival moves the old bytes aside unchanged and
    // starts a fresh one-message list.
    void damagedStoreIsKeptAsideNotLost() {
        QFETCH(QByteArray, bytes);
        QFile f(store.filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        QVERIFY(!store.readThePlist().has_value());
        QVERIFY(!store.deleteOneMessageforIndexes(0));
        QVERIFY(!store.initDataThePlist("ignored")); // a file is there: nothing written
        QVERIFY(setAside().isEmpty());

        QVERIFY(arrive("new one"));
        QCOMPARE(messages(*store.readThePlist()), (QVariantList{"new one"}));
        const QStringList aside = setAside();
        QCOMPARE(aside.size(), 1);
        QFile kept(Paths::documentsFile(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
    }

    // Each pass damages the store again after the previous arrival rebuilt it; a count of 2 shows
    // the second aside copy got its own name, and the live file holds only the last message.
    void secondDamagedStoreDoesNotReplaceFirst() {
        for (const QByteArray& bytes : {QByteArray("first bad"), QByteArray("second bad")}) {
            QFile f(store.filePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            QVERIFY(arrive("m"));
        }
        QCOMPARE(setAside().size(), 2);
        QCOMPARE(store.readThePlist()->size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStoreMessages)
#include "tst_store_messages.moc"
