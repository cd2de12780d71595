/*
 * Tests an automation channel, in which an AutomationServer listens on a local socket and answers
 * each newline-terminated JSON request with one JSON line. The commands read the widget tree, tap,
 * type, swipe, report idleness, read settings, take screenshots and raise app events. Before each
 * test, init builds a Window whose root is a NavigationController showing a FormScreen, starts the
 * server in the test environment's data directory and connects a QLocalSocket client; cleanup
 * tears these down in reverse order. Most tests send requests through ask and check both the
 * parsed answer and the widgets' own state. ActivityMonitor counters are checked both directly and
 * through the "idle" command.
 */
#include "platform/automation/AutomationServer.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/ViewController.h"
#include "platform/screens/Window.h"
#include "platform/services/Dispatch.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Tags.h"
#include "platform/views/TapGestureRecognizer.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A screen with one of each kind of widget the channel reads or drives.
class FormScreen : public ViewController {
    Q_OBJECT
public:
    // Named "okButton" and tagged 7, so the tap tests can reach it by text, name, tag or a point
    // inside the frame [10,50,100,40] that the tree reports.
    QPushButton* ok;
    QLineEdit* field;
    // Starts with a value in Password echo mode; the tree test checks that this value never
    // appears anywhere in the dump.
    QLineEdit* password;
    // Hidden in the constructor, so the tree must leave it out and a tap by its name must fail
    // with "no visible widget".
    QLabel* hidden;
    // Has no text of its own; its automationText property is what the tree reports as this node's
    // text.
    QWidget* custom;

    FormScreen() {
        // Rich text; the tree test expects this label as plain text, without the bold markup.
        auto* title = new QLabel("<b>标题</b>", this);
        title->setGeometry(10, 10, 300, 30);
        ok = new QPushButton("确定", this);
        ok->setObjectName("okButton");
        ok->setGeometry(10, 50, 100, 40);
        Tags::setTag(ok, 7);
        field = new QLineEdit(this);
        field->setObjectName("field");
        field->setGeometry(10, 100, 300, 30);
        password = new QLineEdit("hunter2", this);
        password->setObjectName("password");
        password->setEchoMode(QLineEdit::Password);
        password->setGeometry(10, 140, 300, 30);
        hidden = new QLabel("不可见", this);
        hidden->setObjectName("hidden");
        hidden->hide();
        custom = new QWidget(this);
        custom->setObjectName("page");
        custom->setProperty("automationText", "page text");
        custom->setGeometry(10, 180, 300, 100);
    }
};

// Records the touches it receives, in its own coordinates.
class TouchPad : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Filled in step with points, so events[i] and points[i] describe the same mouse event.
    QStringList events;
    QList<QPoint> points;

protected:
    void mousePressEvent(QMouseEvent* e) override { note("press", e); }
    void mouseMoveEvent(QMouseEvent* e) override { note("move", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { note("release", e); }

private:
    void note(const char* what, QMouseEvent* e) {
        events << what;
        // position() is relative to the pad, so a window point (300,250) on a pad placed at y 200
        // is recorded as (300,50).
        points << e->position().toPoint();
    }
};

// JSON written with single quotes, to keep requests readable inside test macros.
static QByteArray j(const char* text) {
    // Every single quote becomes a double quote, so a request built this way cannot carry an
    // apostrophe inside a string.
    return QByteArray(text).replace('\'', '"');
}

// The members are rebuilt for each test function by init and released by cleanup.
class TestAutomation : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Window> window;
    std::unique_ptr<AutomationServer> server;
    std::unique_ptr<QLocalSocket> client;
    // Owned by the window through the NavigationController; stays nullptr until init runs.
    FormScreen* form = nullptr;

    // Sends one request line and waits up to 5000 ms for a whole answer line. On a timeout it
    // returns {"timeout":true}, which has no "ok" key, so a caller's comparison against ok fails.
    QJsonObject ask(const QByteArray& line) {
        client->write(line + "\n");
        if (!QTest::qWaitFor([this] { return client->canReadLine(); }, 5000))
            return {{"timeout", true}};
        const QByteArray answer = client->readLine();
        // The check runs inside a lambda because QVERIFY2 returns from its function and ask must
        // return an object; a failure is recorded, but the answer is still parsed.
        [&] { QVERIFY2(answer.endsWith('\n'), answer.constData()); }();
        // An answer that does not parse as a JSON object yields an empty object.
        return QJsonDocument::fromJson(answer).object();
    }

    // Searches depth-first in pre-order through "children" and returns the first node whose "name"
    // matches; an empty object means no match, which is how tests check that a widget is absent.
    static QJsonObject findNode(const QJsonObject& node, const QString& name) {
        if (node.value("name").toString() == name)
            return node;
        for (const QJsonValue& child : node.value("children").toArray()) {
            const QJsonObject found = findNode(child.toObject(), name);
            if (!found.isEmpty())
                return found;
        }
        return {};
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        window = std::make_unique<Window>();
        form = new FormScreen;
        window->setRootViewController(new NavigationController(form));
        window->show();
        // Waits until the window is exposed, so geometry and hit tests reflect the shown window
        // before the server first reads it.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        server = std::make_unique<AutomationServer>();
        QString error;
        // On failure, listen fills error with the reason, which becomes the failure message.
        QVERIFY2(server->listen(env->dataDir() + "/automation.sock", &error), qPrintable(error));
        client = std::make_unique<QLocalSocket>();
        client->connectToServer(server->path());
        QVERIFY(client->waitForConnected(2000));
    }
    // Releases the objects in the reverse order of init.
    void cleanup() {
        client.reset();
        server.reset();
        window.reset();
        // Runs pending deleteLater deletions before the environment goes, so no deferred object
        // outlives it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    void treeShowsVisibleWidgets() {
        const QJsonObject answer = ask(j("{'cmd':'tree'}"));
        QCOMPARE(answer.value("ok"), QJsonValue(true));
        QCOMPARE(answer.value("screen").toString(), QString("FormScreen"));
        const QJsonObject tree = answer.value("tree").toObject();
        QCOMPARE(tree.value("class").toString(), QString("Window"));
        // The root node is the Window itself, reported at the origin with its full 320 by 568
        // size.
        QCOMPARE(tree.value("frame").toArray(), QJsonArray({0, 0, 320, 568}));

        const QJsonObject ok = findNode(tree, "okButton");
        QCOMPARE(ok.value("class").toString(), QString("QPushButton"));
        QCOMPARE(ok.value("text").toString(), QString("确定"));
        QCOMPARE(ok.value("tag").toInt(), 7);
        QCOMPARE(ok.value("enabled"), QJsonValue(true));
        QCOMPARE(ok.value("selected"), QJsonValue(false));
        QCOMPARE(ok.value("frame").toArray(), QJsonArray({10, 50, 100, 40}));
        // The field was never tagged, so its node has no "tag" key at all, rather than 0 or null.
        QVERIFY(!findNode(tree, "field").contains("tag"));
        QCOMPARE(findNode(tree, "page").value("text").toString(), QString("page text"));
        // What the user sees: the mask of a password, no hidden widgets, labels as plain text.
        QVERIFY(!QJsonDocument(tree).toJson().contains("hunter2"));
        QVERIFY(findNode(tree, "hidden").isEmpty());
        // The label's text appears as a quoted JSON string without markup, which shows that the
        // rich text was flattened.
        QVERIFY(QJsonDocument(tree).toJson().contains("\"标题\""));
    }

    // An overlay added to the window appears among the tree's top-level children.
    void treeIncludesOverlays() {
        auto* toast = new QLabel("已保存");
        toast->setObjectName("toast");
        window->addOverlay(toast);
        toast->show();
        const QJsonArray top =
            ask(j("{'cmd':'tree'}")).value("tree").toObject().value("children").toArray();
        // The overlay added last is the last top-level child.
        QCOMPARE(top.last().toObject().value("name").toString(), QString("toast"));
    }

    // Each row reaches the same button through a different selector; the point (60,70) lies inside
    // its frame, which spans x 10 to 110 and y 50 to 90.
    void tap_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("text") << (j("{'cmd':'tap','text':'确定'}"));
        QTest::newRow("name") << (j("{'cmd':'tap','name':'okButton'}"));
        QTest::newRow("tag") << (j("{'cmd':'tap','tag':7}"));
        QTest::newRow("point") << (j("{'cmd':'tap','x':60,'y':70}"));
    }
    void tap() {
        QFETCH(QByteArray, request);
        QSignalSpy clicked(form->ok, &QPushButton::clicked);
        QCOMPARE(ask(request).value("ok"), QJsonValue(true));
        QCOMPARE(clicked.count(), 1);
        // Repeating the same request on the same connection must tap again, raising the count to
        // 2.
        QCOMPARE(ask(request).value("ok"), QJsonValue(true));
        QCOMPARE(clicked.count(), 2);
    }

    // A tap by name is delivered at the target's position, so whatever lies on top there receives
    // it.
    void tapLandsOnWhatCoversTheTarget() {
        auto* cover = new QPushButton("遮罩");
        window->addOverlay(cover);
        // The cover fills the whole window, so every point of okButton is under it.
        cover->setGeometry(window->rect());
        cover->show();
        QSignalSpy underneath(form->ok, &QPushButton::clicked);
        QSignalSpy over(cover, &QPushButton::clicked);
        QCOMPARE(ask(j("{'cmd':'tap','name':'okButton'}")).value("ok"), QJsonValue(true));
        QCOMPARE(underneath.count(), 0);
        QCOMPARE(over.count(), 1);
    }

    // A tap by text goes to the widget with the text that acts on taps, not to the first one
    // showing it; when none does, the answer names them all and nothing is tapped.
    void tapByTextHitsWhatTakesTaps_data() {
        QTest::addColumn<QString>("button"); // "", "enabled", "disabled", "covered", "view"
        QTest::addColumn<QString>("error");  // "" when the tap lands
        QTest::newRow("title and button") << "enabled"
                                          << "";
        QTest::newRow("title on a tappable view") << "view"
                                                  << "";
        // With no button shown, the label is the only match and takes no taps. The error lists
        // each candidate as its class, its name in quotes, its frame and a reason.
        QTest::newRow("title only") << ""
                                    << R"(QLabel "title" at [10,300,300,30], takes no taps)";
        QTest::newRow("disabled button")
            << "disabled"
            << R"(QPushButton "loginButton" at [10,400,100,40], takes no taps)";
        // Only the start of the reason is fixed; the rest names what covers the button.
        QTest::newRow("covered button")
            << "covered"
            << R"(QPushButton "loginButton" at [10,400,100,40], covered by)";
    }
    void tapByTextHitsWhatTakesTaps() {
        QFETCH(QString, button);
        QFETCH(QString, error);
        auto* title = new QLabel("登录", form);
        title->setObjectName("title");
        title->setGeometry(10, 300, 300, 30);
        int taps = 0;
        // In the "view" row the label sits inside a view that has a TapGestureRecognizer. The view
        // is at (0,290) and the label at (10,10) within it, so the label keeps the window frame
        // [10,300,300,30] used in the other rows.
        if (button == "view") {
            auto* view = new QWidget(form);
            view->setGeometry(0, 290, 320, 50);
            title->setParent(view);
            title->move(10, 10);
            new TapGestureRecognizer(view, [&taps] { ++taps; });
            view->show();
        }
        title->show();
        auto* login = new QPushButton("登录", form);
        login->setObjectName("loginButton");
        login->setGeometry(10, 400, 100, 40);
        login->setEnabled(button != "disabled");
        // The login button is shown only in the enabled, disabled and covered rows; in the "" and
        // "view" rows it stays hidden.
        login->setVisible(!button.isEmpty() && button != "view");
        connect(login, &QPushButton::clicked, this, [&taps] { ++taps; });
        QPushButton* cover = nullptr;
        // The cover spans y 380 to 460 across the full width, overlapping the button's y range of
        // 400 to 440.
        if (button == "covered") {
            cover = new QPushButton;
            window->addOverlay(cover);
            cover->setGeometry(0, 380, 320, 80);
            cover->show();
            connect(cover, &QPushButton::clicked, this, [&taps] { ++taps; });
        }
        const QJsonObject answer = ask(j("{'cmd':'tap','text':'登录'}"));
        // The idle round trip gives events queued by the tap time to be processed before taps is
        // read.
        QCOMPARE(ask(j("{'cmd':'idle'}")).value("ok"), QJsonValue(true));
        if (error.isEmpty()) {
            QCOMPARE(answer.value("ok"), QJsonValue(true));
            QCOMPARE(taps, 1);
        } else {
            QCOMPARE(answer.value("ok"), QJsonValue(false));
            const QString said = answer.value("error").toString();
            QVERIFY2(said.contains(error), qPrintable(said));
            // Whenever a login button exists, the error must also list the title, since every
            // widget showing the text is named.
            if (button != "")
                QVERIFY2(said.contains(R"(QLabel "title")"), qPrintable(said));
            QCOMPARE(taps, 0);
        }
        // Deleting a null pointer does nothing, so the rows without a cover pass through this
        // line.
        delete cover;
    }

    // The tap gives the field focus, type inserts the text, Backspace removes one character and
    // Return emits returnPressed.
    void typeIntoTappedField() {
        QCOMPARE(ask(j("{'cmd':'tap','name':'field'}")).value("ok"), QJsonValue(true));
        QCOMPARE(window->focusWidget(), form->field);
        QCOMPARE(ask(j("{'cmd':'type','text':'ab 中文'}")).value("ok"), QJsonValue(true));
        QCOMPARE(form->field->text(), QString("ab 中文"));
        QCOMPARE(ask(j("{'cmd':'key','key':'Backspace'}")).value("ok"), QJsonValue(true));
        // Backspace removes exactly one character, the last one of the typed text.
        QCOMPARE(form->field->text(), QString("ab 中"));
        QSignalSpy returned(form->field, &QLineEdit::returnPressed);
        QCOMPARE(ask(j("{'cmd':'key','key':'Return'}")).value("ok"), QJsonValue(true));
        QCOMPARE(returned.count(), 1);
    }

    // The pad is at y 200 in window coordinates, so the swipe ends (300,250) and (20,260) land at
    // (300,50) and (20,60) on the pad. There must be at least a press, one move and a release.
    void swipeDragsThroughThePoints() {
        auto* pad = new TouchPad;
        window->addOverlay(pad);
        pad->setGeometry(0, 200, 320, 300);
        pad->show();
        const QJsonObject answer =
            ask(j("{'cmd':'swipe','from':[300,250],'to':[20,260],'ms':120}"));
        QCOMPARE(answer.value("ok"), QJsonValue(true));
        QVERIFY(pad->events.size() >= 3);
        QCOMPARE(pad->events.first(), QString("press"));
        QCOMPARE(pad->points.first(), QPoint(300, 50));
        QCOMPARE(pad->events.last(), QString("release"));
        QCOMPARE(pad->points.last(), QPoint(20, 60));
        QVERIFY(pad->events.contains("move"));
    }

    // Each row pairs a bad request with a fragment that the error text must contain.
    void errorsKeepTheConnection_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("error");
        QTest::newRow("not json") << QByteArray("tree please") << "malformed";
        QTest::newRow("not an object") << QByteArray("[1,2]") << "malformed";
        QTest::newRow("no cmd") << (j("{'text':'x'}")) << "cmd";
        QTest::newRow("unknown") << (j("{'cmd':'fly'}")) << "unknown command: fly";
        QTest::newRow("tap nothing") << (j("{'cmd':'tap'}")) << "tap";
        QTest::newRow("tap missing") << (j("{'cmd':'tap','text':'无此'}")) << "no visible widget";
        QTest::newRow("tap hidden") << (j("{'cmd':'tap','name':'hidden'}")) << "no visible widget";
        // x 400 lies past the right edge of the 320-wide window.
        QTest::newRow("tap outside") << (j("{'cmd':'tap','x':400,'y':10}")) << "outside";
        // Nothing has focus yet, because no tap came first in this test.
        QTest::newRow("type unfocused") << (j("{'cmd':'type','text':'x'}")) << "no focused input";
        QTest::newRow("key unknown") << (j("{'cmd':'key','key':'Nope'}")) << "unknown key";
        QTest::newRow("swipe bad") << (j("{'cmd':'swipe','from':[1],'to':[2,3]}")) << "swipe";
        QTest::newRow("push bad") << (j("{'cmd':'push','payload':'x'}")) << "payload";
        QTest::newRow("state bad") << (j("{'cmd':'app_state','state':'asleep'}")) << "state";
        QTest::newRow("url bad") << (j("{'cmd':'open_url'}")) << "url";
        QTest::newRow("setting bad") << (j("{'cmd':'setting'}")) << "key";
        QTest::newRow("screenshot bad")
            << (j("{'cmd':'screenshot','path':'/no/such/dir/a.png'}")) << "cannot write";
    }
    // After each error, a following idle request on the same connection must still succeed.
    void errorsKeepTheConnection() {
        QFETCH(QByteArray, request);
        QFETCH(QString, error);
        const QJsonObject answer = ask(request);
        QCOMPARE(answer.value("ok"), QJsonValue(false));
        QVERIFY2(answer.value("error").toString().contains(error),
                 qPrintable(answer.value("error").toString()));
        QCOMPARE(ask(j("{'cmd':'idle'}")).value("ok"), QJsonValue(true));
    }

    // Three lines go out in one write, the middle one empty. Only two answers are read, false for
    // "fly" and then true for idle, so the empty line must produce no answer.
    void answersComeInOrder() {
        client->write(j("{'cmd':'fly'}\n\n{'cmd':'idle'}\n"));
        QVERIFY(QTest::qWaitFor([this] { return client->canReadLine(); }, 5000));
        QCOMPARE(QJsonDocument::fromJson(client->readLine()).object().value("ok"),
                 QJsonValue(false));
        QVERIFY(QTest::qWaitFor([this] { return client->canReadLine(); }, 5000));
        QCOMPARE(QJsonDocument::fromJson(client->readLine()).object().value("ok"),
                 QJsonValue(true));
    }

    // The rest of an over-long line is no request: the next line gets the next answer.
    void overLongLineIsDroppedToItsNewline() {
        // The run of x's is 4096 bytes past kMaxLine. The server must answer once with a "longer"
        // error and then discard input up to the newline.
        QByteArray burst(AutomationServer::kMaxLine + 4096, 'x');
        burst += "\n" + j("{'cmd':'idle'}") + "\n";
        client->write(burst);
        QVERIFY(QTest::qWaitFor([this] { return client->canReadLine(); }, 10000));
        const QJsonObject first = QJsonDocument::fromJson(client->readLine()).object();
        QCOMPARE(first.value("ok"), QJsonValue(false));
        QVERIFY(first.value("error").toString().contains("longer"));
        QVERIFY(QTest::qWaitFor([this] { return client->canReadLine(); }, 10000));
        const QJsonObject second = QJsonDocument::fromJson(client->readLine()).object();
        QCOMPARE(second.value("ok"), QJsonValue(true));
        QVERIFY(second.contains("idle"));
        // After 100 ms no third line has arrived, so the discarded tail produced no answer of its
        // own.
        QTest::qWait(100);
        QVERIFY(!client->canReadLine());
        QCOMPARE(ask(j("{'cmd':'idle'}")).value("ok"), QJsonValue(true));
    }

    // A client that sends and never reads is dropped once its backlog passes the bound; the
    // others are still served.
    void clientThatNeverReadsIsDropped() {
        // Uses a raw POSIX socket so this client never reads, letting the server's answers pile
        // up.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(server->path());
        // The path plus a terminating zero must fit in sun_path; addr is zero-initialised, so the
        // byte after the copy is that terminator.
        QVERIFY(size_t(path.size()) < sizeof(addr.sun_path));
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        QByteArray requests;
        // One batch holds 1000 tree requests, each of which produces a full tree answer that is
        // never read.
        for (int i = 0; i < 1000; ++i)
            requests += j("{'cmd':'tree'}") + "\n";
        qint64 sent = 0;
        bool dropped = false;
        QElapsedTimer clock;
        clock.start();
        // Keeps sending until the connection breaks or 60 seconds pass.
        while (!dropped && clock.elapsed() < 60000) {
            // The send does not block: EAGAIN means the kernel buffer is full, and any other error
            // means the connection is gone. MSG_NOSIGNAL turns a closed peer into an error instead
            // of a SIGPIPE that would end the process.
            const ssize_t n = ::send(fd, requests.constData(), size_t(requests.size()),
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                dropped = true; // EPIPE or ECONNRESET: the application let go
            // The server runs on this same thread, so it only reads requests and queues answers
            // while events are processed here.
            QCoreApplication::processEvents();
        }
        ::close(fd);
        QVERIFY2(dropped, qPrintable(QString("sent %1 bytes").arg(sent)));
        // Dropped soon after its backlog passed the bound, not after gigabytes.
        QVERIFY2(sent < 4 * AutomationServer::kMaxClientBacklog,
                 qPrintable(QString("sent %1 bytes").arg(sent)));
        // The test's own QLocalSocket client is still answered after the other client was dropped.
        QCOMPARE(ask(j("{'cmd':'idle'}")).value("ok"), QJsonValue(true));
    }

    // A stored key answers with its value; a missing key still answers ok, with a null value.
    void settingReadsTheStore() {
        UserDefaults::standard().set("jobNumber", "jz1001");
        QCOMPARE(ask(j("{'cmd':'setting','key':'jobNumber'}")).value("value").toString(),
                 QString("jz1001"));
        const QJsonObject missing = ask(j("{'cmd':'setting','key':'nothing'}"));
        QCOMPARE(missing.value("ok"), QJsonValue(true));
        QVERIFY(missing.value("value").isNull());
    }

    void idleCountsWhatIsInFlight() {
        QJsonObject idle = ask(j("{'cmd':'idle'}"));
        QCOMPARE(idle.value("requests").toInt(), 0);
        QCOMPARE(idle.value("animations").toInt(), 0);
        // The counters are raised directly and lowered again before the comparisons, so a failed
        // QCOMPARE, which returns early, cannot leave them raised.
        ActivityMonitor::requestStarted();
        ActivityMonitor::animationStarted();
        idle = ask(j("{'cmd':'idle'}"));
        ActivityMonitor::requestFinished();
        ActivityMonitor::animationFinished();
        QCOMPARE(idle.value("requests").toInt(), 1);
        QCOMPARE(idle.value("animations").toInt(), 1);
        // A slide counts while it plays.
        form->navigationController()->pushViewController(new ViewController, true);
        QCOMPARE(ActivityMonitor::animations(), 1);
        QTRY_COMPARE(ask(j("{'cmd':'idle'}")).value("animations").toInt(), 0);
    }

    // Any tracked animation counts while it runs, however it ends; "idle" says so in one word.
    void trackedAnimationsCountWhileRunning() {
        QWidget target;
        auto* a = new QPropertyAnimation(&target, "pos");
        a->setDuration(60000);
        a->setEndValue(QPoint(100, 0));
        ActivityMonitor::track(a);
        ActivityMonitor::track(a); // counted once
        // Tracking alone counts nothing; an animation counts only while it is running.
        QCOMPARE(ActivityMonitor::animations(), 0);
        a->start();
        QCOMPARE(ActivityMonitor::animations(), 1);
        QJsonObject idle = ask(j("{'cmd':'idle'}"));
        QCOMPARE(idle.value("idle"), QJsonValue(false));
        QCOMPARE(idle.value("animations").toInt(), 1);
        // Pausing removes the animation from the count, and resuming adds it back.
        a->pause();
        QCOMPARE(ActivityMonitor::animations(), 0);
        a->resume();
        QCOMPARE(ActivityMonitor::animations(), 1);
        delete a; // deleted while running
        QCOMPARE(ActivityMonitor::animations(), 0);
        QCOMPARE(ask(j("{'cmd':'idle'}")).value("idle"), QJsonValue(true));

        auto* group = new QParallelAnimationGroup;
        auto* quick = new QPropertyAnimation(&target, "pos", group);
        quick->setDuration(50);
        quick->setEndValue(QPoint(0, 0));
        ActivityMonitor::track(group);
        // The group runs its 50 ms child, then stops and deletes itself; idle must become true
        // once it has stopped.
        group->start(QAbstractAnimation::DeleteWhenStopped);
        QVERIFY(!ActivityMonitor::idle());
        QTRY_VERIFY(ActivityMonitor::idle());
    }

    // A delayed call keeps the application busy until it has run, or its time has come with
    // its context gone.
    void idleWaitsForDelayedCalls_data() {
        QTest::addColumn<bool>("contextGoes");
        QTest::newRow("runs") << false;
        QTest::newRow("context gone first") << true;
    }
    void idleWaitsForDelayedCalls() {
        QFETCH(bool, contextGoes);
        auto context = std::make_unique<QObject>();
        bool ran = false;
        // Schedules a call in 100 ms, tied to context. Until the call runs, or its time comes
        // after its context is gone, idle reports one delay.
        Dispatch::after(100, context.get(), [&ran] { ran = true; });
        const QJsonObject busy = ask(j("{'cmd':'idle'}"));
        QCOMPARE(busy.value("idle"), QJsonValue(false));
        QCOMPARE(busy.value("delays").toInt(), 1);
        if (contextGoes)
            context.reset();
        QTRY_VERIFY(ActivityMonitor::idle());
        // The call must run only if its context still exists when its time comes.
        QCOMPARE(ran, !contextGoes);
        const QJsonObject done = ask(j("{'cmd':'idle'}"));
        QCOMPARE(done.value("idle"), QJsonValue(true));
        QCOMPARE(done.value("delays").toInt(), 0);
    }

    void screenshotWritesPng() {
        const QString path = env->dataDir() + "/shot.png";
        // The path is known only at run time, so the request is built as an object. It is
        // serialized compactly, because the default indented form would span several lines and
        // break the one-line protocol.
        QCOMPARE(ask(QJsonDocument(QJsonObject{{"cmd", "screenshot"}, {"path", path}})
                         .toJson(QJsonDocument::Compact))
                     .value("ok"),
                 QJsonValue(true));
        QImage image;
        QVERIFY(image.load(path, "PNG"));
        // The image is in device pixels, that is, the window size multiplied by devicePixelRatio.
        QCOMPARE(image.size(), window->size() * window->devicePixelRatio());
    }

    // Each command must emit the matching AppEvents signal or change the application state.
    void platformEvents() {
        auto& events = AppEvents::instance();
        QSignalSpy pushes(&events, &AppEvents::remoteNotification);
        QSignalSpy urls(&events, &AppEvents::openUrl);
        QSignalSpy warnings(&events, &AppEvents::memoryWarning);
        QSignalSpy states(&events, &AppEvents::stateChanged);

        QVERIFY(ask(j("{'cmd':'push','payload':{'aps':{'alert':'新消息'},'id':'12'}}"))
                    .value("ok")
                    .toBool());
        QCOMPARE(pushes.count(), 1);
        // The payload reaches the signal as a map that still holds its "id" field.
        QCOMPARE(pushes.at(0).at(0).toMap().value("id").toString(), QString("12"));
        QVERIFY(ask(j("{'cmd':'open_url','url':'lanfeng://news?id=3'}")).value("ok").toBool());
        QCOMPARE(urls.at(0).at(0).toUrl(), QUrl("lanfeng://news?id=3"));
        QVERIFY(ask(j("{'cmd':'memory_warning'}")).value("ok").toBool());
        QCOMPARE(warnings.count(), 1);
        QVERIFY(ask(j("{'cmd':'app_state','state':'background'}")).value("ok").toBool());
        QCOMPARE(events.state(), AppEvents::State::Background);
        QVERIFY(ask(j("{'cmd':'app_state','state':'active'}")).value("ok").toBool());
        QCOMPARE(events.state(), AppEvents::State::Active);
        // stateChanged fired once for each app_state request.
        QCOMPARE(states.count(), 2);
    }

    // A plain file already at the path counts as stale, and the first server replaces it. A second
    // server on the path that a live server holds must fail with "in use".
    void staleSocketFileIsReplacedLiveOneIsNot() {
        const QString path = env->dataDir() + "/stale.sock";
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        AutomationServer first;
        QString error;
        QVERIFY2(first.listen(path, &error), qPrintable(error));
        AutomationServer second;
        QVERIFY(!second.listen(path, &error));
        QVERIFY2(error.contains("in use"), qPrintable(error));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init and cleanup
// around every one.
QTEST_MAIN(TestAutomation)
#include "tst_automation.moc"
