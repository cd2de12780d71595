/*
 * Qt Test cases for the analytics log: events written as JSON lines under the caches path and read
 * back through recordedEvents(). The log is trimmed to a configured byte limit, and each data
 * folder has its own log. The online-config notification is posted after the call that asks for
 * it. Every case runs in a fresh TestEnv made in init().
 */
#include "platform/services/Analytics.h"
#include "platform/services/Config.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/Paths.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>
#include <memory>

class TestAnalytics : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void eventsAppendAsJsonLines() {
        Analytics::start("000000000000000000000000", 0);
        Analytics::event("NewsClick_Action", {{"新闻ID", 123}, {"标题", "岚峰新车发布"}});
        Analytics::event("Zan_Action");
        QVERIFY(Analytics::logFile().startsWith(Paths::cachesPath()));

        QFile f(Analytics::logFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty tail
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 2; ++i)
            QVERIFY(QJsonDocument::fromJson(lines.at(i)).isObject());

        const QList<QVariantMap> events = Analytics::recordedEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).value("event").toString(), QString("NewsClick_Action"));
        const QVariantMap attrs = events.at(0).value("attributes").toMap();
        // The numeric attribute value 123 is expected back as the string "123", so attributes are
        // stored as strings.
        QCOMPARE(attrs.value("新闻ID"), QVariant("123"));
        QCOMPARE(attrs.value("标题"), QVariant("岚峰新车发布"));
        QCOMPARE(events.at(0).value("appKey").toString(), QString("000000000000000000000000"));
        // Each event carries its time as an ISO date string with milliseconds.
        QVERIFY(QDateTime::fromString(events.at(0).value("time").toString(), Qt::ISODateWithMs)
                    .isValid());
        QCOMPARE(events.at(1).value("event").toString(), QString("Zan_Action"));
        QVERIFY(events.at(1).value("attributes").toMap().isEmpty());
    }

    void logKeepsItsNewestWholeLinesWithinItsLimit_data() {
        QTest::addColumn<QString>("earlier");
        QTest::newRow("new log") << QString();
        // A log grown before there was a limit is brought within it by the next event.
        QTest::newRow("grown log") << QString(R"({"event":"Earlier_Action"})"
                                              "\n")
                                          .repeated(500);
    }
    void logKeepsItsNewestWholeLinesWithinItsLimit() {
        QFETCH(QString, earlier);
        constexpr int kLimit = 4000;
        // The limit is read from config, so it is set before any event is written.
        Config::instance().set("analytics/logLimitBytes", kLimit);
        {
            QDir().mkpath(Paths::cachesPath());
            QFile f(Analytics::logFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier.toUtf8());
        }
        constexpr int kEvents = 200;
        // written counts every byte the log would hold with no trimming; for the grown log it
        // starts at 13500.
        qsizetype written = earlier.toUtf8().size();
        for (int i = 0; i < kEvents; ++i) {
            Analytics::event("NewsClick_Action", {{"新闻ID", i}, {"标题", "岚峰新车发布"}});
            QFile f(Analytics::logFile());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            QVERIFY2(text.size() <= kLimit, qPrintable(QString::number(text.size())));
            QVERIFY(text.endsWith('\n'));
            QList<QByteArray> lines = text.split('\n');
            // The text ends in a newline, so splitting leaves an empty last piece, which is
            // dropped.
            lines.removeLast();
            // Whole lines only, the newest kept in order down to the one just written.
            for (qsizetype k = 0; k < lines.size(); ++k) {
                const QJsonObject line = QJsonDocument::fromJson(lines.at(k)).object();
                QVERIFY2(!line.isEmpty(), lines.at(k).constData());
                // Older lines without this attribute give -1 and are skipped; every other line
                // must hold the id counting back from the newest.
                const int id = line["attributes"]["新闻ID"].toString("-1").toInt();
                if (k == lines.size() - 1)
                    QCOMPARE(id, i);
                else if (id >= 0)
                    QCOMPARE(id, i - (lines.size() - 1 - k));
            }
            // A trim keeps at least half the limit, less a line.
            written += lines.last().size() + 1;
            // Example: once written passes 4000 the bound becomes 2000 minus the newest line's
            // length. Before any trim the whole log must still be there.
            QVERIFY(text.size() >= qMin(written, kLimit / 2 - lines.last().size()));
        }
        QCOMPARE(Analytics::recordedEvents().last().value("attributes").toMap().value("新闻ID"),
                 QVariant(QString::number(kEvents - 1)));
    }

    void eachDataFolderHasItsOwnLog() {
        Analytics::event("Save_Action");
        QCOMPARE(Analytics::recordedEvents().size(), 1);
        // A second TestEnv switches the data folder, and its log starts empty.
        TestEnv other;
        QVERIFY(Analytics::recordedEvents().isEmpty());
    }

    void onlineConfigFinishesAfterTheCall() {
        QObject context;
        int posts = 0;
        Analytics::updateOnlineConfig();
        // Observed after asking, as the start-up sequence does.
        NotificationCenter::defaultCenter().addObserver(
            &context, Analytics::onlineConfigFinishedNotification(),
            [&](const QVariantMap&) { ++posts; });
        // The observer is added only after the call returns, yet it still receives exactly one
        // post, so the post must arrive later from the event loop.
        QTRY_COMPARE(posts, 1);
    }
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
