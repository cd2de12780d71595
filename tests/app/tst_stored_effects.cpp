#include "StoredState.h"
#include "account/LoginViewController.h"
#include "account/personal/PersonalViewController.h"
#include "account/profile/HeadImageSettingViewController.h"
#include "activity/draw/SweepstakesViewController.h"
#include "app/AppScreens.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/ServerAddress.h"
#include "core/net/StringCommon.h"
#include "core/net/Timeouts.h"
#include "core/store/DBManager.h"
#include "core/store/MemberKeys.h"
#include "core/store/NewsModel.h"
#include "core/store/OfflineImages.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "news/detail/DetailActions.h"
#include "news/detail/WebLoadViewController.h"
#include "news/favorites/FavoriteDetailViewController.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Analytics.h"
#include "platform/services/Paths.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/ImagePicker.h"
#include "platform/views/TableView.h"
#include "platform/views/Tags.h"
#include "support/ScreenFixture.h"
#include "support/Tap.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

// Every action whose reply writes stored state, reached through the screen that sends it: an
// accepted reply that comes after the user has left still leaves its stored effect and shows
// nothing; a failed reply leaves everything stored as it was, byte for byte.
namespace {

using namespace StoredState;

constexpr int kWait = 30000;
// The late reply comes this long after its request, well after the user has left.
constexpr int kLateMs = 10000;

template <typename T = QWidget> T* shown(QWidget* screen, const QString& name) {
    T* child = nullptr;
    const bool visible = QTest::qWaitFor(
        [&] { return (child = screen->findChild<T*>(name)) && child->isVisible(); }, kWait);
    return visible ? child : nullptr;
}

template <typename T> T* topWhenSettled(const ScreenFixture& f) {
    T* screen = nullptr;
    const bool up =
        QTest::qWaitFor([&] { return (screen = f.top<T>()) && f.settled(screen); }, kWait);
    return up ? screen : nullptr;
}

PersonalViewController* personalCentre(const ScreenFixture& f) {
    auto* personal = f.open<PersonalViewController>(Screens::Personal, {}, kWait);
    return personal && QTest::qWaitFor([&] { return personal->table(); }, kWait) ? personal
                                                                                 : nullptr;
}

void tapMenuRow(PersonalViewController* personal, int row) {
    TableView* table = personal->table();
    QTest::mouseClick(table, Qt::LeftButton, {}, table->rectForRowAtIndexPath({0, row}).center());
}

PersonalViewController* personalBeneath(const ScreenFixture& f) {
    return f.top<PersonalViewController>();
}

QString profileCache() {
    return StringCommon::pathWithfileName(QXNetworkItem::cacheKey(
        ServerAddress::actionUrl("mem/getMember_app.do"), {{Keys::Id, QStringLiteral("1")}}));
}

QString favouritePageCache() {
    return StringCommon::pathWithfileName(QXNetworkItem::cacheKey(
        ServerAddress::actionUrl("favore/getFavoreMessage_app.do"), {{"id", QStringLiteral("4")}}));
}

bool recorded(const QString& event) {
    for (const QVariantMap& e : Analytics::recordedEvents())
        if (e.value("event").toString() == event)
            return true;
    return false;
}

// A detail's actions as the detail holds them, on a screen of their own. The actions keep a
// reference to the detail's item, which outlives them.
DetailActions* detailActions(const ScreenFixture& f) {
    static const NewsModel news = [] {
        NewsModel item;
        item.setNewsid(QStringLiteral("4"));
        item.setTitle(QStringLiteral("集团要闻"));
        return item;
    }();
    auto* screen = new ViewController;
    f.push(screen);
    return new DetailActions(screen, news, nullptr);
}

int g_counted = 0;
// The home list's comment count of its first item before a comment.
int g_comments = -1;

QXBaseSortViewController* homeBeneath(const ScreenFixture& f) {
    return f.top<QXBaseSortViewController>();
}

struct Case {
    const char* name;
    QString action;
    // What the server answers when it accepts.
    QString accepted;
    // What is stored before the screen opens.
    std::function<void()> prepare;
    // Opens the screen and does what sends the action.
    std::function<void(const ScreenFixture&)> go;
    // After a late accepted reply, the user gone: its stored effect is there. Null where the user
    // cannot leave while the reply is on its way (the home screen is the stack's root; the
    // offline download belongs to the application and says when it ends).
    std::function<bool(const ScreenFixture&, const State& before)> kept;
    // The requests the action keeps in flight until its reply.
    int inFlight = 1;
};

const QList<Case>& cases() {
    static const QList<Case> table{
        {"nickname change", "mem/editMember_app.do", R"({"status":"0","msg":"修改成功"})",
         [] {
             QFile cache(profileCache());
             if (cache.open(QIODevice::WriteOnly))
                 cache.write(R"({"status":"0","data":{"name":"旧","nickname":"旧"}})");
         },
         [](const ScreenFixture& f) {
             PersonalViewController* personal = personalCentre(f);
             if (!personal)
                 return;
             tapMenuRow(personal, 0);
             auto* profile = topWhenSettled<ViewController>(f);
             QLineEdit* nickname = nullptr;
             if (!profile || !QTest::qWaitFor(
                                 [&] {
                                     return (nickname = qobject_cast<QLineEdit*>(
                                                 Tags::viewWithTag(profile, 102)));
                                 },
                                 kWait))
                 return;
             nickname->setText(QStringLiteral("新昵称"));
             if (QWidget* update = shown(profile, "updateButton"))
                 tapOn(update);
         },
         // The personal centre's header and flag follow, the next opening asks the server.
         [](const ScreenFixture& f, const State&) {
             PersonalViewController* personal = personalBeneath(f);
             return UserDefaults::standard().string(Keys::Nickname) == "新昵称" && personal &&
                    personal->isInfoUpdated() && personal->engNameLb()->text() == "新昵称" &&
                    !QFile::exists(profileCache());
         }},
        {"personal centre",
         "mem/getMember_app.do",
         R"({"status":"0","data":{"name":"晚到的名字","nickname":"n","jobNumber":"jz1001"}})",
         {},
         [](const ScreenFixture& f) { personalCentre(f); },
         [](const ScreenFixture&, const State&) {
             return UserDefaults::standard().string(Keys::Name) == "晚到的名字";
         }},
        {"own profile",
         "mem/getMember_app.do",
         R"({"status":"0","data":{"name":"晚到的名字","nickname":"n","jobNumber":"jz1001"}})",
         {},
         [](const ScreenFixture& f) {
             f.push(Screens::ownProfile().make(false, {}));
             topWhenSettled<ViewController>(f);
         },
         [](const ScreenFixture&, const State&) {
             QFile cache(profileCache());
             return cache.open(QIODevice::ReadOnly) && cache.readAll().contains("晚到的名字");
         }},
        {"avatar upload",
         "mem/getSave_app.do",
         R"({"status":"0","msg":"上传成功","data":"/upload/head/1-late.png"})",
         {},
         [](const ScreenFixture& f) {
             PersonalViewController* personal = personalCentre(f);
             if (!personal)
                 return;
             personal->headImageViewClicked();
             auto* head = topWhenSettled<HeadImageSettingViewController>(f);
             if (!head)
                 return;
             tapOn(shown(head, "albumButton"));
             if (QTest::qWaitFor(
                     [&] { return head->previewImage().pixelColor(0, 0) == QColor(Qt::green); },
                     kWait))
                 tapOn(shown(head, "finishButton"));
         },
         // The copy is kept and the personal centre shows the new picture.
         [](const ScreenFixture& f, const State&) {
             PersonalViewController* personal = personalBeneath(f);
             return QImage(Paths::documentsFile("badge/late.png")).pixelColor(0, 0) ==
                        QColor(Qt::green) &&
                    personal &&
                    personal->headImageView()->pixmap().toImage().pixelColor(0, 0) ==
                        QColor(Qt::green);
         }},
        {"comment",
         "newsfeedback/getNewsMessageSave_app.do",
         R"({"status":"0","msg":"ok"})",
         {},
         [](const ScreenFixture& f) {
             NewsModel news;
             news.setNewsid(QStringLiteral("13"));
             f.push(Screens::commentList().make(news, [] { ++g_counted; }));
             auto* list = topWhenSettled<ViewController>(f);
             auto* text = list ? shown<QPlainTextEdit>(list, "textView") : nullptr;
             if (!text)
                 return;
             text->setPlainText(QStringLiteral("说得好"));
             tapOn(list->findChild<QWidget*>("submitBtn"));
         },
         // The opener's counts rise and the event is recorded.
         [](const ScreenFixture&, const State&) {
             return g_counted == 1 && recorded("Discuss_Action");
         }},
        {"comment on a news item",
         "newsfeedback/getNewsMessageSave_app.do",
         R"({"status":"0","msg":"ok"})",
         {},
         [](const ScreenFixture& f) {
             auto* home = f.open<QXBaseSortViewController>(Screens::Home, {}, kWait);
             TableView* table = home ? home->tableForChannel(0) : nullptr;
             QWidget* cell = nullptr;
             if (!table || !QTest::qWaitFor(
                               [&] {
                                   return (cell = table->cellForRowAtIndexPath({0, 0}));
                               },
                               kWait))
                 return;
             // Below the carousel header, when there is one.
             QTest::mouseClick(table, Qt::LeftButton, {}, cell->mapTo(table, QPoint(100, 20)));
             auto* detail = topWhenSettled<WebLoadViewController>(f);
             auto* text = detail ? shown<QPlainTextEdit>(detail, "textView") : nullptr;
             // The click count has come back and the page is in.
             if (!text || !ScreenFixture::settle(kWait))
                 return;
             g_comments = home->channelList(0).first().comment().toInt();
             text->setFocus();
             text->setPlainText(QStringLiteral("很好"));
             tapOn(detail->findChild<QWidget*>("submitBtn"));
         },
         // The home list's count rises, though the detail has gone.
         [](const ScreenFixture& f, const State&) {
             QXBaseSortViewController* home = homeBeneath(f);
             return g_comments >= 0 && home &&
                    home->channelList(0).first().comment().toInt() == g_comments + 1 &&
                    recorded("Discuss_Action");
         }},
        {"praise",
         "newsClassification/getNewZan_app.do",
         R"({"status":"0","data":{"appreciation":"8"}})",
         {},
         [](const ScreenFixture& f) { detailActions(f)->clickZan(); },
         [](const ScreenFixture&, const State&) { return recorded("Zan_Action"); }},
        {"keep",
         "newsClassification/getLike_app.do",
         R"({"status":"0","data":"收藏成功"})",
         {},
         [](const ScreenFixture& f) { detailActions(f)->collectionRequest(); },
         [](const ScreenFixture&, const State&) { return recorded("Save_Action"); }},
        {"kept item's page", "favore/getFavoreMessage_app.do",
         R"({"status":"0","data":{"theNewsContent":"<p>晚到</p>","url":"/news/page.html?id=4"}})",
         [] {
             QFile cache(favouritePageCache());
             if (cache.open(QIODevice::WriteOnly))
                 cache.write(R"({"status":"0","data":{"theNewsContent":"<p>早先</p>"}})");
         },
         [](const ScreenFixture& f) {
             auto* page = new FavoriteDetailViewController;
             page->setNewsId(QStringLiteral("4"));
             f.push(page);
         },
         [](const ScreenFixture&, const State&) {
             QFile cache(favouritePageCache());
             return cache.open(QIODevice::ReadOnly) && cache.readAll().contains("晚到");
         }},
        // An accepted sign-in after the user has left signs nobody in.
        {"sign-in", "mem/log_app.do",
         R"({"status":"0","data":{"id":"1","memberLevel":"2","name":"陈立明","nickname":"立明"}})",
         [] { MemberKeys::removeMember(); },
         [](const ScreenFixture& f) {
             auto* login = f.open<LoginViewController>(Screens::SignIn, {}, kWait);
             if (!login)
                 return;
             for (auto [tag, text] : {std::pair{LoginViewController::kAccountFieldTag, "jz1001"},
                                      std::pair{LoginViewController::kIdCardFieldTag, "123X"}})
                 if (auto* field = qobject_cast<QLineEdit*>(Tags::viewWithTag(login, tag)))
                     field->setText(QString::fromUtf8(text));
             tapOn(shown(login, "loginButton"));
         },
         [](const ScreenFixture& f, const State& before) {
             return !isSignedIn() && differences(before, storedState(f.env->dataDir())).isEmpty();
         }},
        {"home channels",
         "newsClassification/newsOne_app.do",
         {},
         [] {
             UserDefaults::standard().set(Keys::AllSecond, QStringList{"早先的频道"});
             UserDefaults::standard().set(
                 Keys::MyUser, QVariantList{QVariantMap{{"bid", "9"}, {"bName", "早先的频道"}}});
         },
         [](const ScreenFixture& f) { f.open<ViewController>(Screens::Home, {}, kWait); },
         {}},
        {"home message check",
         "messagecenter/messagecenterList_app.do",
         {},
         {},
         [](const ScreenFixture& f) { f.open<ViewController>(Screens::Home, {}, kWait); },
         {}},
        {"offline download",
         "newsClassification/getTodayNews_app.do",
         {},
         [] {
             QFile archive(Paths::documentsFile("offlinepath"));
             if (archive.open(QIODevice::WriteOnly))
                 archive.write("an earlier archive");
             UserDefaults::standard().set(OfflineImages::settingsKey("7"),
                                          QStringList{"http://127.0.0.1/upload/today/t7-1.jpg"});
         },
         [](const ScreenFixture& f) {
             PersonalViewController* personal = personalCentre(f);
             if (personal)
                 tapMenuRow(personal, personal->table()->numberOfRowsInSection(0) - 1);
         },
         {},
         // The download counts as one from its start to its end, its list request as another.
         2},
    };
    return table;
}

// A late draw's prize: the event carries what the draw was and what it won.
const char* const kPrizeWon =
    R"({"status":"1","msg":"恭喜您","data":{"prize_name":"晴雨伞","args_1":"2026-05-01"}})";

bool prizeRecorded() {
    for (const QVariantMap& e : Analytics::recordedEvents()) {
        const QVariantMap attributes = e.value("attributes").toMap();
        if (e.value("event").toString() == "Prize_Have" && attributes.value("工号") == "jz1001" &&
            attributes.value("活动名称") == "岚峰春季大转盘" &&
            attributes.value("奖品名称") == "晴雨伞" &&
            attributes.value("活动时间") == "2026-05-01")
            return true;
    }
    return false;
}

// The draw screen in one of its forms; the scratch card asks as soon as it opens, the wheel on
// its start button.
void openDraw(const ScreenFixture& f, bool wheel) {
    auto* draw = new SweepstakesViewController;
    draw->draw.name = QStringLiteral("岚峰春季大转盘");
    draw->draw.is_show = wheel ? QStringLiteral("1") : QStringLiteral("2");
    draw->draw.args_5 = QStringLiteral("/upload/activity/wheel.png");
    draw->draw.nextString = QStringLiteral("<p>一等奖：行车记录仪一台</p>");
    QPointer<SweepstakesViewController> weak(draw);
    draw->turntableBlock = [weak, wheel] {
        if (weak && wheel)
            weak->theTurntableSweepstakes(QStringLiteral("活动抽奖"));
        else if (weak)
            weak->theHangAwardSweepstakes(QStringLiteral("活动抽奖"));
    };
    f.push(draw);
    if (wheel)
        tapOn(shown(draw, "beginButton"));
}

// Replies that bring a usage event beside those of the table above, which record theirs in
// their rows: a late one records its event all the same. Late accepted replies only: the draw
// answers a prize with a status of its own.
const QList<Case>& usageCases() {
    static const QList<Case> table{
        {"draw's prize: wheel",
         "prize/getDraw.do",
         kPrizeWon,
         {},
         [](const ScreenFixture& f) { openDraw(f, true); },
         [](const ScreenFixture&, const State&) { return prizeRecorded(); }},
        {"draw's prize: scratch card",
         "prize/getDraw.do",
         kPrizeWon,
         {},
         [](const ScreenFixture& f) { openDraw(f, false); },
         [](const ScreenFixture&, const State&) { return prizeRecorded(); }},
    };
    return table;
}

// Every usage event the sources record, with the late-reply row that sees it recorded, or null
// for one a tap records (no reply brings it).
const QMap<QString, const char*>& usageEvents() {
    static const QMap<QString, const char*> table{
        {"Zan_Action", "praise"},      {"Save_Action", "keep"},
        {"Discuss_Action", "comment"}, {"Prize_Have", "draw's prize: wheel"},
        {"NewsClick_Action", nullptr}, {"News_Share", nullptr},
        {"Active_Share", nullptr},
    };
    return table;
}

// The names of the usage events recorded anywhere in the sources.
QStringList recordedInSources() {
    static const QRegularExpression call(
        QStringLiteral("Analytics::event\\(\\s*QStringLiteral\\(\"([^\"]+)\"\\)"));
    QStringList names;
    QDirIterator it(QStringLiteral(LF_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (auto m = call.globalMatch(QString::fromUtf8(file.readAll())); m.hasNext();)
            names << m.next().captured(1);
    }
    return names;
}

} // namespace

class TestStoredEffects : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFixture> f;

    static const Case& current() {
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        for (const Case& c : cases())
            if (tag.startsWith(QString::fromUtf8(c.name) + ": ") || tag == c.name)
                return c;
        for (const Case& c : usageCases())
            if (tag == c.name)
                return c;
        return cases().first();
    }

private slots:
    void initTestCase() { AppScreens::defineAll(); }
    void init() {
        f = std::make_unique<ScreenFixture>();
        ScreenFixture::signIn(
            {.jobNumber = "jz1001", .level = "2", .id = "1", .nickname = "立明", .name = "陈立明"});
        g_counted = 0;
        g_comments = -1;
        // The read-state store exists, as after any earlier start: a list shown later only reads
        // it.
        DBManager::shareManager();
        ImagePicker::setScript([](ImagePicker::SourceType, ImagePicker::Done done) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::green);
            done(picture);
        });
        QVERIFY(f->showStack());
    }
    void cleanup() {
        ImagePicker::setScript({});
        f.reset();
        Timeouts::setScaleForTesting(1);
    }

    // Each action of the code map's table has a case here or a reason why its reply stores
    // nothing (its failures are tried in tst_failed_replies); each case's action is in that
    // table.
    void everyActionIsCovered() {
        const QStringList actions = actionTable();
        QVERIFY(actions.size() > 30);
        for (const QString& action : actions) {
            const bool hasCase = std::any_of(cases().begin(), cases().end(),
                                             [&](const Case& c) { return c.action == action; });
            QVERIFY2(hasCase || nothingStored().contains(action), qPrintable(action));
        }
        for (const Case& c : cases())
            QVERIFY2(actions.contains(c.action), qPrintable(c.action));
    }

    // Each usage event of the sources is either a tap's or seen recorded after a late reply.
    void everyUsageEventIsCovered() {
        const QStringList names = recordedInSources();
        QVERIFY(names.size() >= usageEvents().size());
        for (const QString& name : names) {
            QVERIFY2(usageEvents().contains(name), qPrintable(name));
            const char* row = usageEvents().value(name);
            if (!row)
                continue;
            const auto checked = [&](const QList<Case>& table) {
                return std::any_of(table.begin(), table.end(), [&](const Case& c) {
                    return QString::fromUtf8(c.name) == row && c.kept;
                });
            };
            QVERIFY2(checked(cases()) || checked(usageCases()), row);
        }
    }

    // The user leaves while the request is on its way and the server accepts it 10 s later: the
    // stored effect is there, and nothing shows.
    void lateAcceptedReplyKeepsItsStoredEffect_data() {
        QTest::addColumn<int>("unused");
        for (const Case& c : cases())
            if (c.kept)
                QTest::newRow(c.name) << 0;
        for (const Case& c : usageCases())
            QTest::newRow(c.name) << 0;
    }
    void lateAcceptedReplyKeepsItsStoredEffect() {
        const Case& c = current();
        if (c.prepare)
            c.prepare();
        f->server->script(c.action, {{"body", c.accepted}, {"delay_ms", kLateMs}});
        c.go(*f);
        QTRY_VERIFY_WITH_TIMEOUT(f->seen(c.action) >= 1, kWait);
        const State before = storedState(f->env->dataDir());
        QStringList happened = f->leaveAndSettle(kLateMs + kWait);
        // The home screen asks for new messages each time it comes back; a page torn down may
        // still have been fetching its pictures.
        const QString messageCheck =
            QUrl(ServerAddress::actionUrl("messagecenter/messagecenterList_app.do")).path();
        happened.removeIf([&](const QString& what) {
            return what == "request " + messageCheck ||
                   (what.startsWith("request ") && !what.endsWith(".do"));
        });
        QCOMPARE(happened.join(", "), QString());
        QVERIFY(c.kept(*f, before));
    }

    // A failed reply, on screen, changes nothing stored.
    void failedReplyLeavesStoredStateAsItWas_data() {
        QTest::addColumn<QJsonObject>("answer");
        for (const Case& c : cases())
            for (const Failure& failure : failures())
                QTest::addRow("%s: %s", c.name, failure.name) << failure.script;
    }
    void failedReplyLeavesStoredStateAsItWas() {
        QFETCH(QJsonObject, answer);
        const Case& c = current();
        if (c.prepare)
            c.prepare();
        if (QString::fromUtf8(QTest::currentDataTag()).endsWith(": time-out"))
            Timeouts::setScaleForTesting(0.05);
        f->server->script(c.action, answer);
        c.go(*f);
        QTRY_VERIFY_WITH_TIMEOUT(f->seen(c.action) >= 1, kWait);
        // Only the failing request is still on its way.
        QTRY_VERIFY_WITH_TIMEOUT(ActivityMonitor::requests() == c.inFlight, kWait);
        const State before = storedState(f->env->dataDir());
        QVERIFY(f->settle(kWait));
        QCOMPARE(differences(before, storedState(f->env->dataDir())).join(", "), QString());
    }
};

QTEST_MAIN(TestStoredEffects)
#include "tst_stored_effects.moc"
