/*
 * Qt Test suite for the storage layer. It covers statement binding and reading by column name,
 * error handling on misuse, statement caching, the serial DatabaseQueue, the news read-mark store
 * DBManager, and the user database that is copied from a bundled file and read through User,
 * UserCache and UserInfo. Each test gets a fresh TestEnv, whose data folder holds the files it
 * creates. cleanup() logs the shared user out and drops any login presenter before the environment
 * goes. readModel builds the models passed to DBManager, and rowCount gives a quick row total for
 * checks.
 */
#include "core/store/DBManager.h"
#include "core/store/DataBaseQueueManager.h"
#include "core/store/Database.h"
#include "core/store/DatabaseQueue.h"
#include "core/store/User.h"
#include "core/store/UserCache.h"
#include "core/store/UserInfo.h"
#include "platform/services/Paths.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {
// The id is a string so that the tests can also pass values that are not integers.
NewsReadModel readModel(const QString& id, bool read) {
    NewsReadModel m;
    m.setNewsid(id);
    m.setIsRead(read);
    return m;
}

// Returns -1 when the query fails or yields no row, so a failure is never mistaken for an empty
// table; the table name is spliced into the SQL, so only fixed names are passed.
int rowCount(Database& db, const QString& table) {
    Statement st = db.executeQuery(QStringLiteral("select count(*) as n from ") + table);
    return st.isValid() && st.next() ? int(st.intForColumn("n")) : -1;
}
} // namespace

class TestStoreDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() {
        // Resets the shared user and the presenter installed by checkIfLoginAsksForSignIn, so
        // neither leaks into the next test.
        User::logout();
        User::setLoginPresenter({});
        env.reset();
    }

    void statementBindsAndReadsByName() {
        Database db(Paths::documentsFile("t.db"));
        QVERIFY(db.open());
        QVERIFY(db.executeUpdate("create table t(id integer primary key, name text, score real, "
                                 "raw blob, note text)"));
        // Positional ? parameters bind in list order: QVariant() stores NULL, and the QByteArray
        // keeps its NUL byte as a blob.
        QVERIFY(db.executeUpdate("insert into t(name, score, raw, note) values(?,?,?,?)",
                                 {"名字", 1.5, QByteArray("\x00\x01", 2), QVariant()}));
        QCOMPARE(db.lastInsertRowId(), 1);
        // Map keys may omit the prefix (":n" is bound from "n") or include it ("@x"); the test
        // expects both forms to bind.
        QVERIFY(
            db.executeUpdate("insert into t(name, score, raw, note) values(:n,:s,:r,@x)",
                             QVariantMap{{"n", ""}, {"s", 2}, {"r", QByteArray()}, {"@x", "x"}}));
        Statement st = db.executeQuery("select * from t order by id");
        QVERIFY(st.isValid());
        QVERIFY(st.next());
        // Column names are matched case-insensitively, so "NAME" finds name.
        QCOMPARE(st.stringForColumn("NAME"), QString("名字"));
        QCOMPARE(st.value("score").toDouble(), 1.5);
        QCOMPARE(st.value("raw").toByteArray(), QByteArray("\x00\x01", 2));
        QVERIFY(st.columnIsNull("note"));
        // A NULL column reads as a null QString, while the empty text of the second row reads as
        // empty but not null (531).
        QVERIFY(st.stringForColumn("note").isNull());
        // An unknown column gives an invalid QVariant, not an error.
        QVERIFY(!st.value("no such column").isValid());
        QVERIFY(st.next());
        QVERIFY(!st.stringForColumn("name").isNull()); // empty text is not NULL
        QVERIFY(st.stringForColumn("name").isEmpty());
        // The integer 2 bound into the real column reads back as 2 through intForColumn.
        QCOMPARE(st.intForColumn("score"), 2);
        QCOMPARE(st.stringForColumn("note"), QString("x"));
        QVERIFY(!st.next());

        // Bound as a parameter, this text is stored as data: the count of 3 shows the table
        // survived, and the lookup by the same value finds id 3.
        const QString hostile = QStringLiteral("x'); drop table t; --");
        QVERIFY(db.executeUpdate("insert into t(name) values(?)", {hostile}));
        QCOMPARE(rowCount(db, "t"), 3);
        Statement back = db.executeQuery("select id from t where name = ?", {hostile});
        QVERIFY(back.next());
        QCOMPARE(back.intForColumn("id"), 3);
    }

    void misuseIsAnErrorNotACrash() {
        Database closed(Paths::documentsFile("never.db"));
        // Every call on a database that was never opened fails and sets hadError instead of
        // crashing.
        QVERIFY(!closed.executeUpdate("create table x(a)"));
        QVERIFY(!closed.boolForQuery("select 1"));
        QVERIFY(closed.hadError());

        Database db(Paths::documentsFile("m.db"));
        QVERIFY(db.open());
        QVERIFY(db.executeUpdate("create table t(a)"));
        // Too few or too many arguments, or a value with no SQL type (a nested list), make the
        // update fail.
        QVERIFY(!db.executeUpdate("insert into t values(?)", QVariantList{})); // too few arguments
        QVERIFY(!db.executeUpdate("insert into t values(?)", {1, 2}));         // too many
        QVERIFY(!db.executeUpdate("insert into t values(?)",
                                  QVariantList{QVariant(QVariantList{1})})); // no SQL type
        QVERIFY(!db.executeUpdate("insert into nothere values(1)"));
        // The error message names the missing table.
        QVERIFY(db.lastErrorMessage().contains("nothere"));
        // Two statements in one call are refused; the row count of 0 at 562 shows that the first
        // one did not run either.
        QVERIFY(!db.executeUpdate("insert into t values(1); drop table t")); // one at a time
        QVERIFY(!db.executeUpdate("   "));
        QCOMPARE(rowCount(db, "t"), 0);
        // Trailing semicolons and whitespace after a single statement are accepted.
        QVERIFY(db.executeUpdate("insert into t values(1);  "));
        // A success clears hadError but leaves the previous failure's message in place.
        QVERIFY(!db.lastErrorMessage().isEmpty());
        QVERIFY(!db.hadError());

        Database notDb(Paths::documentsFile("plain.txt"));
        QFile f(notDb.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        // Opening a non-database file succeeds, and the fault only shows on the first statement.
        QVERIFY(notDb.open());
        QVERIFY(!notDb.executeUpdate("create table t(a)"));
        QVERIFY(notDb.hadError());

        Database noDir(Paths::documentsFile("no/such/dir.db"));
        // A missing directory fails at open() with a message.
        QVERIFY(!noDir.open());
        QVERIFY(!noDir.lastErrorMessage().isEmpty());
    }

    void cachedStatementsRebindEachUse() {
        Database db(Paths::documentsFile("c.db"));
        QVERIFY(db.open());
        db.setShouldCacheStatements(true);
        QVERIFY(db.executeUpdate("create table t(a integer)"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(db.executeUpdate("insert into t values(?)", {i}));
        // The same text while a statement of it is still held gets its own statement.
        Statement outer = db.executeQuery("select a from t where a >= ? order by a", {3});
        QVERIFY(outer.next());
        Statement inner = db.executeQuery("select a from t where a >= ? order by a", {1});
        QVERIFY(inner.next());
        // Each statement keeps its own binding, so the cache never hands the second query the
        // first one's statement.
        QCOMPARE(outer.intForColumn("a"), 3);
        QCOMPARE(inner.intForColumn("a"), 1);
        QCOMPARE(rowCount(db, "t"), 5);
        // A statement outliving its database stays safe to destroy.
        db.close();
        // After close(), the held statement still steps on and reads 4; the test expects close()
        // not to invalidate it.
        QVERIFY(outer.next());
        QCOMPARE(outer.intForColumn("a"), 4);
    }

    void queueRunsBlocksOneAtATime() {
        QString error;
        auto queue = DatabaseQueue::databaseQueueWithPath(Paths::documentsFile("q.db"), &error);
        QVERIFY2(queue, qPrintable(error));
        // inDatabase runs the block with the queue's Database; the results of these setup updates
        // are not checked.
        queue->inDatabase([](Database& db) { db.executeUpdate("create table c(n integer)"); });
        queue->inDatabase([](Database& db) { db.executeUpdate("insert into c values(0)"); });

        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        QList<QThread*> threads;
        // Four threads each add 1 fifty times, so a serial queue ends with n = 200 (checked at
        // 643).
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([&] {
                for (int i = 0; i < 50; ++i)
                    queue->inDatabase([&](Database& db) {
                        // fetch_add returns the earlier value, so a non-zero result means another
                        // block was inside at the same moment.
                        if (inside.fetch_add(1) != 0)
                            overlapped = true;
                        // Read-modify-write: loses counts unless blocks run one at a time.
                        Statement st = db.executeQuery("select n from c");
                        st.next();
                        const qlonglong n = st.intForColumn("n");
                        // Releases the read statement before the update, so no statement is held
                        // across the write.
                        st = Statement();
                        db.executeUpdate("update c set n = ?", {n + 1});
                        inside.fetch_sub(1);
                    });
            });
            threads.last()->start();
        }
        for (QThread* th : threads) {
            // Threads from QThread::create have no parent, so each one is waited for and then
            // deleted here.
            th->wait();
            delete th;
        }
        QVERIFY(!overlapped);
        qlonglong total = 0;
        bool nestedRan = false;
        queue->inDatabase([&](Database& db) {
            // total is -1 only if the query fails; otherwise the read below overwrites it with n.
            total = db.executeQuery("select n from c").isValid() ? 0 : -1;
            Statement st = db.executeQuery("select n from c");
            if (st.next())
                total = st.intForColumn("n");
            // A nested inDatabase from inside a block on the same thread is expected to run rather
            // than block.
            queue->inDatabase([&](Database&) { nestedRan = true; });
        });
        QCOMPARE(total, 200);
        QVERIFY(nestedRan);

        queue->close();
        int afterClose = -1;
        // After close(), the queue still runs blocks against the file, which holds the single
        // counter row.
        queue->inDatabase([&](Database& db) { afterClose = rowCount(db, "c"); });
        QCOMPARE(afterClose, 1);
        // A path in a missing directory gives a null queue; the error pointer may be left out.
        QVERIFY(!DatabaseQueue::databaseQueueWithPath(Paths::documentsFile("no/dir/q.db")));
    }

    void readStateMarkReadBackReopen() {
        auto& store = DBManager::shareManager();
        // An id that was never recorded reads as not read.
        QVERIFY(!store.fetchModelWithNewsid("1001"));
        QVERIFY(store.insertDataWithModel(readModel("1001", true)));
        QVERIFY(store.insertDataWithModel(readModel("1002", false)));
        // The fetch returns the stored read flag, so 1002, stored unread, reads false.
        QVERIFY(DBManager::shareManager().fetchModelWithNewsid("1001"));
        QVERIFY(!DBManager::shareManager().fetchModelWithNewsid("1002"));
        // The first row is never changed.
        QVERIFY(!store.insertDataWithModel(readModel("1001", false)));
        QVERIFY(!store.insertDataWithModel(readModel("1002", true)));
        QVERIFY(DBManager::shareManager().fetchModelWithNewsid("1001"));
        QVERIFY(!DBManager::shareManager().fetchModelWithNewsid("1002"));
        // An id 0 row counts as recorded too.
        QVERIFY(store.insertDataWithModel(readModel("0", false)));
        // Rejected because id 0 is already recorded, so the row keeps its unread flag.
        QVERIFY(!store.insertDataWithModel(readModel("0", true)));
        QVERIFY(!DBManager::shareManager().fetchModelWithNewsid("0"));

        // The file holds the newsInfo table, and another connection sees the rows.
        const QString path = Paths::documentsFile("news.db");
        {
            Database db(path);
            QVERIFY(db.open());
            // Three rows: 1001, 1002 and 0.
            QCOMPARE(rowCount(db, "newsInfo"), 3);
            // The integer 1001 matches the row recorded from the string "1001", since newsid is
            // compared as a number.
            QVERIFY(db.boolForQuery("select read from newsInfo where newsid = ?", {1001}));
            // A row written through another connection is visible to the store at 679.
            QVERIFY(db.executeUpdate("insert into newsInfo(newsid,read) values(?,?)", {7, 1}));
        }
        QVERIFY(DBManager::shareManager().fetchModelWithNewsid("7"));

        // Another data folder starts empty; coming back finds the rows again.
        const QString first = Paths::dataDir();
        {
            TestEnv other;
            // The new data folder has no marks, yet the fetch creates news.db there.
            QVERIFY(!DBManager::shareManager().fetchModelWithNewsid("1001"));
            QVERIFY(QFile::exists(Paths::documentsFile("news.db")));
        }
        // Switches back to the first folder explicitly before checking that its rows are still
        // there.
        QVERIFY(Paths::setDataDir(first));
        QVERIFY(DBManager::shareManager().fetchModelWithNewsid("1001"));
    }

    void readStateIdsStayData_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("or true") << "1 or 1=1";
        QTest::newRow("quote") << "1' or '1'='1";
        QTest::newRow("second statement") << "1; drop table newsInfo";
        QTest::newRow("comment") << "1 --";
        QTest::newRow("text id") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("unset") << QString();
    }
    void readStateIdsStayData() {
        QFETCH(QString, id);
        auto& store = DBManager::shareManager();
        QVERIFY(store.insertDataWithModel(readModel("1", true)));
        // Even "1 or 1=1", which would match every row if spliced into SQL, reads as not read.
        QVERIFY(!store.fetchModelWithNewsid(id));
        // Not an integer id: refused by the key, never read as SQL.
        QVERIFY(!store.insertDataWithModel(readModel(id, true)));
        QVERIFY(store.fetchModelWithNewsid("1"));
        Database db(Paths::documentsFile("news.db"));
        QVERIFY(db.open());
        // Only the valid row exists, so none of the hostile ids was written.
        QCOMPARE(rowCount(db, "newsInfo"), 1);
    }

    void readStateWithoutDatabase() {
        // A file where the documents folder should be: the database can be neither made nor
        // kept aside, and every query answers not read.
        TestEnv other;
        // Replaces the documents folder with an empty file of the same name.
        QVERIFY(QDir(Paths::documentsPath()).removeRecursively());
        QFile blocker(Paths::documentsPath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!DBManager::shareManager().insertDataWithModel(readModel("5", true)));
        QVERIFY(!DBManager::shareManager().fetchModelWithNewsid("5"));
    }

    // A damaged read-mark file is kept aside with a log line, and marks are recorded again in a
    // new one.
    void damagedReadMarksStartAnew_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("cut short") << "truncated";
        QTest::newRow("a folder") << "folder";
    }
    void damagedReadMarksStartAnew() {
        QFETCH(QString, damage);
        const QString path = Paths::documentsFile("news.db");
        QByteArray bytes;
        if (damage == "folder") {
            QVERIFY(QDir().mkpath(path + "/inner"));
        } else {
            if (damage == "random") {
                // Deterministic filler for 8192 bytes; for example, i = 0 gives 13 and i = 1 gives
                // (7919 + 13) % 251 = 151.
                for (int i = 0; i < 8192; ++i)
                    bytes.append(char((i * 7919 + 13) % 251));
            } else {
                {
                    // Builds a real database of 200 rows plus 200-character padding rows, so that
                    // half of it is a recognisable but cut-off file.
                    Database db(Paths::documentsFile("whole.db"));
                    QVERIFY(db.open());
                    QVERIFY(db.executeUpdate("create table newsInfo(newsid integer primary key,"
                                             "read integer)"));
                    QVERIFY(db.executeUpdate("create table filler(t text)"));
                    for (int i = 0; i < 200; ++i) {
                        QVERIFY(db.executeUpdate("insert into newsInfo values(?,1)", {i}));
                        QVERIFY(db.executeUpdate("insert into filler values(?)",
                                                 {QString(200, QChar('a' + i % 26))}));
                    }
                }
                QFile whole(Paths::documentsFile("whole.db"));
                QVERIFY(whole.open(QIODevice::ReadOnly));
                bytes = whole.readAll().left(whole.size() / 2);
            }
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // The warning is expected, and this keeps it out of the test log.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("read-mark database unreadable, kept as .*damaged"));
        auto& store = DBManager::shareManager();
        QVERIFY(store.insertDataWithModel(readModel("42", true)));
        QVERIFY(DBManager::shareManager().fetchModelWithNewsid("42"));
        const QFileInfo aside(path + ".damaged");
        QVERIFY(aside.exists());
        // A folder has no comparable size, so the byte count is checked only for files.
        if (damage != "folder")
            QCOMPARE(aside.size(), qint64(bytes.size()));
        QVERIFY(QFileInfo(path).isFile());
        // Apart from the user bits, only owner read and write may remain, so the new file has no
        // group, other or execute permission.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    void userDatabaseCopiedFromBundleAndWritable() {
        QVERIFY(QFile::exists(DataBaseQueueManager::bundleDatabasePath()));
        const QString path = DataBaseQueueManager::databaseFilePath();
        QCOMPARE(path, Paths::documentsFile("QuorvantProject.db"));
        // The working copy does not exist until first use, and the loadUser() below makes it from
        // the bundled file.
        QVERIFY(!QFile::exists(path));
        QVERIFY(UserCache::cache()->loadUser() == std::nullopt); // empty table
        QVERIFY(QFile::exists(path));
        QVERIFY(QFileInfo(path).isWritable());
        QCOMPARE(&DataBaseQueueManager::sharedInstance(), &DataBaseQueueManager::sharedInstance());

        User yes;
        yes.setIsLogin(true);
        User no;
        // Both users are saved as rows; the test expects loadUser() to return the not-logged-in
        // one, which was saved second.
        QVERIFY(yes.toSave());
        QVERIFY(no.toSave());
        const auto loaded = UserCache().loadUser();
        QVERIFY(loaded.has_value());
        QVERIFY(!loaded->isLogin());
        int rows = -1;
        DataBaseQueueManager::sharedInstance().dataBaseQueue()->inDatabase(
            [&](Database& db) { rows = rowCount(db, "user"); });
        QCOMPARE(rows, 2);

        // Logout deletes nothing and starts a new shared user.
        const auto before = User::user();
        before->setIsLogin(true);
        // toDelete() fails, so logout leaves both rows in place.
        QVERIFY(!before->toDelete());
        User::logout();
        const auto after = User::user();
        QVERIFY(after != before);
        QVERIFY(!after->isLogin());
        DataBaseQueueManager::sharedInstance().dataBaseQueue()->inDatabase(
            [&](Database& db) { rows = rowCount(db, "user"); });
        QCOMPARE(rows, 2);

        // The existing working copy is kept, not copied over.
        DataBaseQueueManager::sharedInstance().closeQueue();
        // With a working copy present, copyDatabaseIfNeed() succeeds without copying, so the saved
        // user is still found.
        QVERIFY(DataBaseQueueManager::copyDatabaseIfNeed());
        QVERIFY(UserCache().loadUser().has_value());
    }

    void clearedWorkingCopyIsMadeAgain() {
        User saved;
        saved.setIsLogin(true);
        QVERIFY(saved.toSave());
        QVERIFY(UserCache().loadUser().has_value());
        // Clearing the cache empties the documents folder while the queue is open.
        QVERIFY(QFile::remove(DataBaseQueueManager::databaseFilePath()));
        QVERIFY(!UserCache().loadUser().has_value()); // a fresh copy, empty
        QVERIFY(QFile::exists(DataBaseQueueManager::databaseFilePath()));
        QVERIFY(saved.toSave());
        int rows = -1;
        DataBaseQueueManager::sharedInstance().dataBaseQueue()->inDatabase(
            [&](Database& db) { rows = rowCount(db, "user"); });
        // Only the save made after the fresh copy is there.
        QCOMPARE(rows, 1);
        QVERIFY(UserCache().loadUser()->isLogin());
    }

    void userDatabaseUnavailable() {
        QVERIFY(QDir().mkpath(Paths::documentsFile("QuorvantProject.db")));
        TestEnv other;
        // A folder at the database path prevents the copy, so the queue is null and each user
        // operation below fails.
        QVERIFY(QDir().mkpath(DataBaseQueueManager::databaseFilePath()));
        QVERIFY(!DataBaseQueueManager::sharedInstance().dataBaseQueue());
        User u;
        u.setIsLogin(true);
        QVERIFY(!u.toSave());
        QVERIFY(!UserCache().createTable());
        QVERIFY(!UserCache().loadUser().has_value());
    }

    void checkIfLoginAsksForSignIn() {
        int shown = 0;
        User::setLoginPresenter([&] { ++shown; });
        // The user is not logged in, so asking with true calls the presenter once and returns
        // false.
        QVERIFY(!User::checkIfLogin(true));
        QCOMPARE(shown, 1);
        User::user()->setIsLogin(true);
        // Once logged in, the check passes without calling the presenter.
        QVERIFY(User::checkIfLogin(false));
        QCOMPARE(shown, 1);
    }

    void userInfoHoldsItsOwnRecord() {
        UserInfo a;
        UserInfo b;
        a.shareUserInfo().setNickName("甲");
        // Each UserInfo returns the same record on every call, and a different record from any
        // other UserInfo, so b's nickname stays null.
        QCOMPARE(&a.shareUserInfo(), &a.shareUserInfo());
        QVERIFY(&a.shareUserInfo() != &b.shareUserInfo());
        QVERIFY(b.shareUserInfo().nickName().isNull());
    }
};

// The storage tests need no GUI, so a core application and its event loop are enough.
QTEST_GUILESS_MAIN(TestStoreDatabase)
#include "tst_store_database.moc"
