/*
 * Checks two platform services on a TestEnv that init rebuilds and cleanup drops. The first is
 * SystemBrowser::open, which hands an address to the installed handler and reports whether it did.
 * The second is the Keyboard, which once installed posts will-show and will-hide notifications as
 * focus moves between widgets. The browser rows expect only absolute http or https addresses with
 * a host to reach the handler, whatever the case of the scheme. The keyboard test walks focus
 * through a table of steps, checks the posted names and Keyboard::isVisible after each, then
 * checks the frame and duration that every notice carried.
 */
#include "platform/screens/Device.h"
#include "platform/services/Config.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/SystemBrowser.h"
#include "platform/views/Keyboard.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

class TestKeyboardBrowser : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() {
        // The handler captured a list local to the test by reference; clearing it here keeps later
        // calls from reaching that list after it is gone.
        SystemBrowser::setHandler({});
        env.reset();
    }

    void browserOpensWebAddressesOnly_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("http") << "http://example.com/news?id=1" << true;
        QTest::newRow("https") << "https://example.com/" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.com/a" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<p>x</p>" << false;
        QTest::newRow("mailto") << "mailto:someone@example.com" << false;
        QTest::newRow("tel") << "tel:10086" << false;
        QTest::newRow("ftp") << "ftp://example.com/f" << false;
        // Three slashes leave the host empty, so even a web scheme is refused.
        QTest::newRow("no host") << "http:///path" << false;
        QTest::newRow("relative") << "/news/1.html" << false;
        QTest::newRow("empty") << "" << false;
    }
    void browserOpensWebAddressesOnly() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QList<QUrl> opened;
        SystemBrowser::setHandler([&](const QUrl& url) { opened << url; });
        const QUrl url(address);
        QCOMPARE(SystemBrowser::open(url), opens);
        // An accepted address reaches the handler exactly once and unchanged; a refused one never
        // reaches it.
        QCOMPARE(opened, opens ? QList<QUrl>{url} : QList<QUrl>{});
    }

    void keyboardFollowsTextInputFocus() {
        // The height set here is the one every announced frame must carry, as checked at the end.
        Config::instance().set("device/keyboardHeight", 258);
        Keyboard::install();
        Keyboard::install(); // once only: a second call adds no second observer
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* line = new QLineEdit;
        auto* text = new QTextEdit;
        auto* plain = new QPlainTextEdit;
        auto* readOnly = new QTextEdit;
        readOnly->setReadOnly(true);
        auto* button = new QPushButton("ok");
        // A push button needs strong focus to hold focus, which makes it the non-input starting
        // point.
        button->setFocusPolicy(Qt::StrongFocus);
        for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(text),
                           static_cast<QWidget*>(plain), static_cast<QWidget*>(readOnly),
                           static_cast<QWidget*>(button)})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Starting on the button means the first step, back to the button, posts nothing.
        button->setFocus(Qt::OtherFocusReason);

        QStringList posted;
        QList<QVariantMap> infos;
        QObject context;
        for (const QString& name : {Keyboard::WillShowNotification, Keyboard::WillHideNotification})
            NotificationCenter::defaultCenter().addObserver(&context, name,
                                                            [&, name](const QVariantMap& info) {
                                                                posted << name;
                                                                infos << info;
                                                            });
        const QString show = Keyboard::WillShowNotification;
        const QString hide = Keyboard::WillHideNotification;
        // One focus change, the notices it must post in order, and whether the keyboard counts as
        // visible afterwards.
        struct Step {
            QWidget* focus;
            QStringList expected;
            bool visible;
        };
        const QList<Step> steps = {
            {button, {}, false},      // no keyboard for a button
            {line, {show}, true},     // a line edit brings it up
            {text, {show}, true},     // another input: announced again, never hidden between
            {button, {hide}, false},  // leaving inputs hides it
            {readOnly, {}, false},    // read-only text takes no typing
            {plain, {show}, true},    // plain text edit
            {nullptr, {hide}, false}, // focus gone altogether
        };
        for (const Step& step : steps) {
            posted.clear();
            if (step.focus)
                step.focus->setFocus(Qt::OtherFocusReason);
            else
                QApplication::focusWidget()->clearFocus();
            QCOMPARE(posted, step.expected);
            QCOMPARE(Keyboard::isVisible(), step.visible);
        }

        // Guards the frame checks below against passing on an empty list.
        QVERIFY(!infos.isEmpty());
        for (const QVariantMap& info : infos) {
            // Each frame spans the full screen width with its bottom on the screen's bottom edge,
            // so its top is the screen height minus 258.
            const QRectF frame = info.value(Keyboard::FrameEndKey).toRectF();
            QCOMPARE(frame.height(), 258.0);
            QCOMPARE(frame.bottom(), Device::screenSize().height());
            QCOMPARE(frame.width(), Device::screenSize().width());
            QCOMPARE(info.value(Keyboard::DurationKey).toDouble(), 0.25);
        }
    }
};

QTEST_MAIN(TestKeyboardBrowser)
#include "tst_keyboard_browser.moc"
