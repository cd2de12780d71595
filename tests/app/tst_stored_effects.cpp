#include "ScreenRoutes.h"
#include "account/LoginViewController.h"
#include "account/personal/PersonalViewController.h"
#include "account/profile/HeadImageSettingViewController.h"
#include "app/AppDelegate.h"
#include "app/AppScreens.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/ServerAddress.h"
#include "core/net/StringCommon.h"
#include "core/net/Timeouts.h"
#include "core/store/DBManager.h"
#include "core/store/DataMessageManager.h"
#include "core/store/MemberKeys.h"
#include "core/store/NewsModel.h"
#include "core/store/NewsReadModel.h"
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

constexpr int kWait = 30000;
// The late reply comes this long after its request, well after the user has left.
constexpr int kLateMs = 10000;

// Everything the application keeps: each file of its data folder (settings, documents, caches)
// by its bytes, and the secure store's entries. The web pictures' cache is left out: it keeps
// whatever a screen happened to show.
using State = QMap<QString, QByteArray>;
State storedState(const QString& dataDir) {
    UserDefaults::standard().synchronize();
    State state;
    const QString pictures = QDir(dataDir).relativeFilePath(Paths::cachesPath() + "/WebImages");
    QDirIterator it(dataDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        const QString path = QDir(dataDir).relativeFilePath(file.fileName());
        if (!path.startsWith(pictures + '/') && file.open(QIODevice::ReadOnly))
            state.insert(path, file.readAll());
    }
    SecureStore secure;
    for (const char* name : {"password", "TPaccessToken", "handPwd"})
        state.insert(QStringLiteral("secure store: ") + name, secure.get(name).toUtf8());
    return state;
}

QStringList differences(const State& before, const State& after) {
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            out << it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            out << it.key();
    return out;
}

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

// The actions of the code map's table (src/README.md), as they are named there: a name without
// its folder shares the folder of the name before it in the same cell.
QStringList actionTable() {
    QFile readme(QStringLiteral(LF_SOURCE_DIR "/src/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression name(QStringLiteral("`([A-Za-z/._]+\\.do)`"));
    QStringList out;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split('\n')) {
        if (!line.startsWith("| `"))
            continue;
        const QString cell = line.section('|', 1, 1);
        QString folder;
        for (auto it = name.globalMatch(cell); it.hasNext();) {
            QString action = it.next().captured(1);
            if (action.contains('/'))
                folder = action.section('/', 0, -2);
            else
                action = folder + '/' + action;
            out << action;
        }
    }
    return out;
}

// What the other actions' replies change: nothing stored, each for its reason.
const QMap<QString, const char*>& nothingStored() {
    static const QMap<QString, const char*> table{
        {"newsClassification/newsTwo_app.do",
         "the channel tree, stored by its first request's row"},
        {"newsClassification/newsList_app.do", "shown only"},
        {"newsClassification/newsRecommend_app.do", "shown only"},
        {"lunBoImages/lunBoImages_app.do", "shown only"},
        {"newsClassification/getNewDetail_app.do", "shown only"},
        {"newsClassification/newClickNum_app.do", "counts of the opener, which stays beneath"},
        {"favore/getFavoreNews_app.do", "shown only"},
        {"newsfeedback/feedback_applist.do", "shown only"},
        {"newsfeedback/getDing_app.do", "shown only"},
        {"messagecenter/getMessageSave_app.do", "kept by the server only"},
        {"newsClassification/newsTitleList_app.do", "its reply cache: the request layer's rule"},
        {"favore/getFavore_app.do", "shown only"},
        {"favore/deleteFavoreNews_app.do", "kept by the server only"},
        {"newsfeedback/modifyMsgStatusByJobNumber.do", "kept by the server only"},
        {"newsfeedback/modify.do.do", "kept by the server only"},
        {"feedback/feedbackList_app.do", "its reply cache: the request layer's rule"},
        {"feedback/save_app.do", "kept by the server only"},
        {"activity/getActity_app.do", "shown only"},
        {"activity/getActityContent_app.do", "shown only"},
        {"visit/getActivity_cheacked_count.do", "shown only"},
        {"visit/updateVisitCount.do", "kept by the server only"},
        {"activity/getSubject_app.do", "shown only"},
        {"activity/getSubjectok_app.do", "shown only"},
        {"prize/getDraw.do", "a won prize's event comes with the draw's own code, not acceptance"},
        {"limitLine/getLimitLineTitle_app.do", "shown only"},
        {"limitLine/limitLineNum_app.do", "shown only"},
        {"appManager/list_app.do", "shown only"},
        {"appManager/getDetail_app.do", "shown only"},
        {"lunBoImages/geturl_app.do", "the launch picture, shown only"},
        {"device/deviceToken_app.do", "the token is stored before it is sent"},
    };
    return table;
}

struct Failure {
    const char* name;
    QJsonObject script;
};

// The ways a reply fails. The answer waits, so that the state before it can be taken.
QList<Failure> failures() {
    return {{"refused", {{"body", R"({"status":"1","msg":"不行"})"}, {"delay_ms", 1500}}},
            {"error page",
             {{"http_status", 500},
              {"body", "<html>error</html>"},
              {"content_type", "text/html"},
              {"delay_ms", 1500}}},
            {"not json", {{"body", "not json"}, {"delay_ms", 1500}}},
            // Past a request time-out cut to 1.5 s.
            {"time-out", {{"body", R"({"status":"0"})"}, {"delay_ms", 4000}}}};
}

// The actions with no case above whose failures are tried elsewhere, and where.
const QMap<QString, const char*>& failuresTriedElsewhere() {
    static const QMap<QString, const char*> table{
        {"lunBoImages/geturl_app.do",
         "asked as the application starts, whose every failure launches it at once "
         "(tst_app_delegate)"},
    };
    return table;
}

// The push registration, which no screen sends: the application hears a device token.
const ScreenRoutes::Route& deviceToken() {
    static const ScreenRoutes::Route route{
        "push registration",
        "device/deviceToken_app.do",
        "app/AppDelegate.cpp",
        QString(),
        false,
        [](const ScreenFixture& f) {
            auto* delegate = new AppDelegate(f.nav);
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(QByteArray(32, '\x2a'));
            return ScreenRoutes::Sending{};
        }};
    return route;
}

// The way a user sends an action of no case above: its last route (a detail's own come before
// the comment list's, which sends the same with no web page to load), or the push registration.
const ScreenRoutes::Route* routeOf(const QString& action) {
    if (action == deviceToken().action)
        return &deviceToken();
    const ScreenRoutes::Route* found = nullptr;
    for (const ScreenRoutes::Route& r : ScreenRoutes::routes())
        if (r.action == action && r.via.isEmpty())
            found = &r;
    return found;
}

// Actions whose refusal is not the usual status 1, and why.
const QMap<QString, QString>& ownRefusal() {
    static const QMap<QString, QString> table{
        // Its status 1 is a prize won.
        {"prize/getDraw.do", R"({"status":"2","msg":"不行"})"},
    };
    return table;
}

// Actions a screen follows with another whatever their answer, and the one that follows: it is
// refused too, for its accepted reply keeps what its own case says.
const QMap<QString, QString>& followedBy() {
    static const QMap<QString, QString> table{
        // The read mark of a comment message, then its item's page.
        {"newsfeedback/modify.do.do", "favore/getFavoreMessage_app.do"},
    };
    return table;
}

// What the application keeps whatever an action's reply says: a stored push and a read mark.
void keepPushAndReadMark() {
    DataMessageManager::sharedInstance().initDataThePlist(QStringLiteral("维护通知:今晚停机"));
    NewsReadModel read;
    read.setNewsid(QStringLiteral("7"));
    read.setIsRead(true);
    DBManager::shareManager().insertDataWithModel(read);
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
        return cases().first();
    }

private slots:
    void initTestCase() { ScreenRoutes::startApplication(); }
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
    // nothing; each case's action is in that table. Each has failure rows: its case's, or its
    // route's below, or a reason why they are elsewhere.
    void everyActionIsCovered() {
        const QStringList actions = actionTable();
        QVERIFY(actions.size() > 30);
        for (const QString& action : actions) {
            const bool hasCase = std::any_of(cases().begin(), cases().end(),
                                             [&](const Case& c) { return c.action == action; });
            QVERIFY2(hasCase || nothingStored().contains(action), qPrintable(action));
            QVERIFY2(hasCase || routeOf(action) || failuresTriedElsewhere().contains(action),
                     qPrintable("no failure rows: " + action));
        }
        for (const Case& c : cases())
            QVERIFY2(actions.contains(c.action), qPrintable(c.action));
        for (const QString& action : failuresTriedElsewhere().keys())
            QVERIFY2(actions.contains(action) && !routeOf(action), qPrintable(action));
    }

    // The user leaves while the request is on its way and the server accepts it 10 s later: the
    // stored effect is there, and nothing shows.
    void lateAcceptedReplyKeepsItsStoredEffect_data() {
        QTest::addColumn<int>("unused");
        for (const Case& c : cases())
            if (c.kept)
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

    // An action whose success stores nothing fails in each way, sent as a user sends it, with a
    // push and a read mark stored: nothing stored changes, those two included. The ways of
    // failing follow each other in one world, the user back at the stack's root between them.
    void failureOfAnActionStoringNothingLeavesStoredStateAsItWas_data() {
        QTest::addColumn<int>("unused");
        for (const QString& action : actionTable()) {
            const bool hasCase = std::any_of(cases().begin(), cases().end(),
                                             [&](const Case& c) { return c.action == action; });
            if (const ScreenRoutes::Route* route = hasCase ? nullptr : routeOf(action))
                QTest::addRow("%s: refused, error page, not json, time-out", route->name) << 0;
        }
    }
    void failureOfAnActionStoringNothingLeavesStoredStateAsItWas() {
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        const ScreenRoutes::Route& r = tag.startsWith(QString::fromUtf8(deviceToken().name))
                                           ? deviceToken()
                                           : ScreenRoutes::current();
        keepPushAndReadMark();
        // Toasts short and the time-out at 1.5 s; a failing answer waits less than that, so that
        // the state before it can be taken once the screen's other requests are in.
        Timeouts::setScaleForTesting(0.05);
        for (const Failure& failure : failures()) {
            const QString kind = QString::fromUtf8(failure.name);
            QJsonObject answer = failure.script;
            if (kind != "time-out")
                answer.insert("delay_ms", 800);
            if (kind == "refused" && ownRefusal().contains(r.action))
                answer.insert("body", ownRefusal().value(r.action));
            f->server->script(r.action, answer);
            if (followedBy().contains(r.action))
                f->server->script(followedBy().value(r.action),
                                  {{"body", R"({"status":"1","msg":"不行"})"}});
            const int sent = f->seen(r.action);
            const ScreenRoutes::Sending sending = r.reach(*f);
            if (sending.control)
                tapOn(sending.control);
            QTRY_VERIFY2_WITH_TIMEOUT(f->seen(r.action) > sent, qPrintable(kind), kWait);
            QTRY_VERIFY2_WITH_TIMEOUT(ActivityMonitor::requests() <= 1, qPrintable(kind), kWait);
            const State before = storedState(f->env->dataDir());
            QVERIFY(before.contains(
                QDir(f->env->dataDir()).relativeFilePath(DataMessageManager::filePath())));
            QVERIFY2(f->settle(kWait), qPrintable(kind));
            QCOMPARE(kind + ": " + differences(before, storedState(f->env->dataDir())).join(", "),
                     kind + ": ");
            f->nav->popToRootViewController(false);
            QVERIFY(f->settle(kWait));
        }
    }
};

QTEST_MAIN(TestStoredEffects)
#include "tst_stored_effects.moc"
