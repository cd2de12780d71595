/*
 * Drives the application's screens to each place where it sends a server request, and scans the
 * source tree for every place that sends one, expressing both as keys built by place and
 * calledFrom. routes() holds one Route per request: the action or address, the file expected to
 * send it, and a lambda. The lambda takes a started ScreenFixture through the screens and returns
 * a Sending: the control whose tap sends the request, and the fields the request should carry.
 * start() signs in the member whose job number, level and id the expected fields repeat. current()
 * picks the route from the running test's data tag, and finish() undoes the shared state some
 * routes install. forEachSource feeds sendingPlaces, entryPlaces, callerPlaces and
 * clientsOutsideTheLayer, while covered() gives the keys one route accounts for.
 */
#include "ScreenRoutes.h"

#include "account/messages/MessageCenterViewController.h"
#include "account/personal/PersonalViewController.h"
#include "account/profile/HeadImageSettingViewController.h"
#include "activity/center/ActivityCenterViewController.h"
#include "activity/center/ActivityXQViewController.h"
#include "activity/draw/SweepstakesViewController.h"
#include "activity/quiz/AnswerQuestionViewController.h"
#include "activity/quiz/QuestionView.h"
#include "app/AppScreens.h"
#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "news/cells/MsgTableViewCell.h"
#include "news/comments/CommentViewController.h"
#include "news/detail/WebLoadViewController.h"
#include "news/favorites/FavoriteCell.h"
#include "news/favorites/MyFavoriteViewController.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/home/SecondIndexItem.h"
#include "news/search/SearchViewController.h"
#include "platform/services/Config.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Button.h"
#include "platform/views/ImagePicker.h"
#include "platform/views/Keyboard.h"
#include "platform/views/TableView.h"
#include "platform/views/Tags.h"
#include "support/ScriptedSocialProvider.h"
#include "support/Tap.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

namespace ScreenRoutes {
namespace {

// The child named name of screen once it is shown, or nullptr.
template <typename T = QWidget> T* shown(QWidget* screen, const QString& name) {
    // Each poll stores the latest lookup in child, so after a timeout child may point at a hidden
    // widget; only the visible flag decides the result. A null screen short-circuits before any
    // wait.
    T* child = nullptr;
    const bool visible =
        screen &&
        QTest::qWaitFor([&] { return (child = screen->findChild<T*>(name)) && child->isVisible(); },
                        kWait);
    return visible ? child : nullptr;
}

// Opens the screen named name through the fixture, passing an empty argument set and kWait as the
// time limit.
template <typename T = ViewController> T* openNamed(const ScreenFixture& f, const QString& name) {
    return f.open<T>(name, {}, kWait);
}

// Pushes a screen the caller built and gives it back only once the fixture reports it settled
// within kWait; on a timeout nullptr comes back, and nothing here pops the screen.
template <typename T> T* pushed(const ScreenFixture& f, T* screen) {
    f.push(screen);
    return QTest::qWaitFor([&] { return f.settled(screen); }, kWait) ? screen : nullptr;
}

// The screen of type T that the last tap put on top, once it is in place.
template <typename T> T* arrived(const ScreenFixture& f) {
    // Polls f.top<T>(), so a screen of another type on top, or one still moving in, keeps the wait
    // going until kWait runs out.
    T* screen = nullptr;
    const bool opened =
        QTest::qWaitFor([&] { return (screen = f.top<T>()) && f.settled(screen); }, kWait);
    return opened ? screen : nullptr;
}

// The cell of a table's row once the table shows it, its middle in view.
TableViewCell* rowOf(TableView* table, int row) {
    // A row counts only when the cell exists, is visible, and has its centre inside both the
    // table's rect and its window's rect, so a tap at the centre lands on the cell itself. Section
    // 0 is always used.
    TableViewCell* cell = nullptr;
    const auto inView = [&] {
        // Fetched again on every poll, so a cell that appears only after the rows load is still
        // found.
        cell = table->cellForRowAtIndexPath({0, row});
        return cell && cell->isVisible() &&
               table->rect().contains(cell->mapTo(table, cell->rect().center())) &&
               cell->window()->rect().contains(cell->mapTo(cell->window(), cell->rect().center()));
    };
    // && binds tighter than ?:, so a null table returns nullptr at once without polling, and a
    // timeout returns nullptr even if some cell was fetched.
    return table && QTest::qWaitFor(inView, kWait) ? cell : nullptr;
}

// A record that is not a map, or that lacks the key, yields an empty string, so expected fields
// built from it come out empty rather than failing.
QString text(const QVariant& record, const char* key) {
    return record.toMap().value(QLatin1String(key)).toString();
}

// News 13 of the sample data carries five comments.
NewsModel newsWithComments() {
    // The id 13 set here is the value the detail and comment routes expect in their newsid, newsId
    // and id fields.
    NewsModel news;
    news.setNewsid(QStringLiteral("13"));
    news.setTitle(QStringLiteral("岚峰工厂开放日圆满结束"));
    news.setBName(QStringLiteral("集团要闻"));
    news.setComment(QStringLiteral("5"));
    news.setToShare(QStringLiteral("1"));
    news.setUrl(QStringLiteral("/news/page.html?id=13"));
    news.setTheNewsContent(QStringLiteral("<body style='margin:0'><p>正文</p></body>"));
    return news;
}

// The news detail of news 13 once its footer shows the first comments.
WebLoadViewController* detail(const ScreenFixture& f) {
    // The model is set before the push, so the screen already carries news 13 when it appears.
    auto* screen = new WebLoadViewController;
    screen->setModel(newsWithComments());
    f.push(screen);
    const bool ready = QTest::qWaitFor(
        [&] {
            // The comment table is looked up on every poll because it may not exist yet when the
            // screen first settles. More than two rows in section 0 guarantees row 1, which the
            // up-vote and reply routes use.
            auto* table = screen->findChild<TableView*>(QStringLiteral("PLTableView"));
            return f.settled(screen) && table && table->numberOfRowsInSection(0) > 2;
        },
        kWait);
    return ready ? screen : nullptr;
}

CommentViewController* commentList(const ScreenFixture& f) {
    // qobject_cast turns a null result from pushed, or a screen of another type, into nullptr.
    auto* list = qobject_cast<CommentViewController*>(
        pushed(f, Screens::commentList().make(newsWithComments(), {})));
    // Waiting for more than two records guarantees rows 0, 1 and 2, which the message header,
    // up-vote and reply routes read.
    return list && QTest::qWaitFor([&] { return list->records().size() > 2; }, kWait) ? list
                                                                                      : nullptr;
}

// A comment row's up-vote in table, with the id of the comment the row shows.
Sending upVote(TableView* table, const QVariantList& records, int row) {
    // The button and the expected id come from the same row index, so row 1 taps the up-vote of
    // the comment whose record is records[1]. An empty Sending comes back when the cell never
    // shows or the row lies past the records.
    auto* cell = qobject_cast<MsgTableViewCell*>(rowOf(table, row));
    if (!cell || row >= records.size())
        return {};
    // jobNumber is the job number start() signs in with.
    return {cell->btnDing(), {{"id", text(records.at(row), "id")}, {"jobNumber", "jz1001"}}};
}

// The reply to a comment row, typed into the comment box; the box's submit sends it.
Sending replyToRow(QWidget* screen, TableView* table, const QVariantList& records, int row) {
    auto* cell = qobject_cast<MsgTableViewCell*>(rowOf(table, row));
    auto* box = screen->findChild<QPlainTextEdit*>(QStringLiteral("textView"));
    if (!cell || !box || row >= records.size())
        return {};
    // Tapping the row's back view starts a reply. The wait for a leading '@' is how the drive
    // tells that the box was filled for that reply.
    tapOn(cell->back());
    if (!QTest::qWaitFor([&] { return box->toPlainText().startsWith('@'); }, kWait))
        return {};
    // Appends to the filled text instead of replacing it, so the reply keeps its '@' prefix.
    box->setPlainText(box->toPlainText() + QStringLiteral("说得好"));
    // The comment box has risen with the keyboard.
    if (!ScreenFixture::settle())
        return {};
    // newsId is fixed at 13 because every caller shows newsWithComments. bhfJobNumber is the job
    // number from the same record as the tapped row, i.e. the author of the comment being
    // answered.
    return {screen->findChild<QWidget*>(QStringLiteral("submitBtn")),
            {{"newsId", "13"}, {"bhfJobNumber", text(records.at(row), "jobNumber")}}};
}

MessageCenterViewController* messageCentre(const ScreenFixture& f) {
    auto* centre = openNamed<MessageCenterViewController>(f, Screens::MessageCenter);
    // More than one comment message is needed because commentMessage and the routes built on it
    // read index 1. The wait also lasts until the fixture reports idle.
    return centre && QTest::qWaitFor(
                         [&] { return centre->list(MessageTab::Comments).size() > 1 && f.idle(); },
                         kWait)
               ? centre
               : nullptr;
}

TableView* messageTable(QWidget* centre, MessageTab tab) {
    // Each tab's table is named "table" followed by the tab's enum value as a number, so
    // renumbering MessageTab changes the names looked up.
    return centre->findChild<TableView*>(QStringLiteral("table%1").arg(int(tab)));
}

// The second comment message: its news link, or its row's reply typed into the reply bar.
Sending commentMessage(const ScreenFixture& f, bool link) {
    MessageCenterViewController* centre = messageCentre(f);
    // A null centre skips rowOf, and a null table from messageTable makes rowOf return nullptr
    // without waiting.
    TableViewCell* cell = centre ? rowOf(messageTable(centre, MessageTab::Comments), 1) : nullptr;
    if (!cell)
        return {};
    const QVariant record = centre->list(MessageTab::Comments).at(1);
    // In link mode nothing is tapped here. The expected id is the message's own id with args5 "1",
    // while other routes tapping the same link expect the message's newsId instead.
    if (link)
        return {cell->findChild<QWidget*>(QStringLiteral("newsLink")),
                {{"id", text(record, "id")}, {"args5", "1"}}};
    // Tapping the row's nameLabel is expected to focus the reply field; waiting on that focus is
    // the only check that it happened.
    tapOn(cell->findChild<QWidget*>(QStringLiteral("nameLabel")));
    auto* field = centre->findChild<QLineEdit*>(QStringLiteral("hfTextField"));
    if (!field || !QTest::qWaitFor([&] { return field->hasFocus(); }, kWait))
        return {};
    field->setText(QStringLiteral("谢谢"));
    // The reply bar has risen with the keyboard.
    if (!ScreenFixture::settle())
        return {};
    // newsId and bhfJobNumber come from the message record, not from newsWithComments, so they
    // follow whichever news the second message belongs to.
    return {centre->findChild<QWidget*>(QStringLiteral("hfButton")),
            {{"newsId", text(record, "newsId")}, {"bhfJobNumber", text(record, "jobNumber")}}};
}

MyFavoriteViewController* favourites(const ScreenFixture& f) {
    auto* list = openNamed<MyFavoriteViewController>(f, Screens::Favorites);
    // Row 1 must be in view, which also means the list holds at least two kept items for the
    // delete and kept-item routes.
    return list && rowOf(list->listTable(), 1) ? list : nullptr;
}

QXBaseSortViewController* home(const ScreenFixture& f) {
    auto* screen = openNamed<QXBaseSortViewController>(f, Screens::Home);
    return screen && QTest::qWaitFor(
                         [&] {
                             // Three or more entries in both the first channel's list and
                             // secondeIndexArray let the routes read row 1, row 2 and channel 2
                             // without going out of range.
                             return screen->channelList(0).size() > 2 &&
                                    screen->secondeIndexArray().size() > 2 && f.idle();
                         },
                         kWait)
               ? screen
               : nullptr;
}

ViewController* ownProfile(const ScreenFixture& f) {
    return pushed(f, Screens::ownProfile().make(false, {}));
}

ActivityXQViewController* activityPage(const ScreenFixture& f) {
    auto* list = openNamed<ActivityCenterViewController>(f, Screens::ActivityCenter);
    // Row 0 is tapped here, while the activity page route taps row 1.
    TableViewCell* row = list ? rowOf(list->mtableview(), 0) : nullptr;
    if (!row)
        return nullptr;
    tapOn(row);
    // Succeeds only when the page the tap opened reaches the top of the stack and settles.
    return arrived<ActivityXQViewController>(f);
}

// The activity page once its content has come, up to its answer button: the tap that checks the
// member's participation and counts the visit.
Sending answerOnShownActivity(const ScreenFixture& f) {
    ActivityXQViewController* page = activityPage(f);
    // A non-empty title label stands for the activity content having arrived; the answer button is
    // returned only after that. memberNo is the signed-in job number.
    if (!page ||
        !QTest::qWaitFor(
            [&] { return !page->findChild<QLabel*>("activityTitle")->text().isEmpty(); }, kWait))
        return Sending{};
    return Sending{page->findChild<QWidget*>(QStringLiteral("answerButton")),
                   {{"memberNo", "jz1001"}}};
}

// The quiz of the spring wheel (answers B, A, D), up to the tap that hands in the answers.
Sending quizAnswers(const ScreenFixture& f, bool handIn) {
    auto* quiz = new AnswerQuestionViewController;
    // The activity name is set before the push, matching the aid the quiz route expects from the
    // request sent as the quiz appears.
    quiz->activityname = QStringLiteral("A2015001");
    if (!pushed(f, quiz))
        return {};
    // Without handIn the push itself is the sending step, so no control comes back, only the
    // expected aid.
    if (!handIn)
        return {nullptr, {{"aid", "A2015001"}}};
    // Exactly three questions must load, one for each letter in answers.
    if (!QTest::qWaitFor([&] { return quiz->questionArray().size() == 3; }, kWait))
        return {};
    const QString answers = QStringLiteral("BAD");
    for (int i = 0; i < answers.size(); ++i) {
        QWidget* option =
            shown(quiz->questview(), QStringLiteral("option%1").arg(answers.at(i).unicode() - 'A'));
        if (!option)
            return {};
        tapOn(option);
        // Picking an option enables nextBtn; waiting for that keeps the next tap from landing on a
        // disabled button.
        if (!QTest::qWaitFor([&] { return quiz->nextBtn()->isEnabled(); }, kWait))
            return {};
        // Every answer but the last moves the quiz on, and mindex must then reach i + 1. For
        // example, after B at i = 0, mindex must become 1 before A is picked.
        if (i + 1 < answers.size()) {
            tapOn(quiz->nextBtn());
            if (!QTest::qWaitFor([&] { return quiz->mindex() == i + 1; }, kWait))
                return {};
        }
    }
    // nextBtn is not tapped after the last answer. It is returned as the control whose tap hands
    // the answers in, with no expected fields.
    return {quiz->nextBtn(), {}};
}

// The recommended applications; with detailPage, the first one's details button.
Sending apps(const ScreenFixture& f, bool detailPage) {
    ViewController* list = openNamed(f, Screens::AppRecommend);
    // shown returns nullptr at once for a null list, so a failed open gives a Sending with a null
    // control. Without detailPage an empty Sending comes back.
    return detailPage ? Sending{shown(list, QStringLiteral("detailBtn0"))} : Sending{};
}

// The weather service's path on the local server, what every weather request carries (the
// configured position) and the service's own refusal.
const QString kWeather = QStringLiteral("/telematics/v3/weather");
// %1 is a placeholder for the status text of the refusal.
const QString kWeatherRefusal = QStringLiteral(R"({"error":-3,"status":"%1"})");
QJsonObject weatherFields() {
    const Config& c = Config::instance();
    // %f prints six decimals, longitude before latitude: a longitude of 116.4 and a latitude of
    // 39.9 give "116.400000,39.900000". The key is also read from the configuration, so the
    // expected fields follow whatever it holds.
    return {{"output", "json"},
            {"ak", c.string(QStringLiteral("weather/ak"))},
            {"location", QString::asprintf("%f,%f", c.number(QStringLiteral("location/longitude")),
                                           c.number(QStringLiteral("location/latitude")))}};
}

// A picture of the sample data as the server is asked for it.
QString picture(const char* path) {
    // The sample path is appended to the fixed prefix: "/upload/app/app1.png" becomes
    // "/dravenholt/upload/app/app1.png".
    return QStringLiteral("/dravenholt") + QString::fromUtf8(path);
}

// The search's results for a title, once they show.
SearchViewController* searched(const ScreenFixture& f) {
    auto* search = openNamed<SearchViewController>(f, Screens::Search);
    // The button is fetched before any text is typed, so a missing search screen or button ends
    // the drive with nullptr.
    QWidget* button = search ? search->findChild<QWidget*>(QStringLiteral("searchBtn")) : nullptr;
    if (!button)
        return nullptr;
    search->searchTF()->setText(QStringLiteral("岚峰"));
    tapOn(button);
    // More than two results are required because the search row route taps row 2.
    return QTest::qWaitFor([&] { return search->dataArray().size() > 2 && f.idle(); }, kWait)
               ? search
               : nullptr;
}

// The home screen with a channel other than the first chosen, its list shown.
QXBaseSortViewController* otherChannel(const ScreenFixture& f, int channel) {
    QXBaseSortViewController* screen = home(f);
    if (!screen)
        return nullptr;
    // The chosen channel's button is tapped first, and the wait then checks that channel's own
    // list, not the first one.
    tapOn(screen->channelButton(channel));
    return QTest::qWaitFor([&] { return screen->channelList(channel).size() > 2 && f.idle(); },
                           kWait)
               ? screen
               : nullptr;
}

SweepstakesViewController* wheel(const ScreenFixture& f) {
    auto* s = new SweepstakesViewController;
    // The name and picture path set here reappear elsewhere: the draw route expects the name as
    // activity_name, and the wheel picture route expects args_5 under picture().
    s->draw.name = QStringLiteral("岚峰春季大转盘");
    s->draw.is_show = QStringLiteral("1");
    s->draw.args_5 = QStringLiteral("/upload/activity/wheel.png");
    // The block captures a QPointer rather than the raw pointer, so if the screen is gone when the
    // block runs, weak is null and nothing is called.
    QPointer<SweepstakesViewController> weak(s);
    s->turntableBlock = [weak] {
        if (weak)
            weak->theTurntableSweepstakes(QStringLiteral("活动抽奖"));
    };
    return pushed(f, s);
}

} // namespace

// Only the screen definitions and the keyboard are set up here; per-test state comes from start().
void startApplication() {
    AppScreens::defineAll();
    Keyboard::install();
}

std::unique_ptr<ScreenFixture> start() {
    // The member signed in here, with job number jz1001, level 2 and id 1, reappears in the routes
    // as jobNumber, args1 or memberNo, as memberLevel or jurisdiction, and as userid.
    auto f = std::make_unique<ScreenFixture>();
    ScreenFixture::signIn(
        {.jobNumber = "jz1001", .level = "2", .id = "1", .nickname = "立明", .name = "陈立明"});
    // If the stack cannot be shown, f is destroyed on return and the caller receives nullptr.
    return f->showStack() ? std::move(f) : nullptr;
}

void finish(std::unique_ptr<ScreenFixture>& f) {
    // Pictures shown stay in the loader's memory: the next world asks the server again.
    WebImageLoader::sharedInstance().clearMemory();
    // Resets the picker script the avatar upload route installs and removes the social provider
    // the platform sign-in route installs; the fixture is destroyed last.
    ImagePicker::setScript({});
    ScriptedSocialProvider::uninstall();
    f.reset();
}

const QList<Route>& routes() {
    // words is read on every call but used only by the first, because the static table is
    // initialised once.
    const QString words = kServersWords;
    // Each route gives its name, the action or address, the file expected to send it, a text
    // (kServersWords, its own message or empty), a flag and the drive. An optional tail gives an
    // entry name that covered reads as via, a caller file read as from and, for weather, the
    // refusal. A drive returns a Sending without a control when the request leaves as the screens
    // load; a failed step also yields an empty Sending.
    static const QList<Route> table{
        // News: the home screen.
        {"home channels", "newsClassification/newsOne_app.do", "news/home/ChannelTreeLoader.cpp",
         words, false,
         [](const ScreenFixture& f) {
             // Opening the home screen is the whole drive; there is no control, since the request
             // goes out as the screen loads.
             openNamed(f, Screens::Home);
             return Sending{};
         }},
        {"home second channels", "newsClassification/newsTwo_app.do",
         "news/home/ChannelTreeLoader.cpp", words, false,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Home);
             return Sending{};
         }},
        {"home news list", "newsClassification/newsRecommend_app.do", "news/home/ChannelFeed.cpp",
         words, false,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Home);
             // memberLevel is the level 2 given at sign-in, and pageNum 1 asks for the first page.
             return Sending{nullptr, {{"memberLevel", "2"}, {"pageNum", "1"}}};
         }},
        {"channel button", "newsClassification/newsList_app.do", "news/home/ChannelFeed.cpp", words,
         false,
         [](const ScreenFixture& f) {
             QXBaseSortViewController* screen = home(f);
             if (!screen)
                 return Sending{};
             // Index 2 is in range because home() waits for more than two entries; the expected
             // aid and bid are that channel's own.
             const SecondIndexItem channel = screen->secondeIndexArray().at(2);
             return Sending{screen->channelButton(2),
                            {{"aid", channel.aid},
                             {"bid", channel.bid},
                             {"memberLevel", "2"},
                             {"pageNum", "1"}}};
         }},
        {"new-message dot", "messagecenter/messagecenterList_app.do",
         "news/home/PersonalButton.cpp", QString(), false,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Home);
             // args1 carries the signed-in job number. This route's text is empty, unlike the home
             // routes around it.
             return Sending{nullptr, {{"args1", "jz1001"}}};
         }},
        {"carousel", "lunBoImages/lunBoImages_app.do", "news/home/carousel/CarouselHeader.cpp",
         words, false,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Home);
             return Sending{};
         }},
        {"carousel picture", "newsClassification/getNewDetail_app.do",
         "news/home/carousel/CarouselHeader.cpp", QString(), false,
         [](const ScreenFixture& f) {
             QXBaseSortViewController* screen = home(f);
             // The carousel header is taken only once visible, and tapping it is what sends the
             // detail request.
             QWidget* header = screen ? shown(screen, QStringLiteral("cycView")) : nullptr;
             return Sending{header};
         }},
        {"news row",
         "newsClassification/newClickNum_app.do",
         "news/detail/DetailOpener.cpp",
         QString(),
         false,
         [](const ScreenFixture& f) {
             QXBaseSortViewController* screen = home(f);
             if (!screen)
                 return Sending{};
             const int row = 1;
             // The expected id is the newsid of the same row that is tapped, read from the first
             // channel's list.
             return Sending{rowOf(screen->tableForChannel(0), row),
                            {{"id", screen->channelList(0).at(row).newsid()}}};
         },
         {},
         "news/home/NewsOpener.cpp"},
        // The same count from the other lists a detail opens from.
        {"channel row",
         "newsClassification/newClickNum_app.do",
         "news/detail/DetailOpener.cpp",
         QString(),
         false,
         [](const ScreenFixture& f) {
             // otherChannel switches to channel 2 before row 2 is read, so both the cell and the
             // id come from that channel.
             QXBaseSortViewController* screen = otherChannel(f, 2);
             if (!screen)
                 return Sending{};
             const int row = 2;
             return Sending{rowOf(screen->tableForChannel(2), row),
                            {{"id", screen->channelList(2).at(row).newsid()}}};
         },
         {},
         "news/home/NewsOpener.cpp"},
        {"row after load-more",
         "newsClassification/newClickNum_app.do",
         "news/detail/DetailOpener.cpp",
         QString(),
         false,
         [](const ScreenFixture& f) {
             QXBaseSortViewController* screen = home(f);
             if (!screen)
                 return Sending{};
             // The first page's size is the index of the next page's first row: with ten rows
             // loaded, row 10 is tapped once postfooterRereshing has brought more.
             const int firstPage = int(screen->channelList(0).size());
             screen->postfooterRereshing();
             TableView* table = screen->tableForChannel(0);
             if (!QTest::qWaitFor(
                     [&] { return screen->channelList(0).size() > firstPage && f.idle(); }, kWait))
                 return Sending{};
             // Scrolls so that row's top sits at the offset, because rowOf only returns a cell
             // whose centre is in view.
             table->setContentOffset(
                 QPoint(0, int(table->rectForRowAtIndexPath({0, firstPage}).top())));
             return Sending{rowOf(table, firstPage),
                            {{"id", screen->channelList(0).at(firstPage).newsid()}}};
         },
         {},
         "news/home/NewsOpener.cpp"},
        {"search row",
         "newsClassification/newClickNum_app.do",
         "news/detail/DetailOpener.cpp",
         QString(),
         true,
         [](const ScreenFixture& f) {
             // searched types a title and waits for more than two results before row 2 is read.
             SearchViewController* search = searched(f);
             if (!search)
                 return Sending{};
             const int row = 2;
             return Sending{rowOf(search->resultTable(), row),
                            {{"id", search->dataArray().at(row).newsid()}}};
         },
         {},
         "news/search/SearchViewController.cpp"},
        {"message centre news",
         "newsClassification/newClickNum_app.do",
         "news/detail/DetailOpener.cpp",
         QString(),
         true,
         [](const ScreenFixture& f) {
             Sending link = commentMessage(f, true);
             // The expected id is the message's newsId, whereas the comment message link route
             // taps the same link and expects the message's id.
             auto* centre = f.top<MessageCenterViewController>();
             if (!link.control || !centre)
                 return Sending{};
             return Sending{link.control,
                            {{"id", text(centre->list(MessageTab::Comments).at(1), "newsId")}}};
         },
         {},
         "account/messages/CommentMessagesTab.cpp"},
        // News: the detail and the comments.
        {"detail kept state", "favore/getFavoreNews_app.do", "news/detail/DetailActions.cpp",
         QString(), true,
         [](const ScreenFixture& f) {
             // detail's result is dropped: the request leaves while the screen loads, so only the
             // fields are returned.
             detail(f);
             return Sending{nullptr, {{"newsid", "13"}, {"userid", "1"}}};
         }},
        {"detail comments", "newsfeedback/feedback_applist.do", "news/detail/DetailActions.cpp",
         QString(), true,
         [](const ScreenFixture& f) {
             // Pushed without waiting, since the comments request goes out as the screen appears.
             auto* screen = new WebLoadViewController;
             screen->setModel(newsWithComments());
             f.push(screen);
             return Sending{nullptr, {{"newsId", "13"}}};
         }},
        {"like", "newsClassification/getNewZan_app.do", "news/detail/DetailActions.cpp", words,
         true,
         [](const ScreenFixture& f) {
             WebLoadViewController* screen = detail(f);
             // shown returns nullptr at once when detail failed, leaving a Sending with no
             // control.
             return Sending{shown(screen, QStringLiteral("zanBtn")),
                            {{"id", "13"}, {"userid", "1"}}};
         }},
        {"keep", "newsClassification/getLike_app.do", "news/detail/DetailActions.cpp", QString(),
         true,
         [](const ScreenFixture& f) {
             WebLoadViewController* screen = detail(f);
             return Sending{shown(screen, QStringLiteral("saveBtn")),
                            {{"id", "13"}, {"userid", "1"}}};
         }},
        {"detail up-vote", "newsfeedback/getDing_app.do", "news/detail/DetailActions.cpp", words,
         true,
         [](const ScreenFixture& f) {
             WebLoadViewController* screen = detail(f);
             if (!screen)
                 return Sending{};
             auto* table = screen->findChild<TableView*>(QStringLiteral("PLTableView"));
             // Up-votes row 1 of the detail's comment table, matched with commentRecords at the
             // same index.
             return upVote(table, screen->commentRecords(), 1);
         }},
        {"detail comment", "newsfeedback/getNewsMessageSave_app.do",
         "news/comments/CommentSave.cpp", QStringLiteral("评论失败请稍后再试"), true,
         [](const ScreenFixture& f) {
             WebLoadViewController* screen = detail(f);
             if (!screen)
                 return Sending{};
             auto* table = screen->findChild<TableView*>(QStringLiteral("PLTableView"));
             return replyToRow(screen, table, screen->commentRecords(), 1);
         }},
        {"comment list", "newsfeedback/feedback_applist.do",
         "news/comments/CommentViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             pushed(f, Screens::commentList().make(newsWithComments(), {}));
             return Sending{nullptr, {{"newsId", "13"}}};
         }},
        {"comment list up-vote", "newsfeedback/getDing_app.do",
         "news/comments/CommentViewController.cpp", words, true,
         [](const ScreenFixture& f) {
             CommentViewController* list = commentList(f);
             return list ? upVote(list->findChild<TableView*>(QStringLiteral("tableView")),
                                  list->records(), 1)
                         : Sending{};
         }},
        {"comment list reply", "newsfeedback/getNewsMessageSave_app.do",
         "news/comments/CommentSave.cpp", QStringLiteral("评论失败请稍后再试"), true,
         [](const ScreenFixture& f) {
             CommentViewController* list = commentList(f);
             return list
                        ? replyToRow(list, list->findChild<TableView*>(QStringLiteral("tableView")),
                                     list->records(), 2)
                        : Sending{};
         }},
        {"message header", "messagecenter/getMessageSave_app.do",
         "core/actions/RequestInfoFromUrl.cpp", QStringLiteral("记录失败"), false,
         [](const ScreenFixture& f) {
             CommentViewController* list = commentList(f);
             if (!list)
                 return Sending{};
             Sending reply =
                 replyToRow(list, list->findChild<TableView*>(QStringLiteral("tableView")),
                            list->records(), 0);
             // Reuses the reply drive on row 0 but expects the header message request: type 3, the
             // signed-in job number, jurisdiction equal to the sign-in level 2, and the news title
             // as header.
             return Sending{reply.control,
                            {{"messageType", "3"},
                             {"args1", "jz1001"},
                             {"jurisdiction", "2"},
                             {"messageHeader", newsWithComments().title()}}};
         }},
        {"search", "newsClassification/newsTitleList_app.do",
         "news/search/SearchViewController.cpp", words, true,
         [](const ScreenFixture& f) {
             auto* search = openNamed<SearchViewController>(f, Screens::Search);
             if (!search)
                 return Sending{};
             // The typed title is the same value the request is expected to carry as title.
             search->searchTF()->setText(QStringLiteral("集团要闻"));
             return Sending{search->findChild<QWidget*>(QStringLiteral("searchBtn")),
                            {{"title", "集团要闻"}}};
         }},
        // News: the kept items.
        {"favourites", "favore/getFavore_app.do", "news/favorites/MyFavoriteViewController.cpp",
         QString(), true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Favorites);
             return Sending{};
         }},
        {"favourite delete", "favore/deleteFavoreNews_app.do",
         "news/favorites/MyFavoriteViewController.cpp", words, true,
         [](const ScreenFixture& f) {
             MyFavoriteViewController* list = favourites(f);
             auto* cell = list ? qobject_cast<FavoriteCell*>(rowOf(list->listTable(), 1)) : nullptr;
             // The delete button and the expected id both come from row 1 and selectedArray at
             // index 1.
             return cell ? Sending{cell->deleteBtn(),
                                   {{"id", text(list->selectedArray().at(1), "id")}}}
                         : Sending{};
         }},
        {"kept item", "favore/getFavoreMessage_app.do",
         "news/favorites/FavoriteDetailViewController.cpp", words, true,
         [](const ScreenFixture& f) {
             MyFavoriteViewController* list = favourites(f);
             TableViewCell* cell = list ? rowOf(list->listTable(), 1) : nullptr;
             // Tapping the title label should send the item's newsid, not its id.
             return cell ? Sending{cell->findChild<QWidget*>(QStringLiteral("titleLabel")),
                                   {{"id", text(list->selectedArray().at(1), "newsid")}}}
                         : Sending{};
         }},
        // Account.
        {"sign-in", "mem/log_app.do", "account/LoginViewController.cpp",
         QStringLiteral("工号或身份证号错误"), true,
         [](const ScreenFixture& f) {
             ViewController* screen = openNamed(f, Screens::SignIn);
             // Both fields are waited for by name, so the form counts only once they are visible.
             auto* account = shown<QLineEdit>(screen, QStringLiteral("accountField"));
             auto* idCard = shown<QLineEdit>(screen, QStringLiteral("idCardField"));
             if (!account || !idCard)
                 return Sending{};
             // The id card text typed here is what the request is expected to carry as password.
             account->setText(QStringLiteral("jz1002"));
             idCard->setText(QStringLiteral("4567"));
             return Sending{shown(screen, QStringLiteral("loginButton")),
                            {{"jobNumber", "jz1002"}, {"password", "4567"}}};
         }},
        {"platform sign-in", kPlatformSignIn, "account/LoginViewController.cpp",
         QStringLiteral("登陆失败，请重试"), true,
         [](const ScreenFixture& f) {
             // The scripted provider answers for Sina Weibo under the configured share key; its
             // uid and token are what the sign-in request must carry.
             ScriptedSocialProvider* social = ScriptedSocialProvider::install(
                 Config::instance().string(QStringLiteral("share/appKey")),
                 {SocialPlatform::SinaWeibo});
             social->user = {{"uid", "2710000001"}, {"rawData", QVariantMap{{"name", "车迷"}}}};
             social->accessToken = QStringLiteral("2.00sinaWeiboTokenForLanfeng01");
             ViewController* screen = openNamed(f, Screens::SignIn);
             return Sending{
                 shown(screen, QStringLiteral("sinaButton")),
                 {{"uid", "2710000001"}, {"accessToken", "2.00sinaWeiboTokenForLanfeng01"}}};
         }},
        {"personal centre", "mem/getMember_app.do", "account/personal/PersonalProfile.cpp", words,
         true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Personal);
             return Sending{};
         }},
        {"offline download", "newsClassification/getTodayNews_app.do",
         "account/personal/OfflineDownload.cpp", words, false,
         [](const ScreenFixture& f) {
             auto* personal = openNamed<PersonalViewController>(f, Screens::Personal);
             if (!personal || !QTest::qWaitFor([&] { return personal->table(); }, kWait))
                 return Sending{};
             TableView* table = personal->table();
             // The last row of section 0 is tapped: with six rows, row 5. An empty table gives -1,
             // which rowOf never finds, so the drive times out.
             return Sending{rowOf(table, table->numberOfRowsInSection(0) - 1)};
         }},
        {"own profile", "mem/getMember_app.do", "account/profile/MyOwnInfoViewController.cpp",
         words, true,
         [](const ScreenFixture& f) {
             ownProfile(f);
             return Sending{};
         }},
        {"nickname change", "mem/editMember_app.do", "account/profile/MyOwnInfoViewController.cpp",
         words, true,
         [](const ScreenFixture& f) {
             ViewController* profile = ownProfile(f);
             QLineEdit* nickname = nullptr;
             // The nickname field is found by its tag and polled until the cast succeeds.
             if (!profile || !QTest::qWaitFor(
                                 [&] {
                                     return (nickname = qobject_cast<QLineEdit*>(
                                                 Tags::viewWithTag(profile, 102)));
                                 },
                                 kWait))
                 return Sending{};
             nickname->setText(QStringLiteral("新昵称"));
             return Sending{shown(profile, QStringLiteral("updateButton")),
                            {{"nickname", "新昵称"}}};
         }},
        {"avatar upload", "mem/getSave_app.do",
         "account/profile/HeadImageSettingViewController.cpp", words, true,
         [](const ScreenFixture& f) {
             // The picker script answers every pick with this 120 by 120 green picture; finish()
             // clears the script.
             QImage picture(120, 120, QImage::Format_RGB32);
             picture.fill(Qt::green);
             ImagePicker::setScript(
                 [picture](ImagePicker::SourceType, ImagePicker::Done done) { done(picture); });
             auto* screen = qobject_cast<HeadImageSettingViewController*>(
                 pushed(f, Screens::headImage().make(QImage(), nullptr)));
             QWidget* album = shown(screen, QStringLiteral("albumButton"));
             if (!album)
                 return Sending{};
             tapOn(album);
             // A non-null preview shows the picked picture reached the screen before the finish
             // button is returned.
             if (!QTest::qWaitFor([&] { return !screen->previewImage().isNull(); }, kWait))
                 return Sending{};
             return Sending{shown(screen, QStringLiteral("finishButton"))};
         }},
        {"message centre", "messagecenter/messagecenterList_app.do",
         "account/messages/MessageTabPage.cpp", QString(), true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::MessageCenter);
             // messageType 3 and the signed-in job number are expected from the list request sent
             // on open.
             return Sending{nullptr, {{"args1", "jz1001"}, {"messageType", "3"}}};
         }},
        {"message centre read mark", "newsfeedback/modifyMsgStatusByJobNumber.do",
         "account/messages/MessageCenterViewController.cpp", QStringLiteral("网络错误！"), true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::MessageCenter);
             return Sending{nullptr, {{"jobNumber", "jz1001"}}};
         }},
        {"comment message reply", "newsfeedback/getNewsMessageSave_app.do",
         "account/messages/CommentMessagesTab.cpp", words, true,
         [](const ScreenFixture& f) { return commentMessage(f, false); }},
        {"comment message link", "newsfeedback/modify.do.do",
         "account/messages/CommentMessagesTab.cpp", QString(), true,
         [](const ScreenFixture& f) { return commentMessage(f, true); }},
        {"comment message item", "favore/getFavoreMessage_app.do",
         "account/messages/CommentMessagesTab.cpp", QString(), true,
         [](const ScreenFixture& f) {
             Sending link = commentMessage(f, true);
             if (!link.control)
                 return Sending{};
             const QString newsId =
                 f.top<MessageCenterViewController>()
                     ? text(f.top<MessageCenterViewController>()->list(MessageTab::Comments).at(1),
                            "newsId")
                     : QString();
             return Sending{link.control, {{"id", newsId}}};
         }},
        {"feedback answers", "feedback/feedbackList_app.do",
         "account/messages/FeedbackRepliesTab.cpp", words, true,
         [](const ScreenFixture& f) {
             ViewController* centre = openNamed(f, Screens::MessageCenter);
             // The feedback tab's control is named "tab" followed by the tab's value, the same
             // numbering messageTable uses for "table".
             return Sending{shown(centre, QStringLiteral("tab%1").arg(int(MessageTab::Feedback))),
                            {{"jobNumber", "jz1001"}}};
         }},
        {"feedback form", "feedback/save_app.do", "account/messages/FeedbackViewController.cpp",
         words, true,
         [](const ScreenFixture& f) {
             ViewController* form = openNamed(f, Screens::Feedback);
             auto* info = shown<QPlainTextEdit>(form, QStringLiteral("infoTV"));
             if (!info)
                 return Sending{};
             info->setPlainText(QStringLiteral("刹车有异响"));
             // The submit button is found without waiting because the form already showed the info
             // field.
             return Sending{form->findChild<QWidget*>(QStringLiteral("submitBtn")),
                            {{"content", "刹车有异响"}, {"jobNumber", "jz1001"}}};
         }},
        // Activity.
        {"activity list", "activity/getActity_app.do",
         "activity/center/ActivityCenterViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::ActivityCenter);
             return Sending{};
         }},
        {"activity page", "activity/getActityContent_app.do",
         "activity/center/ActivityXQViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             auto* list = openNamed<ActivityCenterViewController>(f, Screens::ActivityCenter);
             TableViewCell* row = list ? rowOf(list->mtableview(), 1) : nullptr;
             // Row 1 and its record's id are taken from the same index of the activity list.
             return row ? Sending{row, {{"id", text(list->array().at(1), "id")}}} : Sending{};
         }},
        {"participation check", "visit/getActivity_cheacked_count.do",
         "activity/center/ActivityXQViewController.cpp", words, true, answerOnShownActivity},
        {"visit count", "visit/updateVisitCount.do", "activity/center/ActivityXQViewController.cpp",
         QString(), true, answerOnShownActivity},
        {"quiz", "activity/getSubject_app.do", "activity/quiz/AnswerQuestionViewController.cpp",
         QString(), true, [](const ScreenFixture& f) { return quizAnswers(f, false); }},
        {"quiz answers", "activity/getSubjectok_app.do",
         "activity/quiz/AnswerQuestionViewController.cpp", QString(), true,
         [](const ScreenFixture& f) { return quizAnswers(f, true); }},
        {"draw", "prize/getDraw.do", "activity/draw/SweepstakesViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             // shown returns nullptr at once when wheel failed to settle.
             return Sending{shown(wheel(f), QStringLiteral("beginButton")),
                            {{"activity_name", "岚峰春季大转盘"}, {"jobNumber", "jz1001"}}};
         }},
        {"traffic restriction regions", "limitLine/getLimitLineTitle_app.do",
         "activity/limit/LimitViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Limit);
             return Sending{};
         }},
        {"traffic restriction text", "limitLine/limitLineNum_app.do",
         "activity/limit/LimitViewController.cpp", words, true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Limit);
             return Sending{};
         }},
        {"recommended apps", "appManager/list_app.do",
         "activity/apps/APPRecommendViewController.cpp", words, true,
         [](const ScreenFixture& f) { return apps(f, false); }},
        {"recommended app", "appManager/getDetail_app.do",
         "activity/apps/APPDetailViewController.cpp", QString(), true,
         [](const ScreenFixture& f) { return apps(f, true); }},
        // Requests that are no server actions: the weather service and pictures whose answer
        // changes what is shown.
        {"drawer weather",
         kWeather,
         "news/home/weather/WeatherWidget.cpp",
         words,
         false,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Home);
             // The request leaves when the home screen opens, carrying the key and the configured
             // position from weatherFields.
             return Sending{nullptr, weatherFields()};
         },
         "WeatherLookup",
         {},
         kWeatherRefusal},
        {"weather report",
         kWeather,
         "activity/weather/WeatherReportViewController.cpp",
         words,
         true,
         [](const ScreenFixture& f) {
             pushed(f, Screens::weatherReport().make(QVariant()));
             return Sending{nullptr, weatherFields()};
         },
         "WeatherLookup",
         {},
         kWeatherRefusal},
        {"carousel pictures", picture("/upload/lunbo/lunbo1.png"),
         "news/home/carousel/CarouselHeader.cpp", QString(), false,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Home);
             return Sending{};
         },
         "WebImageLoader"},
        {"news row pictures", picture("/upload/news/thumb4.png"), "news/cells/MainCell.cpp",
         QString(), true,
         [](const ScreenFixture& f) {
             auto* search = openNamed<SearchViewController>(f, Screens::Search);
             if (!search)
                 return Sending{};
             search->searchTF()->setText(QStringLiteral("岚峰"));
             // The thumbnails are requested once the search results show after the tap.
             return Sending{search->findChild<QWidget*>(QStringLiteral("searchBtn"))};
         },
         "WebImageLoader"},
        {"comment avatars", picture("/upload/avatar/member1.png"),
         "news/cells/MsgTableViewCell.cpp", QString(), true,
         [](const ScreenFixture& f) {
             pushed(f, Screens::commentList().make(newsWithComments(), {}));
             return Sending{};
         },
         "WebImageLoader"},
        {"activity pictures", picture("/upload/activity/spring.png"),
         "activity/center/ActivityCenterViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::ActivityCenter);
             return Sending{};
         },
         "WebImageLoader"},
        // Opened straight, for the list's own pictures are those of the pages.
        {"activity page picture", picture("/upload/activity/spring.png"),
         "activity/center/ActivityXQViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             // Activity id 1 is set before the push so the page loads that activity directly.
             auto* page = new ActivityXQViewController;
             page->setActivityId(QStringLiteral("1"));
             pushed(f, page);
             return Sending{};
         },
         "WebImageLoader"},
        {"wheel picture", picture("/upload/activity/wheel.png"),
         "activity/draw/SweepstakesViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             wheel(f);
             return Sending{};
         },
         "WebImageLoader"},
        {"app icons", picture("/upload/app/app1.png"),
         "activity/apps/APPRecommendViewController.cpp", QString(), true,
         [](const ScreenFixture& f) { return apps(f, false); }, "WebImageLoader"},
        {"personal centre picture", picture("/upload/avatar/head-jz1001.png"),
         "account/personal/PersonalViewController.cpp", QString(), true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Personal);
             return Sending{};
         },
         "WebImageLoader"},
        {"avatar copy", picture("/upload/avatar/head-jz1001.png"),
         "account/personal/AvatarCache.cpp", QString(), true,
         [](const ScreenFixture& f) {
             openNamed(f, Screens::Personal);
             // The same picture the personal centre shows, expected through BlockingFetch from the
             // avatar cache file.
             return Sending{};
         },
         "BlockingFetch"},
        {"offline pictures", picture("/upload/today/t1-1.png"),
         "account/personal/OfflineDownload.cpp", QString(), false,
         [](const ScreenFixture& f) {
             auto* personal = openNamed<PersonalViewController>(f, Screens::Personal);
             if (!personal || !QTest::qWaitFor([&] { return personal->table(); }, kWait))
                 return Sending{};
             TableView* table = personal->table();
             // The same drive as offline download; the tap starts the download that fetches these
             // pictures.
             return Sending{rowOf(table, table->numberOfRowsInSection(0) - 1)};
         },
         "BlockingFetch"},
        {"offline list pictures", picture("/upload/news/thumb1.png"),
         "account/personal/OfflineDownload.cpp", QString(), false,
         [](const ScreenFixture& f) {
             auto* personal = openNamed<PersonalViewController>(f, Screens::Personal);
             if (!personal || !QTest::qWaitFor([&] { return personal->table(); }, kWait))
                 return Sending{};
             TableView* table = personal->table();
             return Sending{rowOf(table, table->numberOfRowsInSection(0) - 1)};
         },
         "WebImageLoader"},
    };
    return table;
}

const Route& current() {
    // A route matches when the data tag starts with its name followed by ": ". The separator keeps
    // "quiz" from matching a tag meant for "quiz answers". An unknown tag falls back to the first
    // route rather than failing.
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    for (const Route& r : routes())
        if (tag.startsWith(QString::fromUtf8(r.name) + QStringLiteral(": ")))
            return r;
    return routes().first();
}

namespace {

// Each source file under src/ by its path there, without its comment lines.
void forEachSource(const std::function<void(const QString& source, const QString& code)>& fn) {
    // LF_SOURCE_DIR is a build-time path; .cpp and .h files are found recursively under src.
    const QString root = QStringLiteral(LF_SOURCE_DIR "/src");
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Files that cannot be opened are skipped without notice.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        lines.removeIf([](const QString& line) { return line.trimmed().startsWith("//"); });
        // Paths are made relative to src, with the extra character dropping the slash:
        // root/core/net/A.cpp becomes core/net/A.cpp.
        fn(file.fileName().mid(root.size() + 1), lines.join('\n'));
    }
}

// The request layer: every way a request leaves the application, each with the use that sends
// through it and the files that make it. A file of the layer that uses another entry forwards
// for its own callers, who are found in turn.
struct Entry {
    // The name a route gives as via, and the first part of each key entryPlaces makes.
    QString name;
    // Searched for anywhere in the code of files outside the layer.
    QRegularExpression use;
    // Paths under src that make the entry; uses within them are not counted.
    QStringList madeIn;
    // Carries server actions: an action's route covers the entry's use in its file.
    bool actions;
};

const QList<Entry>& entries() {
    // The first seven entries carry server actions. The weather, fetch, image, social and socket
    // entries do not, so covered counts their uses only for a route that names them as via. The
    // QXNetworkItem pattern matches both a call after a template argument list and a plain
    // word-bounded call.
    static const QList<Entry> table{
        {"QXNetworkItem",
         QRegularExpression(R"(QXNetworkItem>\(|\bQXNetworkItem\()"),
         {"core/net/QXNetworkItem.cpp", "core/net/QXNetworkItem.h"},
         true},
        {"QXNetworkHandler",
         QRegularExpression(R"(\b(conURL|downloadURL)\()"),
         {"core/net/QXNetworkHandler.cpp", "core/net/QXNetworkHandler.h"},
         true},
        {"ServerAction",
         QRegularExpression(R"(ServerAction::start\()"),
         {"core/net/ServerAction.cpp", "core/net/ServerAction.h"},
         true},
        {"requestInfoOfDictionary",
         QRegularExpression(R"(\brequestInfoOfDictionary\()"),
         {"core/actions/RequestInfoFromUrl.cpp", "core/actions/RequestInfoFromUrl.h",
          "core/store/UserInfoManager.cpp", "core/store/UserInfoManager.h"},
         true},
        {"FormClient",
         QRegularExpression(R"(\bnew FormClient\b)"),
         {"platform/services/FormClient.cpp", "platform/services/FormClient.h"},
         true},
        {"FormDataRequest",
         QRegularExpression(R"(FormDataRequest::post\()"),
         {"platform/services/FormDataRequest.cpp", "platform/services/FormDataRequest.h"},
         true},
        {"StreamRequest",
         QRegularExpression(R"(\bnew StreamRequest\b)"),
         {"platform/services/StreamRequest.cpp", "platform/services/StreamRequest.h"},
         true},
        {"WeatherRequest",
         QRegularExpression(R"(WeatherRequest::send\()"),
         {"core/net/WeatherRequest.cpp", "core/net/WeatherRequest.h"},
         false},
        {"WeatherLookup",
         QRegularExpression(R"(\bnew WeatherLookup\b)"),
         {"core/ui/WeatherLookup.cpp", "core/ui/WeatherLookup.h"},
         false},
        {"SyncFetch",
         QRegularExpression(R"(SyncFetch::\w+\()"),
         {"platform/services/SyncFetch.cpp", "platform/services/SyncFetch.h"},
         false},
        {"BlockingFetch",
         QRegularExpression(R"(BlockingFetch::\w+\()"),
         {"platform/services/BlockingFetch.cpp", "platform/services/BlockingFetch.h"},
         false},
        {"WebImageLoader",
         QRegularExpression(R"(WebImageLoader::(sharedInstance\(\)\.setImage|prefetch)\()"),
         {"platform/services/WebImageLoader.cpp", "platform/services/WebImageLoader.h"},
         false},
        {"WeiboClient",
         QRegularExpression(R"(WeiboClient::requestForUserProfile\()"),
         {"platform/services/WeiboClient.cpp", "platform/services/WeiboClient.h"},
         false},
        {"QXSocketHandler",
         QRegularExpression(R"(QXSocketHandler::sharedInstance\(\))"),
         {"core/net/QXSocketHandler.cpp", "core/net/QXSocketHandler.h"},
         false},
    };
    return table;
}

bool inTheLayer(const QString& source) {
    // A file is part of the layer when any entry lists it; entryPlaces and clientsOutsideTheLayer
    // skip such files.
    return std::any_of(entries().begin(), entries().end(),
                       [&](const Entry& e) { return e.madeIn.contains(source); });
}

// Places that send on behalf of their callers, each with the use that calls it and the files
// that make it.
struct SharedPlace {
    // The key of what the place sends, built by place from an action and the file that sends it.
    QString sends;
    QRegularExpression use;
    QStringList madeIn;
};

const QList<SharedPlace>& sharedPlaces() {
    // A single place is listed: uses of DetailOpener::open or Screens::openDetail count as callers
    // of its click-count request.
    static const QList<SharedPlace> table{
        {place("newsClassification/newClickNum_app.do", "news/detail/DetailOpener.cpp"),
         QRegularExpression(R"(DetailOpener::open\(|Screens::openDetail\()"),
         {"news/detail/DetailOpener.cpp", "news/detail/DetailOpener.h",
          "news/screens/NewsScreens.cpp", "core/ui/Screens.h", "core/ui/Screens.cpp"}},
    };
    return table;
}

} // namespace

// Group 1 takes an action written as QStringLiteral("letters/letters.do"), such as
// "mem/log_app.do". The second part may hold underscores and dots, so "newsfeedback/modify.do.do"
// matches whole. Group 2 takes a call to platformSignInUrl().
QSet<QString> sendingPlaces() {
    // An action goes out as a literal name; the platform sign-in by its own address.
    static const QRegularExpression sent(QStringLiteral(
        R"re(QStringLiteral\("([A-Za-z]+/[A-Za-z_.]+\.do)"\)|(platformSignInUrl)\(\))re"));
    QSet<QString> out;
    forEachSource([&](const QString& source, const QString& code) {
        for (const QRegularExpressionMatch& m : sent.globalMatch(code)) {
            // An empty second group means an action literal matched. A platformSignInUrl() call
            // counts as the platform sign-in except in files under core/net/ServerAddress.
            if (m.captured(2).isEmpty())
                out.insert(place(m.captured(1), source));
            else if (!source.startsWith(QStringLiteral("core/net/ServerAddress")))
                out.insert(place(kPlatformSignIn, source));
        }
    });
    return out;
}

QSet<QString> entryPlaces() {
    QSet<QString> out;
    forEachSource([&](const QString& source, const QString& code) {
        // Layer files are left out before any pattern is tried.
        if (inTheLayer(source))
            return;
        // One key per entry per file, however often the use appears, since out is a set.
        for (const Entry& e : entries())
            if (code.contains(e.use))
                out.insert(place(e.name, source));
    });
    return out;
}

QStringList clientsOutsideTheLayer() {
    // Word boundaries keep longer names that begin with these, such as QNetworkAccessManagerX,
    // from matching; mentions in whole-line comments were already stripped.
    static const QRegularExpression client(QStringLiteral(
        R"(\b(QNetworkAccessManager|QTcpSocket|QUdpSocket|QSslSocket|QWebSocket)\b)"));
    QStringList out;
    forEachSource([&](const QString& source, const QString& code) {
        if (!inTheLayer(source) && code.contains(client))
            out << source;
    });
    return out;
}

QSet<QString> callerPlaces() {
    QSet<QString> out;
    forEachSource([&](const QString& source, const QString& code) {
        // A file that makes any shared place is skipped for all of them. For example,
        // NewsOpener.cpp calling DetailOpener::open gives calledFrom("news/home/NewsOpener.cpp",
        // place("newsClassification/newClickNum_app.do", "news/detail/DetailOpener.cpp")). That is
        // the same key covered() builds for the news row route.
        for (const SharedPlace& p : sharedPlaces())
            if (!std::any_of(sharedPlaces().begin(), sharedPlaces().end(),
                             [&](const SharedPlace& q) { return q.madeIn.contains(source); }) &&
                code.contains(p.use))
                out.insert(calledFrom(source, p.sends));
    });
    return out;
}

QSet<QString> covered(const Route& r) {
    // A route through a named entry covers only that entry's use in its source file; the carousel
    // pictures route covers place("WebImageLoader", "news/home/carousel/CarouselHeader.cpp").
    if (!r.via.isEmpty())
        return {place(r.via, r.source)};
    // Otherwise the route covers its own action literal in its source, and every action-carrying
    // entry's use in that same file.
    QSet<QString> out{place(r.action, r.source)};
    for (const Entry& e : entries())
        if (e.actions)
            out.insert(place(e.name, r.source));
    // With a caller file, the route also covers that caller's call into the shared place, the key
    // callerPlaces produces for it.
    if (!r.from.isEmpty())
        out.insert(calledFrom(r.from, place(r.action, r.source)));
    return out;
}

} // namespace ScreenRoutes
