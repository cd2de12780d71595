/*
 * Tests WebImageLoader putting web pictures into ImageView widgets, using a small in-process HTTP
 * server. Each test sets a placeholder, watches which pixmap size the view shows and counts server
 * hits and ActivityMonitor requests. From these it infers whether a picture came from the network,
 * the memory cache or the disk cache. The loader is a shared singleton, so init() empties its
 * memory cache. cleanup() deletes the views and waits for every request to finish before the
 * server goes away. Test pictures have distinct sizes (20×10 red, 30×30 green, 4×4 placeholder),
 * so the shown size tells which one landed.
 */
#include "platform/screens/AppEvents.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/ImageView.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

namespace {

// Encodes a solid-colour image as PNG bytes. Its size is what the tests later read off a view to
// tell which picture is shown.
QByteArray png(QColor color, QSize size = {20, 10}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A tiny picture server on 127.0.0.1: fixed answers per path, a count of requests per path,
// answers that wait until released, and connections closed without an answer.
class PictureServer : public QObject {
public:
    // One canned reply. hold parks the socket until releaseHeld() runs. drop aborts the connection
    // without any reply. Both default to off.
    struct Answer {
        int status = 200;
        QByteArray type = "image/png";
        QByteArray body;
        bool hold = false;
        bool drop = false;
    };
    // Keyed by request path. A path with no entry gets a 404 text reply.
    QHash<QString, Answer> answers;
    // Counted once a request header is complete, before the reply is sent, held or dropped.
    QHash<QString, int> hits;

    // Drains every pending connection on each signal. Sockets delete themselves once disconnected.
    // Port 0 lets the system pick a free port, and url() reads it back.
    bool start() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int total() const {
        int n = 0;
        for (int v : hits)
            n += v;
        return n;
    }
    // Sends each parked socket the answer its path has now, not the one it had when it was parked.
    // Sockets that closed meanwhile are skipped because their QPointer is null.
    void releaseHeld() {
        for (auto& [socket, path] : m_held) {
            if (socket)
                answer(socket, answers.value(path));
        }
        m_held.clear();
    }

private:
    // Data is collected per socket until a blank line ends the header. Partial reads just return
    // and wait for more.
    void read(QTcpSocket* s) {
        QByteArray& buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        // The request line reads "GET /path HTTP/1.1", so the second space-separated word is the
        // path.
        const QString path = QString::fromLatin1(buf.split(' ').value(1));
        m_buffers.remove(s);
        ++hits[path];
        const Answer a = answers.value(path, Answer{404, "text/plain", "no such picture"});
        if (a.drop)
            s->abort();
        else if (a.hold)
            m_held.append({s, path});
        else
            answer(s, a);
    }
    // The reason phrase is a fixed placeholder. Content-Length plus "Connection: close" and
    // disconnectFromHost() end each reply cleanly after its body.
    static void answer(QTcpSocket* s, const Answer& a) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) +
                          " X\r\nContent-Type: " + a.type +
                          "\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                          "\r\nConnection: close\r\n\r\n";
        s->write(head + a.body);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, QString>> m_held;
};

// ImageView is passed here, so the size of the label's current pixmap is the size of whichever
// picture it shows.
QSize shown(const QLabel* l) {
    return l->pixmap().size();
}

} // namespace

class TestKitWebImage : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<PictureServer> server;
    // The parent of every view, so window.reset() deletes all views at once.
    std::unique_ptr<QWidget> window;
    WebImageLoader* loader = nullptr;
    const QPixmap placeholder = [] {
        QPixmap p(4, 4);
        p.fill(Qt::blue);
        return p;
    }();

    // The view is 40×20, larger than the 20×10 red picture, so a grab can show that the picture is
    // stretched to the frame.
    ImageView* newView() {
        auto* v = new ImageView(window.get());
        v->resize(40, 20);
        return v;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        server = std::make_unique<PictureServer>();
        QVERIFY(server->start());
        server->answers["/red.png"] = {200, "image/png", png(Qt::red)};
        server->answers["/green.png"] = {200, "image/png", png(Qt::green, {30, 30})};
        window = std::make_unique<QWidget>();
        // The loader is shared across tests, so its memory cache is emptied here. The disk cache
        // sits under the per-test data folder.
        loader = &WebImageLoader::sharedInstance();
        loader->clearMemory();
    }
    // Views go first, so no view is left waiting. The server stays up until every outstanding
    // request has finished.
    void cleanup() {
        window.reset();
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        server.reset();
        env.reset();
    }

    void placeholderThenPictureThenCaches() {
        const QUrl url = server->url("/red.png");
        ImageView* a = newView();
        loader->setImage(a, url, placeholder);
        // The placeholder shows at once, while the picture's request is counted as in flight.
        QCOMPARE(shown(a), QSize(4, 4));
        QCOMPARE(ActivityMonitor::requests(), 1);
        QTRY_COMPARE(shown(a), QSize(20, 10));
        QCOMPARE(ActivityMonitor::requests(), 0);
        // The fetched picture was written to disk, under this test's data folder.
        QVERIFY(QFile::exists(loader->diskCachePath(url)));
        QVERIFY(loader->diskCachePath(url).startsWith(env->dataDir()));
        // The view stretches the picture to its frame.
        QCOMPARE(a->grab().toImage().pixelColor(39, 19), QColor(Qt::red));

        // From memory: at once, no request.
        ImageView* b = newView();
        loader->setImage(b, url, placeholder);
        QCOMPARE(shown(b), QSize(20, 10));
        // Still one hit: the second view was served from memory.
        QCOMPARE(server->hits["/red.png"], 1);

        // A memory warning empties the memory; the disk still has it.
        AppEvents::instance().deliverMemoryWarning();
        QVERIFY(!loader->isInMemory(url));
        ImageView* c = newView();
        loader->setImage(c, url, placeholder);
        // Shown at once from disk with no new hit, and the picture is put back into memory.
        QCOMPARE(shown(c), QSize(20, 10));
        QCOMPARE(server->hits["/red.png"], 1);
        QVERIFY(loader->isInMemory(url));

        // With both caches empty it is fetched again.
        loader->clearMemory();
        loader->clearDisk();
        ImageView* d = newView();
        loader->setImage(d, url, placeholder);
        // With nothing cached, the placeholder shows first and a second hit follows.
        QCOMPARE(shown(d), QSize(4, 4));
        QTRY_COMPARE(shown(d), QSize(20, 10));
        QCOMPARE(server->hits["/red.png"], 2);
    }

    // Each row is an address that must never be fetched: other schemes, a URL with no host, a
    // relative path and an empty address.
    void onlyHttpAndHttpsAreFetched_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/hosts";
        QTest::newRow("ftp") << "ftp://127.0.0.1/red.png";
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
        QTest::newRow("no host") << "http:///red.png";
        QTest::newRow("relative") << "/red.png";
        QTest::newRow("empty") << "";
    }
    void onlyHttpAndHttpsAreFetched() {
        QFETCH(QString, address);
        ImageView* v = newView();
        // A picture asked for earlier does not land once the view was given a bad address.
        server->answers["/red.png"].hold = true;
        loader->setImage(v, server->url("/red.png"), placeholder);
        // The held request must already have reached the server before the bad address replaces it
        // on the view.
        QTRY_COMPARE(server->total(), 1);
        loader->setImage(v, QUrl(address), placeholder);
        QCOMPARE(shown(v), QSize(4, 4));
        QCOMPARE(ActivityMonitor::requests(), 1); // only the earlier one
        server->releaseHeld();
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        // Releasing the earlier reply must not overwrite the placeholder, and no new request was
        // made.
        QCOMPARE(shown(v), QSize(4, 4));
        QCOMPARE(server->total(), 1);
    }

    // Failures covered: an error status with HTML, an error status carrying a valid PNG (the
    // status decides, not the bytes), a 200 with non-picture or empty bytes, and a dropped
    // connection.
    void failuresKeepThePlaceholder_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::newRow("error page") << 404 << QByteArray("<html>not found</html>") << false;
        QTest::newRow("server error with a picture") << 500 << png(Qt::red) << false;
        QTest::newRow("not a picture") << 200 << QByteArray("{\"status\":0}") << false;
        QTest::newRow("empty body") << 200 << QByteArray() << false;
        QTest::newRow("connection closed") << 200 << QByteArray() << true;
    }
    void failuresKeepThePlaceholder() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        // Fields in order: status, type, body, hold=false, drop.
        server->answers["/bad.png"] = {status, "image/png", body, false, drop};
        const QUrl url = server->url("/bad.png");
        ImageView* v = newView();
        loader->setImage(v, url, placeholder);
        QTRY_VERIFY(server->hits["/bad.png"] >= 1); // a dropped connection is tried twice
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        // After every failure the placeholder stays, and nothing is cached in memory or on disk.
        QCOMPARE(shown(v), QSize(4, 4));
        QVERIFY(!loader->isInMemory(url));
        QVERIFY(!QFile::exists(loader->diskCachePath(url)));
    }

    // The red reply is held until after green has shown. The late red reply must then not replace
    // green.
    void laterAddressWinsOnAReusedView() {
        server->answers["/red.png"].hold = true;
        ImageView* v = newView();
        loader->setImage(v, server->url("/red.png"), placeholder);
        QTRY_COMPARE(server->hits["/red.png"], 1);
        loader->setImage(v, server->url("/green.png"), placeholder);
        QTRY_COMPARE(shown(v), QSize(30, 30));
        server->releaseHeld();
        QTRY_COMPARE(ActivityMonitor::requests(), 0);
        QCOMPARE(shown(v), QSize(30, 30));
        // The late picture is still cached even though no view wants it any more.
        QVERIFY(loader->isInMemory(server->url("/red.png"))); // kept for others
    }

    // Two views ask for the same held URL: one server hit and one counted request serve both. One
    // view is deleted before the reply, and the other must still get the picture.
    void viewsWaitingTogetherShareOneRequestAndMayGoAway() {
        server->answers["/red.png"].hold = true;
        const QUrl url = server->url("/red.png");
        ImageView* a = newView();
        QPointer<ImageView> b = newView();
        loader->setImage(a, url, placeholder);
        loader->setImage(b, url, placeholder);
        QTRY_COMPARE(server->hits["/red.png"], 1);
        QCOMPARE(ActivityMonitor::requests(), 1);
        delete b;
        server->releaseHeld();
        QTRY_COMPARE(shown(a), QSize(20, 10));
        QCOMPARE(ActivityMonitor::requests(), 0);
        QCOMPARE(server->hits["/red.png"], 1);
    }
};

// Uses a full application because the views are widgets.
QTEST_MAIN(TestKitWebImage)
#include "tst_kit_web_image.moc"
