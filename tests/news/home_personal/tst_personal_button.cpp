/*
 * Tests PersonalButton on a small screen that creates the right navigation button before it makes
 * the PersonalButton. The right button opens sign-in or the personal screen, depending on whether
 * a job number is stored. checkMessage queries the message list; an unread record addressed to the
 * stored job number sets the HaveNewMessage setting and a badge on the right image view. Stored
 * settings are read when the button is made, so each test sets them before calling open. check
 * waits for the list request and for the fixture to settle, so assertions only see a reply that
 * has been handled.
 */
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "news/home/PersonalButton.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/BadgeView.h"
#include "support/Replies.h"
#include "support/ScreenFixture.h"
#include "support/StandIns.h"
#include "support/Toasts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <memory>

namespace {
// Message list path, used for scripts, request counts and logged fields.
const QString kList = QStringLiteral("messagecenter/messagecenterList_app.do");

// A screen with the home screen's right button.
class ButtonScreen : public QXBaseViewController {
public:
    PersonalButton* button = nullptr;

protected:
    // Creates the right button first; the badge checks then read it through imageViewRight.
    void viewDidLoad() override {
        QXBaseViewController::viewDidLoad();
        createRightButtonWithImage("P3-1-1答题成功-1_03", {});
        button = new PersonalButton(this);
    }
};
} // namespace

class TestPersonalButton : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;
    QPointer<ButtonScreen> screen;

    // After the stored member is set: the button reads it when made.
    void open() {
        screen = new ButtonScreen;
        QVERIFY(f->showStack(screen));
        // viewDidLoad runs once the screen is shown, so wait for the button to be assigned.
        QTRY_VERIFY(screen->button);
    }

    // Records become the data array; status defaults to "0".
    void scriptMessages(const QJsonArray& records, const QString& status = "0") {
        const QJsonObject reply{{"status", status}, {"data", records}};
        f->server->script(kList, {{"body", QString::fromUtf8(QJsonDocument(reply).toJson())}});
    }

    // The dot counts as shown when any badge is attached to the right image view.
    bool dot() { return BadgeView::badgeOf(screen->imageViewRight()) != nullptr; }

    // Runs one check and waits until its reply has been handled.
    void check() {
        // Compares against the count before the call, since earlier steps may already have hit the
        // path.
        const int before = f->seen(kList);
        screen->button->checkMessage();
        // A dropped connection may be sent once more by the HTTP client.
        QTRY_VERIFY(f->seen(kList) > before);
        QVERIFY(f->settle());
    }

private slots:
    void initTestCase() { StandIns::defineAll(); }
    void init() { f = std::make_unique<ScreenFixture>(); }
    void cleanup() { f.reset(); }

    void rightButtonOpens_data() {
        QTest::addColumn<QString>("jobNumber");
        QTest::addColumn<QString>("screenClass");
        QTest::newRow("signed out") << QString() << Screens::SignIn;
        QTest::newRow("signed in") << "jz1001" << Screens::Personal;
    }
    void rightButtonOpens() {
        QFETCH(QString, jobNumber);
        QFETCH(QString, screenClass);
        // A null job number, not an empty one, leaves the setting unset: the signed-out row.
        if (!jobNumber.isNull())
            UserDefaults::standard().set(Keys::JobNumber, jobNumber);
        open();
        QTest::mouseClick(screen->rightBtn(), Qt::LeftButton);
        QTRY_COMPARE(StandIns::nameOf(f->nav->topViewController()), screenClass);
    }

    // The flag is set only by an unread reply addressed to the signed-in user.
    void checkSetsTheFlag_data() {
        QTest::addColumn<QString>("addressee");
        QTest::addColumn<QJsonValue>("args5");
        QTest::addColumn<bool>("flag");
        // args5 may be a string or a number: 2 in either form means unread, and 1 means read.
        QTest::newRow("mine, unread") << "jz1001" << QJsonValue("2") << true;
        QTest::newRow("mine, number 2") << "jz1001" << QJsonValue(2) << true;
        QTest::newRow("mine, read") << "jz1001" << QJsonValue("1") << false;
        QTest::newRow("someone else's") << "jz1002" << QJsonValue("2") << false;
    }
    void checkSetsTheFlag() {
        QFETCH(QString, addressee);
        QFETCH(QJsonValue, args5);
        QFETCH(bool, flag);
        // Signed in as jz1001 at level 2; the request fields checked below carry both values.
        ScreenFixture::signIn({.jobNumber = "jz1001", .level = "2"});
        scriptMessages({QJsonObject{{"bhfJobNumber", addressee}, {"args5", args5}}});
        open();
        check();
        // An unset flag reads back as an empty string.
        QCOMPARE(UserDefaults::standard().string(Keys::HaveNewMessage),
                 flag ? QString("1") : QString());
        QCOMPARE(dot(), flag);
        const QJsonObject fields = f->fields(kList);
        // Signed in, the request carries the level as jurisdiction, messageType 3 and the job
        // number as args1.
        QCOMPARE(fields,
                 (QJsonObject{{"jurisdiction", "2"}, {"messageType", "3"}, {"args1", "jz1001"}}));
    }

    // A flag set earlier keeps the dot through a check that finds nothing, a refused or broken
    // reply; a transport failure says so and leaves the dot.
    void earlierFlagKeepsTheDot_data() {
        QTest::addColumn<QJsonObject>("script");
        QTest::addColumn<QString>("toast");
        QTest::newRow("nothing new")
            << QJsonObject{{"body", R"({"status":"0","data":[]})"}} << QString();
        QTest::newRow("refused") << Replies::refused("x") << QString();
        QTest::newRow("not json") << QJsonObject{{"body", "oops"}} << QString();
        QTest::newRow("wrong types")
            << QJsonObject{{"body", R"({"status":0,"data":{"a":1}})"}} << QString();
        QTest::newRow("dropped") << Replies::dropped() << "消息请求失败";
    }
    void earlierFlagKeepsTheDot() {
        QFETCH(QJsonObject, script);
        QFETCH(QString, toast);
        UserDefaults::standard().set(Keys::JobNumber, "jz1001");
        UserDefaults::standard().set(Keys::HaveNewMessage, "1");
        f->server->script(kList, script);
        open();
        // Turns the stored flag into the dot before any check runs.
        screen->button->updateBadge();
        QVERIFY(dot());
        // Created after the dot is shown, so only toasts raised by check are recorded.
        const Toasts::ToastRecorder toasts;
        check();
        // Only the dropped connection shows a toast.
        QCOMPARE(toasts.messages(), toast.isEmpty() ? QStringList() : QStringList{toast});
        QVERIFY(dot());
        QCOMPARE(UserDefaults::standard().string(Keys::HaveNewMessage), QString("1"));
    }

    // Signed out: only the first two fields, and no flag means no dot.
    void signedOutCheck() {
        // Level 0 and no job number is the signed-out case.
        UserDefaults::standard().set(Keys::MemberLevel, "0");
        scriptMessages({QJsonObject{{"bhfJobNumber", ""}, {"args5", "2"}}});
        open();
        // A dot put on by hand must be removed by the check, since no flag is stored.
        BadgeView::showBadge(screen->imageViewRight(), BadgeView::Style::RedDot, 1,
                             BadgeView::Animation::Breathe);
        check();
        QVERIFY(!dot());
        const QJsonObject fields = f->fields(kList);
        // Without a job number, args1 is left out.
        QCOMPARE(fields, (QJsonObject{{"jurisdiction", "0"}, {"messageType", "3"}}));
    }
};

QTEST_MAIN(TestPersonalButton)
#include "tst_personal_button.moc"
