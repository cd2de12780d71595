/*
 * Drives the news home screen: a horizontal bar of channel buttons above a paging strip with one
 * table per channel, plus a slide-in drawer menu. On load it fetches the first-level channels,
 * then requests each one's second-level channels in turn, with m_runLoop counting through that
 * chain. Only when the chain ends is the channel bar built, and building the bar in turn builds
 * the pages and the drawer. Each channel's news list lives in m_totalDictionary under its index as
 * a string, and its paging and refresh state lives in m_pageNum, m_totlaPage and m_footerOrHeader.
 * Every table, the drawer menu included, uses this screen as data source and delegate and is told
 * apart by pointer or tag.
 */
#include "news/QXBaseSortViewController.h"
#include "news/home/PersonalButton.h"

#include "core/net/PathMethod.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/DBManager.h"
#include "core/store/NewsReadModel.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "news/LeftCell.h"
#include "news/MainCell.h"
#include "news/QXSectionHeaderButton.h"
#include "news/WebLoadViewController.h"
#include "platform/Analytics.h"
#include "platform/Bundle.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Fonts.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PagingScrollView.h"
#include "platform/PanGestureRecognizer.h"
#include "platform/Paths.h"
#include "platform/RefreshFooter.h"
#include "platform/RefreshHeader.h"
#include "platform/ScrollView.h"
#include "platform/Tags.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
// Name of channel 0, which loads the recommendation feed rather than a channel list.
const QString kRecommended = QStringLiteral("推荐");
// Reuse identifier shared by the cells of every news table.
const QString kCellIdentifier = QStringLiteral("cellIndertifer");

double screenW() {
    return Device::screenSize().width();
}
double screenH() {
    return Device::screenSize().height();
}

QRect frame(double x, double y, double w, double h) {
    return QRectF(x, y, w, h).toRect();
}

// Background for the drawer and the tables: a grey brush in night mode, an image otherwise.
QBrush tableBackground() {
    if (QXBaseViewController::isNight())
        return QXBaseViewController::nightGrey();
    return QBrush(Bundle::image(QStringLiteral("图层-11")));
}

// A dictionary of a reply's "data" list; anything else is not one.
bool isDictionary(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap;
}
} // namespace

QXBaseSortViewController::QXBaseSortViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

QXBaseSortViewController::~QXBaseSortViewController() {
    // The tables hold the screen as their data source and delegate; they go before it.
    for (TableView* table : findChildren<TableView*>()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
    // Both scroll views are children too and outlive this body, so their delegate pointers are
    // cleared in the same way.
    if (m_btnScrollView)
        m_btnScrollView->setDelegate(nullptr);
    if (m_backScrollView)
        m_backScrollView->setDelegate(nullptr);
}

void QXBaseSortViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    UserDefaults& defaults = UserDefaults::standard();
    // A signed-out user, with no jobNumber stored, is given member level "0", which the list
    // requests later send as memberLevel.
    if (!defaults.contains(QStringLiteral("jobNumber"))) {
        defaults.set(QStringLiteral("memberLevel"), QStringLiteral("0"));
        defaults.synchronize();
    }
    configUI();
}

void QXBaseSortViewController::configUI() {
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功_03"),
                              [this] { enterLeftNavigation(); });
    // The right button gets an image but no action.
    createRightButtonWithImage(QStringLiteral("P3-1-1答题成功-1_03"), {});
    m_personalButton = new PersonalButton(this);

    m_lastNum = 0;
    m_totalDictionary.clear();
    auto* panel = new QWidget(this);
    panel->setObjectName("leftView");
    // The drawer panel starts hidden off the left edge. It is screenW - 105 wide and sits at x =
    // 105 - screenW, so its right edge is at 0. On a 375-wide screen it is 270 wide at x -270.
    panel->setGeometry(frame(105 - screenW(), 0, screenW() - 105, screenH()));
    panel->hide();
    m_leftView = panel;
    m_lastBmTag = 0;

    m_isNight = isNight();
    m_isLeftPushed = false;
    m_totalArray.clear();
    m_firstAndSecondArray.clear();
    m_firstIndexArray.clear();
    m_myUserArray.clear();
    m_runLoop = 0;

    // Channel 0 is the recommended entry with an empty bid. Second-level channels are appended
    // after it, so channel index i maps to m_secondeIndexArray[i].
    SecondIndexItem recommended;
    recommended.bid = QStringLiteral("");
    recommended.bName = kRecommended;
    m_secondeIndexArray = {recommended};

    // Starts the asynchronous channel chain; when online, the bar is built from its replies rather
    // than here.
    getFirstIndexData();

    // Titles start with the recommended name; secondIndexReply appends each second-level name and
    // stores the list as allSecond.
    m_titilArray = {kRecommended};

    // Offline, the bar is built at once from the second-level entries stored as myUser by the last
    // complete online load. The count is capped at kMaxChannels, the recommended entry included.
    if (!getNetStatus()) {
        m_secondeIndexArray.clear();
        SecondIndexItem offline;
        offline.aid = offline.aName = offline.bid = QStringLiteral("");
        offline.bName = kRecommended;
        m_secondeIndexArray.append(offline);
        for (const QVariant& entry : UserDefaults::standard().list(QStringLiteral("myUser"))) {
            if (m_secondeIndexArray.size() >= kMaxChannels)
                break;
            SecondIndexItem item;
            item.bid = Reply::text(entry, QStringLiteral("bid"));
            item.bName = Reply::text(entry, QStringLiteral("bName"));
            item.aid = Reply::text(entry, QStringLiteral("aid"));
            item.aName = Reply::text(entry, QStringLiteral("aName"));
            m_secondeIndexArray.append(item);
        }
        createBtnWithArray(m_secondeIndexArray);
    }
}

void QXBaseSortViewController::post(const QString& action, const QVariantMap& params,
                                    quint64 hashValue, bool showHUD,
                                    std::function<void(const QVariant&)> success,
                                    std::function<void()> failure) {
    auto item = std::make_shared<QXNetworkItem>(
        QXNetworkItem::kTypeFormPost, ServerAddress::actionUrl(action), params, this, hashValue,
        showHUD, [success = std::move(success)](const QVariant& reply) { success(reply); },
        [failure = std::move(failure)](const QXNetworkError&) {
            if (failure)
                failure();
        });
    QXNetworkItem::setLastRequest(item);
    item->start();
}

// The channel tree -------------------------------------------------------------------------

void QXBaseSortViewController::getFirstIndexData() {
    post(QStringLiteral("newsClassification/newsOne_app.do"), {}, 1, true,
         [this](const QVariant& reply) { firstIndexReply(reply); }, {});
}

void QXBaseSortViewController::firstIndexReply(const QVariant& reply) {
    // On a failed reply the chain stops here and no channel bar is built; the server's message is
    // shown if there is one.
    if (!Reply::isSuccess(reply)) {
        const QString msg = Reply::message(reply);
        if (!msg.isEmpty())
            WaitVC::showWaitViewWithMessage(msg);
        return;
    }
    for (const QVariant& entry : Reply::array(reply, QStringLiteral("data"))) {
        // The drawer's four fixed sections follow the first-level ones in its fixed tables.
        if (m_firstIndexArray.size() >= kMaxChannels - 4)
            break;
        if (isDictionary(entry))
            m_firstIndexArray.append(entry);
    }
    if (m_firstIndexArray.isEmpty()) {
        // No first-level channel: there is no chain to run; show the recommended channel.
        if (getNetStatus())
            createBtnWithArray(m_secondeIndexArray);
        return;
    }
    getSecondIndexDataWithArr(m_firstIndexArray);
}

void QXBaseSortViewController::getSecondIndexDataWithArr(const QVariantList& firstIndex) {
    if (!getNetStatus()) {
        qCDebug(lcDiag).noquote() << QStringLiteral("没有网络");
        return;
    }
    // m_runLoop is the index of the first-level channel to ask for next. An index out of range
    // means the chain has finished.
    if (m_runLoop < 0 || m_runLoop >= firstIndex.size())
        return;
    const QVariant entry = firstIndex.at(m_runLoop);
    // Each request names its parent channel by the aid and aName of the first-level entry.
    const QVariantMap params{
        {QStringLiteral("aid"), Reply::text(entry, QStringLiteral("aid"))},
        {QStringLiteral("aName"), Reply::text(entry, QStringLiteral("aName"))}};
    // firstIndex is captured by value, so every step of the chain walks the same list.
    post(QStringLiteral("newsClassification/newsTwo_app.do"), params, 2, true,
         [this, firstIndex](const QVariant& reply) { secondIndexReply(reply, firstIndex); }, {});
}

void QXBaseSortViewController::secondIndexReply(const QVariant& reply,
                                                const QVariantList& firstIndex) {
    if (!Reply::isSuccess(reply)) {
        const QString msg = Reply::message(reply);
        if (!msg.isEmpty())
            WaitVC::showWaitViewWithMessage(msg);
        return;
    }
    for (const QVariant& entry : Reply::array(reply, QStringLiteral("data"))) {
        // Entries past kMaxChannels channels are skipped, but the loop still runs to the end and
        // the chain goes on. m_titilArray and m_secondeIndexArray stay index-aligned because both
        // start with the recommended entry.
        if (!isDictionary(entry) || m_secondeIndexArray.size() >= kMaxChannels)
            continue;
        SecondIndexItem item;
        item.setValuesForKeysWithDictionary(entry.toMap());
        m_myUserArray.append(entry);
        m_titilArray.append(item.bName);
        m_secondeIndexArray.append(item);
        m_firstAndSecondArray.append(item);
    }
    qCDebug(lcDiag) << m_titilArray;
    // m_totalArray gets one list per first-level channel, in request order and even when empty, so
    // drawer section s lists m_totalArray[s].
    m_totalArray.append(m_firstAndSecondArray);
    m_firstAndSecondArray.clear();
    ++m_runLoop;
    // After the last first-level reply, the titles and raw entries are stored for the offline path
    // in configUI and the bar is built; otherwise the next request follows. With 3 first-level
    // channels, replies 0 and 1 each send the next request and reply 2 builds the bar.
    if (m_runLoop >= firstIndex.size()) {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("allSecond"), m_titilArray);
        defaults.synchronize();
        defaults.set(QStringLiteral("myUser"), m_myUserArray);
        defaults.synchronize();
        createBtnWithArray(m_secondeIndexArray);
    } else {
        getSecondIndexDataWithArr(firstIndex);
    }
}

// The channel bar ---------------------------------------------------------------------------

void QXBaseSortViewController::createBtnWithArray(const QList<SecondIndexItem>& channels) {
    const double w = screenW();
    const int n = int(std::min<qsizetype>(channels.size(), kMaxChannels));
    auto* bar = new ScrollView(this);
    bar->setObjectName("btnScrollView");
    bar->setGeometry(frame(0, 64, w, 30));
    bar->setDelegate(this);
    bar->setBackground(QColor::fromRgbF(217 / 255.0f, 217 / 255.0f, 217 / 255.0f, 0.8f));
    // Three 100-wide buttons and four equal gaps fill one screen width. On a 320-wide screen the
    // gap is 5 and the stride is 105, so buttons sit at x 5, 110 and 215, and the content is 5 +
    // 105 * n wide.
    m_barGap = int((w - 300) * 0.25);
    const int g = m_barGap;
    const int s = g + 100;
    bar->setContentSize(QSize(g + s * n, 30));
    m_btnScrollView = bar;

    for (int i = 0; i < n; ++i) {
        Button* button = UIFactory::createButtonWithFrame(
            QRectF(g + s * i, 5, 100, 20), channels.at(i).bName, QString(), this, nullptr);
        // The guard stops a click that arrives after the button is destroyed from reaching
        // selectWhichhClcik.
        QPointer<Button> guard(button);
        connect(button, &QAbstractButton::clicked, this, [this, guard] {
            if (guard)
                selectWhichhClcik(guard);
        });
        // Parented to the bar's content view so it scrolls with the bar; channelButton finds it
        // there by the tag kButtonTag + i.
        button->setParent(bar->contentView());
        button->setFont(Fonts::system(15));
        Tags::setTag(button, kButtonTag + i);
        button->setSelectedBackgroundImage(Bundle::image(QStringLiteral("圆角矩形-2")));
        button->setTitleColor(Qt::black);
        button->setSelectedTitleColor(Qt::white);
        button->setObjectName(QStringLiteral("channel%1").arg(i));
        button->show();
        // Each shown channel gets an empty list slot under its index string, and channel 0 starts
        // selected.
        if (i != 0) {
            m_totalDictionary.insert(QString::number(i), {});
        } else {
            m_totalDictionary.insert(QStringLiteral("0"), {});
            button->setSelected(true);
            m_lastSecondIndexBtn = button;
        }
    }
    bar->show();

    // The pages and the drawer are built only after the bar, and loadAllUIWithAdver places the
    // pages under it.
    loadAllUIWithAdver();
    getLeftView();
}

// Finds the button by tag inside the bar. Returns null before the bar exists or when no button
// carries that tag.
Button* QXBaseSortViewController::channelButton(int channel) const {
    if (!m_btnScrollView)
        return nullptr;
    return qobject_cast<Button*>(Tags::viewWithTag(m_btnScrollView, kButtonTag + channel));
}

void QXBaseSortViewController::selectWhichhClcik(Button* sender) {
    if (!sender)
        return;
    // Button tags are kButtonTag + channel, so i is the channel index.
    const int i = Tags::tag(sender) - kButtonTag;
    // While the drawer is open, a channel tap only closes it and the channel does not change.
    if (m_isLeftPushed) {
        closeLeftView();
        return;
    }
    if (sender != m_lastSecondIndexBtn) {
        sender->setSelected(true);
        if (m_lastSecondIndexBtn)
            m_lastSecondIndexBtn->setSelected(false);
        m_lastSecondIndexBtn = sender;
    }
    // The channel being left is reset to page 0, so coming back to it reloads from the first page.
    m_pageNum.set(m_lastNum, 0);
    m_lastNum = i;
    // Any channel other than 0 removes the header from channel 0's table.
    if (i != 0)
        removeCarouselHeader();
    loadChannel(i);
    // Page i starts at x = screenW * i, so this brings channel i's page into view.
    if (m_backScrollView)
        m_backScrollView->scrollRectToVisible(frame(screenW() * i, 0, screenW(), screenH() - 84),
                                              true);
}

void QXBaseSortViewController::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    // The bar is also a ScrollView with this delegate; only the pages react here.
    if (!m_backScrollView || scrollView != m_backScrollView)
        return;
    // The page index is the whole number of screen widths scrolled, so an offset of 750 on a
    // 375-wide screen is page 2.
    const int i = int(m_backScrollView->contentOffset().x() / screenW());
    m_secondIndexBtn = channelButton(i);
    if (m_lastSecondIndexBtn)
        m_lastSecondIndexBtn->setSelected(false);
    if (m_secondIndexBtn)
        m_secondIndexBtn->setSelected(true);
    m_lastSecondIndexBtn = m_secondIndexBtn;
    // Here the header is removed every time, including when the page settles on channel 0.
    removeCarouselHeader();
    // From page 2 on, the bar scrolls to keep the selected button in view by (i - 2) strides; page
    // 4 with a stride of 105 gives an offset of 210.
    if (i >= 2 && m_btnScrollView)
        m_btnScrollView->setContentOffset(QPoint((i - 2) * (m_barGap + 100), 0), true);
    m_pageNum.set(m_lastNum, 0);
    m_lastNum = i;
    loadChannel(i);
}

void QXBaseSortViewController::loadChannel(int channel) {
    // Channel 0 loads the recommendation feed, any other index in range loads its second-level
    // list, and an index out of range does nothing.
    if (channel == 0)
        getTodayPushData();
    else if (channel > 0 && channel < m_secondeIndexArray.size())
        getOtherDataWithmodel(m_secondeIndexArray.at(channel), channel);
}

void QXBaseSortViewController::removeCarouselHeader() {
    if (TableView* table = tableForChannel(0))
        table->setTableHeaderView(nullptr);
}

// Pages and tables --------------------------------------------------------------------------

void QXBaseSortViewController::loadAllUIWithAdver() {
    const double w = screenW();
    const double h = screenH();
    const int n = int(std::min<qsizetype>(m_secondeIndexArray.size(), kMaxChannels));
    auto* pages = new PagingScrollView(this);
    pages->setObjectName("backScrollView");
    // The bar's bottom() is 64 + 30 - 1 = 93, so both branches give a top of 94.
    const double top = m_btnScrollView ? m_btnScrollView->geometry().bottom() + 1 : 94;
    pages->setGeometry(frame(0, top, w, h - 85));
    // The content holds one screen-wide page per channel, so paging moves one channel at a time.
    pages->setContentSize(QSize(int(w) * n, int(h - 85)));
    pages->setPagingEnabled(true);
    pages->setDelegate(this);
    m_backScrollView = pages;
    for (int i = 0; i < n; ++i) {
        auto* table = new TableView(pages->contentView());
        table->setObjectName(QStringLiteral("table%1").arg(i));
        // Table i sits at x = w * i in the content view, and isIOS7OrLater picks the taller
        // height.
        table->setGeometry(frame(w * i, 0, w, isIOS7OrLater() ? h - 90 : h - 110));
        table->setDataSource(this);
        table->setDelegate(this);
        if (isIOS7OrLater())
            table->setSeparatorInset(0);
        table->setBackground(tableBackground());
        // The tag kTableTag + i lets tableForChannel and tableChannel map between a table and its
        // channel.
        Tags::setTag(table, kTableTag + i);
        table->show();
        table->reloadData();
        // Channel 0's data is requested as soon as its table exists; the other channels load when
        // first shown.
        if (i == 0)
            getTodayPushData();
    }
    pages->show();
    // Refresh controls are added only after every table exists, because setupPostRefresh walks the
    // content view's children.
    setupPostRefresh();
}

void QXBaseSortViewController::setupPostRefresh() {
    if (!m_backScrollView)
        return;
    for (TableView* table : m_backScrollView->contentView()->findChildren<TableView*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        // The handlers read the page from the content offset, so they act on whichever page is
        // showing rather than on the table they are attached to.
        new RefreshHeader(table, [this] { postheaderRereshing(); });
        new RefreshFooter(table, [this] { postfooterRereshing(); });
    }
}

// Searches the content view's children for the matching tag. Returns null if the pages are not
// built, the channel is outside ChannelTable's range, or no table matches.
TableView* QXBaseSortViewController::tableForChannel(int channel) const {
    if (!m_backScrollView || !ChannelTable::inRange(channel))
        return nullptr;
    for (QObject* child : m_backScrollView->contentView()->children()) {
        auto* table = qobject_cast<TableView*>(child);
        if (table && Tags::tag(table) == kTableTag + channel)
            return table;
    }
    return nullptr;
}

// A news table is one placed directly in the pages' content view, so the drawer menu is not one.
bool QXBaseSortViewController::isNewsTable(const TableView* tableView) const {
    return tableView && m_backScrollView &&
           tableView->parentWidget() == m_backScrollView->contentView();
}

// Gives -1 for any table that is not a news table, which the callers treat as having no rows.
int QXBaseSortViewController::tableChannel(const TableView* tableView) const {
    return isNewsTable(tableView) ? Tags::tag(tableView) - kTableTag : -1;
}

// operator[] inserts an empty list when the channel has none, so a write always has a slot.
QList<NewsModel>& QXBaseSortViewController::list(int channel) {
    return m_totalDictionary[QString::number(channel)];
}

// Returns a copy and never inserts; a channel with no slot gives an empty list.
QList<NewsModel> QXBaseSortViewController::channelList(int channel) const {
    return m_totalDictionary.value(QString::number(channel));
}

void QXBaseSortViewController::postheaderRereshing() {
    if (!m_backScrollView)
        return;
    // A pull-down also refreshes the personal button's message state.
    if (m_personalButton)
        m_personalButton->checkMessage();
    const int i = int(m_backScrollView->contentOffset().x() / screenW());
    // The mode is set before loading, so listReply replaces the list and endLoading ends the
    // header.
    m_footerOrHeader.set(i, PullDown);
    // Stored page 0 makes the request ask for pageNum 1.
    m_pageNum.set(i, 0);
    loadChannel(i);
}

void QXBaseSortViewController::postfooterRereshing() {
    if (!m_backScrollView)
        return;
    const int i = int(m_backScrollView->contentOffset().x() / screenW());
    // The page counter moves forward first, and endLoading rolls it back if the load fails.
    m_pageNum.set(i, m_pageNum.at(i) + 1);
    m_footerOrHeader.set(i, LoadMore);
    // m_totlaPage holds pageTotal from the last reply. With pageTotal 3, the first load asks for
    // page 1, two pulls ask for pages 2 and 3, and the third pull stops here with pageNum at 3.
    if (m_pageNum.at(i) >= m_totlaPage.at(i)) {
        m_footerOrHeader.set(i, Idle);
        if (TableView* table = tableForChannel(i))
            if (auto* footer = table->findChild<RefreshFooter*>())
                footer->endRefreshing();
        WaitVC::showWaitViewWithMessage(QStringLiteral("已无更多数据"));
        return;
    }
    loadChannel(i);
}

void QXBaseSortViewController::getTodayPushData() {
    createTitle(QStringLiteral("岚峰汽车报"));
    if (getNetStatus()) {
        // pageNum is one-based in the request, so stored page 0 asks for page 1.
        const QVariantMap params{{QStringLiteral("memberLevel"),
                                  UserDefaults::standard().string(QStringLiteral("memberLevel"))},
                                 {QStringLiteral("pageNum"), QString::number(m_pageNum.at(0) + 1)}};
        post(
            QStringLiteral("newsClassification/newsRecommend_app.do"), params, 0, true,
            [this](const QVariant& reply) { listReply(reply, 0); },
            [this] {
                endLoading(0, false);
                WaitVC::showWaitViewWithMessage(QStringLiteral("暂无新闻"));
            });
        return;
    }
    // Offline, channel 0 falls back to an archive file in documents. It is used only if the file
    // exists and PathMethod::isTimeOutWithPath with limit 86400 says it has not timed out.
    m_filePath = Paths::documentsFile(QStringLiteral("offlinepath"));
    const auto archived =
        QFileInfo::exists(m_filePath) && !PathMethod::isTimeOutWithPath(m_filePath, 86400)
            ? KeyedArchive::unarchiveObjectWithFile<NewsModel>(m_filePath)
            : std::nullopt;
    // With no usable archive, the refresh control is ended as a failed load.
    if (!archived) {
        endLoading(0, false);
        return;
    }
    // A good archive replaces channel 0's list outright, whatever the refresh mode.
    QList<NewsModel>& channel0 = list(0);
    channel0.clear();
    channel0.append(*archived);
    endLoading(0, true);
    if (TableView* table = tableForChannel(0))
        table->reloadData();
}

void QXBaseSortViewController::getOtherDataWithmodel(const SecondIndexItem& item, int num) {
    // Offline, the refresh control is ended as failed, which also rolls back a load-more page.
    if (!getNetStatus()) {
        qCDebug(lcDiag).noquote() << QStringLiteral("没网了");
        endLoading(num, false);
        return;
    }
    // The title shows the channel's first-level name.
    createTitle(item.aName);
    // Sends the channel's full identity together with the member level and the one-based page.
    const QVariantMap params{{QStringLiteral("aid"), item.aid},
                             {QStringLiteral("aName"), item.aName},
                             {QStringLiteral("bid"), item.bid},
                             {QStringLiteral("bName"), item.bName},
                             {QStringLiteral("memberLevel"),
                              UserDefaults::standard().string(QStringLiteral("memberLevel"))},
                             {QStringLiteral("pageNum"), QString::number(m_pageNum.at(num) + 1)}};
    post(
        QStringLiteral("newsClassification/newsList_app.do"), params, 2, true,
        [this, num](const QVariant& reply) { listReply(reply, num); },
        [this, num] {
            endLoading(num, false);
            WaitVC::showWaitViewWithMessage(QStringLiteral("加载失败"));
        });
}

void QXBaseSortViewController::listReply(const QVariant& reply, int channel) {
    if (!Reply::status(reply)) {
        // An error page or a body that is not JSON: as a transport failure.
        endLoading(channel, false);
        WaitVC::showWaitViewWithMessage(channel == 0 ? QStringLiteral("暂无新闻")
                                                     : QStringLiteral("加载失败"));
        return;
    }
    // A well-formed reply that reports failure ends the load as failed and shows the server's
    // message if there is one.
    if (!Reply::isSuccess(reply)) {
        endLoading(channel, false);
        const QString msg = Reply::message(reply);
        if (!msg.isEmpty())
            WaitVC::showWaitViewWithMessage(msg);
        return;
    }
    const QVariant pageMap = reply.toMap().value(QStringLiteral("pageMap"));
    // pageTotal is stored only when pageMap is a dictionary; otherwise the last known total stays.
    if (isDictionary(pageMap))
        m_totlaPage.set(channel, Reply::integer(pageMap, QStringLiteral("pageTotal")));
    QList<NewsModel>& records = list(channel);
    // Only a load-more appends; a pull-down or a first load replaces the list.
    if (m_footerOrHeader.at(channel) != LoadMore)
        records.clear();
    for (const QVariant& entry : Reply::array(reply, QStringLiteral("data"))) {
        if (!isDictionary(entry))
            continue;
        const QVariantMap item = entry.toMap();
        const QVariant id = item.value(QStringLiteral("id"));
        // An entry whose id is an empty string is dropped; a numeric or missing id is kept.
        if (id.typeId() == QMetaType::QString && id.toString().isEmpty())
            continue;
        NewsModel model;
        model.setValuesForKeysWithDictionary(item);
        records.append(model);
    }
    // endLoading runs before reloadData while m_footerOrHeader still holds the mode, so the
    // matching refresh control is ended.
    endLoading(channel, true);
    if (TableView* table = tableForChannel(channel))
        table->reloadData();
}

void QXBaseSortViewController::endLoading(int channel, bool loaded) {
    const int mode = m_footerOrHeader.at(channel);
    if (TableView* table = tableForChannel(channel)) {
        // Any mode other than PullDown, including Idle on a first load, ends the footer.
        if (mode == PullDown) {
            if (auto* header = table->findChild<RefreshHeader*>())
                header->endRefreshing();
        } else if (auto* footer = table->findChild<RefreshFooter*>()) {
            footer->endRefreshing();
        }
    }
    // A load-more that brought nothing asks for the same page next time.
    if (!loaded && mode == LoadMore)
        m_pageNum.set(channel, std::max(0, m_pageNum.at(channel) - 1));
    // The mode always ends as Idle, so the next pull starts from a known state.
    m_footerOrHeader.set(channel, Idle);
}

// Table callbacks ---------------------------------------------------------------------------

int QXBaseSortViewController::numberOfSections(TableView* tableView) {
    // The menu has one section per first-level channel plus the four fixed entries named in
    // sectionTitle.
    if (tableView == m_leftTableView)
        return firstLevelCount() + 4;
    return 1;
}

int QXBaseSortViewController::numberOfRowsInSection(TableView* tableView, int section) {
    // Menu rows come from menuRows; news rows count the channel's list, and an unknown table has
    // none.
    if (tableView == m_leftTableView)
        return menuRows(section);
    const int channel = tableChannel(tableView);
    return channel < 0 ? 0 : int(channelList(channel).size());
}

qreal QXBaseSortViewController::heightForRowAtIndexPath(TableView* tableView,
                                                        const IndexPath& indexPath) {
    // Menu rows and menu headers are a fixed 30 high.
    if (tableView == m_leftTableView)
        return 30;
    const int channel = tableChannel(tableView);
    const auto it = m_totalDictionary.constFind(QString::number(channel));
    // A missing channel or a stale row index gives height 0 rather than reading out of range.
    if (it == m_totalDictionary.constEnd() || indexPath.row < 0 || indexPath.row >= it->size())
        return 0;
    return rowHeightWithModel(it->at(indexPath.row));
}

qreal QXBaseSortViewController::heightForHeaderInSection(TableView* tableView, int section) {
    Q_UNUSED(section)
    return tableView == m_leftTableView ? 30 : 0;
}

QWidget* QXBaseSortViewController::viewForHeaderInSection(TableView* tableView, int section) {
    // Only the menu has section headers, and menuHeader builds a new one on every call.
    return tableView == m_leftTableView ? menuHeader(section) : nullptr;
}

TableViewCell* QXBaseSortViewController::cellForRowAtIndexPath(TableView* tableView,
                                                               const IndexPath& indexPath) {
    if (tableView == m_leftTableView)
        return menuCell(tableView, indexPath);
    // News cells are reused by identifier and created when none is free.
    auto* cell =
        qobject_cast<MainCell*>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new MainCell(kCellIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const bool night = isNight();
    cell->setBackgroundColor(night ? nightGrey() : contentGrey());
    const QList<NewsModel> records = channelList(tableChannel(tableView));
    // The cell is filled only when the row lies inside the current list.
    if (indexPath.row >= 0 && indexPath.row < records.size()) {
        const NewsModel& model = records.at(indexPath.row);
        cell->initWithData(model, night, rowHeightWithModel(model));
    }
    return cell;
}

void QXBaseSortViewController::didSelectRowAtIndexPath(TableView* tableView,
                                                       const IndexPath& indexPath) {
    // Menu taps switch channels, news taps open the item, and taps in any other table are ignored.
    if (tableView == m_leftTableView)
        menuRowTapped(tableView, indexPath);
    else if (isNewsTable(tableView))
        openNews(tableView, indexPath.row);
}

// Opening a news item -----------------------------------------------------------------------

void QXBaseSortViewController::openNews(TableView* tableView, int row) {
    // Remembered so that viewWillAppear can refresh this row's comment count on return.
    m_selectTableView = tableView;
    m_reloadNum = row;
    // With the drawer open, the tap only closes it, though the row has already been remembered.
    if (m_isLeftPushed) {
        closeLeftView();
        return;
    }
    const int channel = tableChannel(tableView);
    const QList<NewsModel> records = channelList(channel);
    if (row < 0 || row >= records.size())
        return;
    const NewsModel model = records.at(row);

    // The row reads as read from now on.
    NewsReadModel read;
    read.setNewsid(model.newsid());
    read.setIsRead(true);
    DBManager::shareManager().insertDataWithModel(read);
    // A news table has only section 0.
    tableView->reloadRowsAtIndexPaths({{0, row}});

    auto* detail = new WebLoadViewController;
    detail->setModel(model);
    Analytics::event(
        QStringLiteral("NewsClick_Action"),
        {{QStringLiteral("新闻ID"), model.newsid()}, {QStringLiteral("标题"), model.title()}});
    // Without a navigation controller the detail screen is deleted later instead of shown. The
    // blocks below are still set on it, because deletion waits for the event loop.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(detail, true);
    else
        detail->deleteLater();
    // The guard makes a count reported after this screen is destroyed do nothing.
    QPointer<QXBaseSortViewController> self(this);
    detail->setDiscussBlock([self](int count) {
        if (self)
            self->m_discussNum = count;
    });
    // Starts from the list's comment count, so viewWillAppear writes back the same number if the
    // detail screen never reports one.
    m_discussNum = model.comment().toInt();
    QPointer<WebLoadViewController> weakDetail(detail);
    const QString comment = model.comment();
    // The block keeps the comment count from the moment of the tap and pairs it with whatever
    // click count it receives.
    detail->setNumberPlusBlock([weakDetail, comment](const QString& clicks) {
        if (weakDetail && weakDetail->theNewsInfo())
            weakDetail->theNewsInfo()->setText(
                QStringLiteral("评论数:%1 点击量:%2").arg(comment, clicks));
    });
    // Sent after the detail screen is set up, so the reply can feed its numberPlusBlock.
    countClick(tableView, row, detail);
}

void QXBaseSortViewController::countClick(TableView* tableView, int row,
                                          QPointer<WebLoadViewController> detail) {
    const int channel = tableChannel(tableView);
    const QList<NewsModel> records = channelList(channel);
    if (row < 0 || row >= records.size())
        return;
    const QString newsid = records.at(row).newsid();
    // Cell and detail are held through QPointer, so either may be gone, or the cell reused, by the
    // time the reply arrives.
    QPointer<MainCell> cell = qobject_cast<MainCell*>(tableView->cellForRowAtIndexPath({0, row}));
    // No HUD and no failure handler, so a failed count is silent.
    post(QStringLiteral("newsClassification/newClickNum_app.do"), {{QStringLiteral("id"), newsid}},
         1, false,
         [this, channel, row, newsid, cell, detail](const QVariant& reply) {
             qCDebug(lcDiag).noquote() << QStringLiteral("NEWSCLICKNUM returnData :") << reply;
             if (!Reply::isSuccess(reply))
                 return;
             const QVariantMap data = Reply::object(reply, QStringLiteral("data"));
             const QString clickOnThe = Reply::text(data, QStringLiteral("clickOnThe"));
             const QString comment = Reply::text(data, QStringLiteral("comment"));
             // The list may have been reloaded since the tap: write to the same item only.
             QList<NewsModel>& records = list(channel);
             // Writes only when the row is still in range and still holds the same newsid.
             if (row < records.size() && records[row].newsid() == newsid) {
                 records[row].setClickOnThe(clickOnThe);
                 records[row].setComment(comment);
             }
             if (detail && detail->numberPlusBlock())
                 detail->numberPlusBlock()(clickOnThe);
             // A reused cell that now shows another item is left alone.
             if (cell && cell->newsid() == newsid)
                 cell->infoLabel()->setText(
                     QStringLiteral("评论数:%1  点击量:%2").arg(comment, clickOnThe));
         },
         {});
}

// Life cycle ----------------------------------------------------------------------------------

void QXBaseSortViewController::checkSignedOut() {
    UserDefaults& defaults = UserDefaults::standard();
    // Signed out means no jobNumber is stored; in that case the stored new-message flag is
    // removed.
    if (!defaults.contains(QStringLiteral("jobNumber")))
        defaults.remove(QStringLiteral("haveNewMessage"));
}

void QXBaseSortViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    checkSignedOut();
    if (m_personalButton && isSignedIn())
        m_personalButton->checkMessage();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    // Runs only after a news row was opened; a menu tap sets m_selectTableView to the menu, which
    // fails this check.
    if (!isNewsTable(m_selectTableView))
        return;
    const int channel = tableChannel(m_selectTableView);
    QList<NewsModel>& records = list(channel);
    if (m_reloadNum < 0 || m_reloadNum >= records.size())
        return;
    // Writes the count last reported by the detail screen, or the one set at the tap, into the row
    // and redraws it.
    records[int(m_reloadNum)].setComment(QString::number(m_discussNum));
    m_selectTableView->reloadRowsAtIndexPaths({{0, int(m_reloadNum)}});
}

void QXBaseSortViewController::viewWillDisappear(bool animated) {
    QXBaseViewController::viewWillDisappear(animated);
    checkSignedOut();
    if (m_personalButton && isSignedIn())
        m_personalButton->checkMessage();
}

// The drawer ----------------------------------------------------------------------------------

namespace {
// Open puts the panel at x 0; closed puts it fully off the left edge, for example at -270 on a
// 375-wide screen.
QRect panelFrame(bool open) {
    const double w = screenW();
    return frame(open ? 0 : 105 - w, 0, w - 105, screenH());
}

// When closed, the dimming view has zero width, so it neither shows nor receives taps.
QRect dimmingFrame(bool open) {
    return frame(0, 0, open ? screenW() : 0, screenH());
}

// A ScrollView takes its background through setBackground; a plain widget gets an auto-filled
// palette brush.
void setBrush(QWidget* view, const QBrush& brush) {
    if (!view)
        return;
    if (auto* scroll = qobject_cast<ScrollView*>(view)) {
        scroll->setBackground(brush);
        return;
    }
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setBrush(QPalette::Window, brush);
    view->setPalette(p);
}
} // namespace

void QXBaseSortViewController::getLeftView() {
    // Night-mode changes, including the ones headerClick posts, restyle the screen through
    // changeNightMode.
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("nightMode"), [this](const QVariantMap&) { changeNightMode(); });
    setBrush(m_leftView, tableBackground());
    // Dragging the panel moves it by hand through panLeftView.
    new PanGestureRecognizer(m_leftView, [this](PanGestureRecognizer* pan) { panLeftView(pan); });

    // The menu is told apart from the news tables by the m_leftTableView pointer and carries the
    // tag kMenuTableTag.
    auto* menu = new TableView(m_leftView);
    menu->setObjectName("leftTableView");
    menu->setGeometry(frame(30, 120, 140, screenH() - 160));
    Tags::setTag(menu, kMenuTableTag);
    menu->setBackground(tableBackground());
    menu->setSeparatorStyle(TableView::SeparatorStyle::None);
    menu->setDataSource(this);
    menu->setDelegate(this);
    m_leftTableView = menu;
    menu->show();
    menu->reloadData();

    // The dimming background under the panel; a tap on it closes the drawer.
    auto* dimming = new QWidget(this);
    dimming->setObjectName("leftViewPushedBG");
    dimming->setGeometry(dimmingFrame(false));
    dimming->installEventFilter(this);
    m_leftViewPushedBG = dimming;
    // The alpha is set to 0.5 here, but the view has zero width until enterLeftNavigation widens
    // it and resets the alpha to 0.
    setDimming(0.5);
    dimming->show();
    // Stacking order: the dimming view sits above the pages and the bar, and the panel sits above
    // the dimming view.
    dimming->raise();
    m_leftView->show();
    m_leftView->raise();
}

// m_dimming keeps the current alpha so that an animation can start from it.
void QXBaseSortViewController::setDimming(double alpha) {
    setBrush(m_leftViewPushedBG, QColor::fromRgbF(0, 0, 0, float(alpha)));
    m_dimming = alpha;
}

void QXBaseSortViewController::animateDrawer(int ms, std::optional<QRect> panel,
                                             std::optional<QRect> dimming,
                                             std::optional<double> alpha,
                                             std::function<void()> done) {
    // Only one drawer animation runs at a time. Stopping the old one deletes it and does not emit
    // finished, so its done callback never runs.
    if (m_drawerAnimation)
        m_drawerAnimation->stop();
    auto* group = new QParallelAnimationGroup(this);
    // Each part is optional. With no start value, a property animation begins from the widget's
    // current geometry, so an interrupted slide carries on from where it stopped.
    if (panel && m_leftView) {
        auto* a = new QPropertyAnimation(m_leftView, "geometry", group);
        a->setDuration(ms);
        a->setEndValue(*panel);
        group->addAnimation(a);
    }
    if (dimming && m_leftViewPushedBG) {
        auto* a = new QPropertyAnimation(m_leftViewPushedBG, "geometry", group);
        a->setDuration(ms);
        a->setEndValue(*dimming);
        group->addAnimation(a);
    }
    // The alpha is animated through setDimming, starting from m_dimming.
    if (alpha) {
        auto* a = new QVariantAnimation(group);
        a->setDuration(ms);
        a->setStartValue(m_dimming);
        a->setEndValue(*alpha);
        connect(a, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { setDimming(v.toDouble()); });
        group->addAnimation(a);
    }
    // done runs only when the whole group finishes.
    connect(group, &QAbstractAnimation::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    m_drawerAnimation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void QXBaseSortViewController::enterLeftNavigation() {
    if (!m_leftViewPushedBG || !m_leftView)
        return;
    // The dimming view is widened at once at alpha 0, then fades to 0.8 while the panel slides in
    // over 500 ms.
    m_leftViewPushedBG->setGeometry(dimmingFrame(true));
    setDimming(0);
    // The drawer is marked open at the start, so a tap during the slide already closes it.
    m_isLeftPushed = true;
    animateDrawer(500, panelFrame(true), std::nullopt, 0.8, {});
}

void QXBaseSortViewController::closeLeftView() {
    // Marked closed at once. Panel and dimming slide shut over 500 ms, and the alpha is left as it
    // was until the next open resets it.
    m_isLeftPushed = false;
    if (!m_leftView)
        return;
    animateDrawer(500, panelFrame(false), dimmingFrame(false), std::nullopt, {});
}

void QXBaseSortViewController::tapLeftView() {
    // Fades the dimming to 0 over 100 ms while the panel slides out. The drawer counts as open
    // until this finishes, and then the dimming view collapses.
    animateDrawer(100, panelFrame(false), std::nullopt, 0.0, [this] {
        m_isLeftPushed = false;
        if (m_leftViewPushedBG)
            m_leftViewPushedBG->setGeometry(dimmingFrame(false));
    });
}

void QXBaseSortViewController::panLeftView(PanGestureRecognizer* pan) {
    if (!m_leftView || !m_leftViewPushedBG)
        return;
    if (m_drawerAnimation)
        m_drawerAnimation->stop();
    // The translation is reset after each step, so tx is the movement since the previous event.
    const double tx = pan->translation().x();
    // Any rightward move snaps the panel fully open; a leftward move drags it by tx with the
    // dimming hidden.
    if (tx > 0) {
        m_leftView->setGeometry(panelFrame(true));
        m_leftViewPushedBG->setGeometry(dimmingFrame(true));
    } else {
        QRect r = m_leftView->geometry();
        r.moveTo(int(std::lround(r.x() + tx)), 0);
        m_leftView->setGeometry(r);
        m_leftViewPushedBG->setGeometry(dimmingFrame(false));
    }
    pan->setTranslation({});
    if (pan->state() != PanGestureRecognizer::State::Ended)
        return;
    // On release the panel settles by its centre: it opens if the centre is at or right of the
    // screen's left edge. A 270-wide panel at x -100 has its centre at 35 and opens; at x -150 its
    // centre is -15 and it closes.
    const QRect r = m_leftView->geometry();
    const double centreX = r.x() + r.width() / 2.0;
    const bool open = centreX >= 0;
    // m_isLeftPushed changes only after the 100 ms settle finishes.
    animateDrawer(100, panelFrame(open), dimmingFrame(open), std::nullopt,
                  [this, open] { m_isLeftPushed = open; });
}

bool QXBaseSortViewController::eventFilter(QObject* watched, QEvent* event) {
    // Presses and releases on the dimming view are consumed. A release within kSlop of the press,
    // by Manhattan distance, counts as a tap and closes the drawer.
    if (watched == m_leftViewPushedBG) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_dimmingPress = static_cast<QMouseEvent*>(event)->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint d =
                static_cast<QMouseEvent*>(event)->position().toPoint() - m_dimmingPress;
            if (d.manhattanLength() < PanGestureRecognizer::kSlop)
                tapLeftView();
            return true;
        }
    }
    // All other events take the base class path.
    return QXBaseViewController::eventFilter(watched, event);
}

int QXBaseSortViewController::firstLevelCount() const {
    return int(m_firstIndexArray.size());
}

// Sections 0 to n - 1 are the first-level channels by aName. The next four are fixed, and the text
// of the last one switches with m_isNight.
QString QXBaseSortViewController::sectionTitle(int section) const {
    const int n = firstLevelCount();
    if (section < n)
        return Reply::text(m_firstIndexArray.at(section), QStringLiteral("aName"));
    switch (section - n) {
    case 0:
        return QStringLiteral("搜索");
    case 1:
        return QStringLiteral("活动中心");
    case 2:
        return QStringLiteral("限行信息");
    default:
        return m_isNight ? QStringLiteral("日间模式") : QStringLiteral("夜间模式");
    }
}

QString QXBaseSortViewController::sectionIcon(int section) const {
    static const QStringList icons{
        QStringLiteral("Volume"),     QStringLiteral("Video-no"),
        QStringLiteral("Notes"),      QStringLiteral("Search"),
        QStringLiteral("椭圆-1-658"), QStringLiteral("Rounded-Rectangle-48-copy-4"),
        QStringLiteral("Shape-3")};
    const int n = firstLevelCount();
    // For example, with n = 6 sections 0 to 3 use icons[0], sections 4 and 5 use icons[1] and
    // icons[2], and fixed sections 6 to 9 use icons[3] to icons[6].
    if (n > 4) {
        // Past four first-level channels the fixed entries keep their own icons.
        if (section >= n)
            return icons.value(section - n + 3);
        return section < n - 3 ? icons.first() : icons.value(section - (n - 3));
    }
    // With n = 4 an extra leading entry shifts everything by one: sections 0 and 1 share icons[0],
    // and the fixed sections land on icons[3] to icons[6]. With n = 3 the list maps one to one.
    QStringList list = icons;
    if (n >= 4)
        list.prepend(QStringLiteral("Volume"));
    // value() gives an empty name past the end of the list.
    return list.value(section);
}

int QXBaseSortViewController::menuRows(int section) const {
    // Only an open first-level section shows rows, one per second-level channel fetched for it;
    // fixed sections and unknown ones have none.
    if (section < 0 || section >= firstLevelCount() || m_open.at(section) != 1 ||
        section >= m_totalArray.size())
        return 0;
    return int(m_totalArray.at(section).size());
}

QWidget* QXBaseSortViewController::menuHeader(int section) {
    const QString icon = sectionIcon(section);
    // Builds a new header each time, using the icon's "-sel" variant for the selected state.
    auto* header =
        new QXSectionHeaderButton(QRectF(0, 9.5, m_leftTableView->width(), 30), icon,
                                  QStringLiteral("%1-sel").arg(icon), sectionTitle(section));
    header->setObjectName(QStringLiteral("menuHeader%1").arg(section));
    // Only the last fixed section, index n + 3, keeps its bottom line.
    if (section != firstLevelCount() + 3)
        header->bottomLineBtn()->hide();
    // Header tags are kButtonTag + section, the same base as the channel bar's buttons but under a
    // different parent.
    Tags::setTag(header, kButtonTag + section);
    // A selected section shows a selected sign and a red title.
    if (m_sectionSelect.at(section)) {
        header->signButton()->setSelected(true);
        QPalette p = header->textLabel()->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        header->textLabel()->setPalette(p);
    }
    QPointer<QXSectionHeaderButton> guard(header);
    connect(header, &QAbstractButton::clicked, this, [this, guard] {
        if (guard)
            headerClick(guard);
    });
    return header;
}

void QXBaseSortViewController::headerClick(QXSectionHeaderButton* header) {
    const int t = Tags::tag(header);
    const int p = m_lastBmTag;
    const int s = t - kButtonTag;
    // hadLast is false while m_lastBmTag still holds its start value of 0.
    const bool hadLast = p != 0;
    // Tests for sections 0, 1 and 2 only, whatever the first-level count.
    const auto isFirstThree = [](int tag) { return tag >= kButtonTag && tag < kButtonTag + 3; };
    // For those three: tapping a new one opens and selects it, and deselects and closes the one
    // tapped before; tapping the same one again toggles both flags.
    if (isFirstThree(t)) {
        if (t != p) {
            m_sectionSelect.set(s, 1);
            m_open.set(s, 1);
            if (hadLast) {
                m_sectionSelect.set(p - kButtonTag, 0);
                m_open.set(p - kButtonTag, 0);
            }
        } else {
            m_sectionSelect.set(s, m_sectionSelect.at(s) ? 0 : 1);
            m_open.set(s, m_open.at(s) == 1 ? 0 : 1);
        }
    } else {
        // Any other header is selected. The one tapped before is deselected and, if it was among
        // the first three, closed.
        m_sectionSelect.set(s, 1);
        if (hadLast && t != p) {
            m_sectionSelect.set(p - kButtonTag, 0);
            if (isFirstThree(p))
                m_open.set(p - kButtonTag, 0);
        }
    }

    const int n = firstLevelCount();
    if (s == n + 1) {
        // The activity centre is not here yet; a signed-out user is sent to sign in.
        if (!UserDefaults::standard().contains(QStringLiteral("jobNumber")))
            Screens::push(this, Screens::SignIn);
    } else if (s == n + 3) {
        // The last fixed section flips night mode and stores it under dayOrNight. It then closes
        // the drawer and posts nightMode, which reaches changeNightMode through the observer added
        // in getLeftView.
        m_isNight = !m_isNight;
        UserDefaults::standard().set(QStringLiteral("dayOrNight"), m_isNight);
        UserDefaults::standard().synchronize();
        header->textLabel()->setText(m_isNight ? QStringLiteral("日间模式")
                                               : QStringLiteral("夜间模式"));
        closeLeftView();
        NotificationCenter::defaultCenter().post(QStringLiteral("nightMode"));
    }
    // Stored after handling, so the next tap compares against this one.
    m_lastBmTag = t;
    // Reloading rebuilds every header, which applies the selection and open flags set above.
    if (m_leftTableView)
        m_leftTableView->reloadData();
}

void QXBaseSortViewController::changeNightMode() {
    const bool night = isNight();
    // News tables get a black or content-grey background, while cellForRowAtIndexPath picks the
    // cell colours on reload.
    if (m_backScrollView) {
        for (TableView* table : m_backScrollView->contentView()->findChildren<TableView*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            table->setBackground(night ? QColor(Qt::black) : contentGrey());
            table->reloadData();
        }
    }
    if (m_leftView)
        for (TableView* table : m_leftView->findChildren<TableView*>())
            table->reloadData();
    // bgImage is restyled with the same pair of brushes as the cells.
    setBrush(bgImage(), night ? nightGrey() : contentGrey());
    setBrush(m_leftView, tableBackground());
    setBrush(m_leftTableView, tableBackground());
}

TableViewCell* QXBaseSortViewController::menuCell(TableView* tableView,
                                                  const IndexPath& indexPath) {
    // Menu cells are reused under the LeftCell identifier; the title comes from
    // m_totalArray[section][row] and is left unset when out of range.
    auto* cell = qobject_cast<LeftCell*>(tableView->dequeueReusableCellWithIdentifier("LeftCell"));
    if (!cell)
        cell = new LeftCell(QStringLiteral("LeftCell"));
    const bool night = isNight();
    cell->setBackgroundColor(night ? nightGrey() : QColor(Qt::transparent));
    QPalette p = cell->titleLabel()->palette();
    p.setColor(QPalette::WindowText, night ? Qt::white : Qt::black);
    cell->titleLabel()->setPalette(p);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (indexPath.section < m_totalArray.size() &&
        indexPath.row < m_totalArray.at(indexPath.section).size())
        cell->titleLabel()->setText(m_totalArray.at(indexPath.section).at(indexPath.row).bName);
    return cell;
}

void QXBaseSortViewController::menuRowTapped(TableView* tableView, const IndexPath& indexPath) {
    // The menu becomes the selected table, so viewWillAppear skips its comment refresh.
    m_selectTableView = tableView;
    closeLeftView();
    auto* cell = qobject_cast<LeftCell*>(tableView->cellForRowAtIndexPath(indexPath));
    if (!cell)
        return;
    // The channel is found by matching the tapped title against bName; the loop does not stop at
    // the first match.
    const QString name = cell->titleLabel()->text();
    for (int i = 0; i < m_secondeIndexArray.size(); ++i) {
        if (m_secondeIndexArray.at(i).bName != name)
            continue;
        qCDebug(lcDiag).noquote() << i;
        if (m_backScrollView)
            m_backScrollView->scrollRectToVisible(
                frame(screenW() * i, 0, screenW(), screenH() - 84), true);
        // From channel 3 on, the bar is offset by (i - 2) strides without animation, so i = 5 with
        // a stride of 105 gives 315.
        if (i >= 3 && m_btnScrollView)
            m_btnScrollView->setContentOffset(QPoint((i - 2) * (m_barGap + 100), 0));
        if (m_lastSecondIndexBtn)
            m_lastSecondIndexBtn->setSelected(false);
        m_lastSecondIndexBtn = channelButton(i);
        if (m_lastSecondIndexBtn)
            m_lastSecondIndexBtn->setSelected(true);
        // Resets pages as a bar tap does, then loads the list directly through
        // getOtherDataWithmodel.
        m_pageNum.set(m_lastNum, 0);
        m_lastNum = i;
        getOtherDataWithmodel(m_secondeIndexArray.at(i), i);
    }
}
