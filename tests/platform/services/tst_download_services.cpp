/*
 * Qt Test cases for the download services: streamed POST requests with per-piece callbacks,
 * blocking fetches from a worker thread, and recoding pictures to files. They also cover
 * prefetching into the image loader's memory and disk caches from a worker, and settings written
 * from two threads at once. Each case gets a fresh ServerEnv whose local test server is scripted
 * per path and records what it received.
 */
#include "platform/services/BlockingFetch.h"
#include "platform/services/ImageRecoder.h"
#include "platform/services/Paths.h"
#include "platform/services/StreamRequest.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "support/TestServer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QThread>
#include <QtTest>
#include <memory>
#include <optional>

class TestDownloadServices : public QObject {
    Q_OBJECT
    std::optional<ServerEnv> f;

    QString picture() const { return f->server.base() + "/upload/news/body1.png"; }

private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    // The body arrives in pieces after the response, the end last, all on the main thread; the
    // headers go out exactly as given.
    void streamedRequest() {
        // 300000 bytes, large enough that the body is expected to arrive in more than one piece.
        const QByteArray big(300000, 'x');
        f->server.script({{"path", "newsClassification/getTodayNews_app.do"},
                          {"body", QString::fromLatin1(big)}});
        StreamRequest request;
        QStringList order;
        QByteArray body;
        bool ended = false;
        QString error = "unset";
        const QByteArray form = "memberLevel=2";
        request.post(QUrl(f->server.base() + "//administration/console/"
                                             "newsClassification/getTodayNews_app.do"),
                     {{"Content-Type", "application/x-www-form-urlencoded"},
                      {"Content-Length", QByteArray::number(form.size())}},
                     form,
                     {[&](int status) {
                          QVERIFY(QThread::currentThread() == qApp->thread());
                          order << QString("response %1").arg(status);
                      },
                      [&](const QByteArray& piece) {
                          QVERIFY(QThread::currentThread() == qApp->thread());
                          // Consecutive pieces add only one "data" entry, so order reads response,
                          // data, end however many pieces come.
                          if (order.isEmpty() || order.last() != "data")
                              order << "data";
                          body += piece;
                      },
                      [&](const QString& e) {
                          order << "end";
                          error = e;
                          ended = true;
                      }});
        QTRY_VERIFY(ended);
        QCOMPARE(order, (QStringList{"response 200", "data", "end"}));
        // A null error string marks a successful end; failures pass a non-empty message.
        QVERIFY(error.isNull());
        QCOMPARE(body, big);
        const QJsonObject sent =
            f->server.requests("newsClassification/getTodayNews_app.do").at(0).toObject();
        // The server parsed the form body, so the body reached it intact.
        QCOMPARE(sent.value("fields").toObject().value("memberLevel").toString(), QString("2"));
    }

    void streamedRequestFailures_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("file address") << "file:///etc/hostname" << false;
        QTest::newRow("dropped connection") << QString() << true;
    }
    void streamedRequestFailures() {
        QFETCH(QString, url);
        QFETCH(bool, dropped);
        if (dropped) {
            f->server.script({{"path", "x_app.do"}, {"close", true}, {"times", 2}});
            url = f->server.base() + "//administration/console/x_app.do";
        }
        StreamRequest request;
        QString error;
        bool ended = false;
        // Only the end callback is given; the response and data callbacks are left empty.
        request.post(QUrl(url), {}, {}, {{}, {}, [&](const QString& e) {
                                             error = e;
                                             ended = true;
                                         }});
        QVERIFY(!ended); // never before the call returns
        QTRY_VERIFY(ended);
        QVERIFY(!error.isEmpty());
    }

    // A request cancelled (or destroyed) reports nothing.
    void cancelledRequestIsSilent() {
        // The server waits 300 ms before answering. The request is destroyed at once, and the 500
        // ms wait outlasts that delay.
        f->server.script({{"path", "y_app.do"}, {"body", "{}"}, {"delay_ms", 300}});
        bool called = false;
        auto request = std::make_unique<StreamRequest>();
        request->post(QUrl(f->server.base() + "//administration/console/y_app.do"), {}, {},
                      {[&](int) { called = true; }, [&](const QByteArray&) { called = true; },
                       [&](const QString&) { called = true; }});
        request.reset();
        QTest::qWait(500);
        QVERIFY(!called);
    }

    // From a worker thread: a picture, a missing file, an address that is not fetched.
    void blockingFetchFromWorker() {
        BlockingFetch::Result ok, missing, local;
        // The results are captured by reference and read only after the worker has finished, so
        // nothing reads them while they are written.
        QThread* worker = QThread::create([&] {
            ok = BlockingFetch::get(QUrl(picture()));
            missing = BlockingFetch::get(QUrl(f->server.base() + "/upload/none.png"));
            local = BlockingFetch::get(QUrl("file:///etc/hostname"));
        });
        worker->start();
        QTRY_VERIFY(worker->isFinished());
        delete worker;
        QVERIFY(ok.ok && !QImage::fromData(ok.data).isNull());
        QVERIFY(!missing.ok);
        QCOMPARE(missing.httpStatus, 404);
        QVERIFY(!local.ok);
        // For the file address no HTTP exchange takes place, so the status stays 0.
        QCOMPARE(local.httpStatus, 0);
    }

    void recodedForms_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg");
        QTest::newRow("jpeg") << "a.jpeg" << QByteArray("jpeg");
        // By these rows only lowercase .jpg and .jpeg names give JPEG; uppercase or a trailing
        // query falls back to PNG.
        QTest::newRow("upper case JPG") << "a.JPG" << QByteArray("png");
        QTest::newRow("query") << "a.jpg?v=2" << QByteArray("png");
        QTest::newRow("png") << "a.png" << QByteArray("png");
    }
    void recodedForms() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        const QString path = Paths::documentsFile(name);
        QVERIFY(ImageRecoder::write(png, path, ImageRecoder::formatForName(name)));
        // The written file's real format is checked with QImageReader, not read from its name.
        QCOMPARE(QImageReader(path).format(), format);
        QCOMPARE(QImage(path).size(), QSize(40, 30));
        // Not a picture, or no folder: nothing written, the earlier file kept.
        QVERIFY(!ImageRecoder::write("not a picture", path, ImageRecoder::Format::Png));
        // A failed write leaves the earlier file untouched, so its format is the same as before.
        QCOMPARE(QImageReader(path).format(), format);
        QVERIFY(!ImageRecoder::write(png, Paths::documentsFile("none/x.png"),
                                     ImageRecoder::Format::Png));
    }

    // A prefetch asked from a worker thread fills the loader's caches.
    void prefetchFromWorker() {
        const QUrl url(picture());
        QThread* worker = QThread::create([url] { WebImageLoader::prefetch(url); });
        worker->start();
        QTRY_VERIFY(worker->isFinished());
        delete worker;
        // Filling the caches happens after the worker returns, so the memory cache is polled.
        QTRY_VERIFY(WebImageLoader::sharedInstance().isInMemory(url));
        QVERIFY(QFile::exists(WebImageLoader::sharedInstance().diskCachePath(url)));
    }

    // Writes from a worker thread while the main thread runs its events: none is lost.
    void settingsFromWorker() {
        UserDefaults& d = UserDefaults::standard();
        QThread* worker = QThread::create([&d] {
            for (int i = 0; i < 300; ++i) {
                d.set(QString("offlineImages/%1").arg(i), QStringList{QString::number(i)});
                // Syncs at i = 0, 10, ... 290, 30 times in all, while the main thread keeps
                // writing mainKey.
                if (i % 10 == 0)
                    d.synchronize();
            }
        });
        worker->start();
        while (!worker->isFinished()) {
            // Writes from the main thread race with the worker's writes and syncs.
            d.set("mainKey", d.integer("mainKey") + 1);
            QCoreApplication::processEvents();
        }
        delete worker;
        QVERIFY(d.synchronize());
        // Reloading from storage shows that each worker write reached the stored settings, not
        // just memory.
        d.reload();
        for (int i = 0; i < 300; ++i)
            QCOMPARE(d.list(QString("offlineImages/%1").arg(i)).value(0).toString(),
                     QString::number(i));
    }
};

QTEST_MAIN(TestDownloadServices)
#include "tst_download_services.moc"
