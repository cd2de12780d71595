#include "news/home/QXBaseSortViewController.h"
#include "news/home/PersonalButton.h"

#include "core/NotificationNames.h"
#include "core/net/PathMethod.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/DBManager.h"
#include "core/store/NewsReadModel.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "news/cells/MainCell.h"
#include "news/detail/WebLoadViewController.h"
#include "news/home/ChannelBar.h"
#include "news/home/ChannelDrawer.h"
#include "news/home/ChannelLists.h"
#include "news/home/ChannelTreeLoader.h"
#include "news/home/DrawerMenu.h"
#include "news/home/LeftCell.h"
#include "news/home/QXSectionHeaderButton.h"
#include "news/home/carousel/CarouselHeader.h"
#include "news/home/weather/WeatherWidget.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Analytics.h"
#include "platform/services/Bundle.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/Log.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/PagingScrollView.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/RefreshFooter.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Tags.h"

#include <QFileInfo>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {
const QString kRecommended = QStringLiteral("推荐");
const QString kCellIdentifier = QStringLiteral("cellIndertifer");

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;

QBrush tableBackground() {
    if (QXBaseViewController::isNight())
        return QXBaseViewController::nightGrey();
    return QBrush(Bundle::image(QStringLiteral("图层-11")));
}

} // namespace

QXBaseSortViewController::QXBaseSortViewController(QWidget* parent)
    : QXBaseViewController(parent),
      m_tree(
          makeTree([this](const QList<SecondIndexItem>& channels) { createBtnWithArray(channels); },
                   [this] { treeFailed(); })),
      m_drawer(new ChannelDrawer(this)),
      m_menu(new DrawerMenu(this, *m_tree, [this] { closeLeftView(); })),
      m_weather(new WeatherWidget(this, [this] { return m_drawer->panel(); })),
      m_carousel(
          new CarouselHeader(this, [this] { return QList<TableView*>{tableForChannel(0)}; })) {}

QXBaseSortViewController::~QXBaseSortViewController() {
    // The tables hold the screen as their data source and delegate; they go before it.
    for (TableView* table : findChildren<TableView*>()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
    if (ScrollView* bar = m_bar.view())
        bar->setDelegate(nullptr);
    if (m_backScrollView)
        m_backScrollView->setDelegate(nullptr);
}

void QXBaseSortViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    UserDefaults& defaults = UserDefaults::standard();
    if (!isSignedIn()) {
        defaults.set(Keys::MemberLevel, QStringLiteral("0"));
        defaults.synchronize();
    }
    configUI();
    m_weather->start();
}

void QXBaseSortViewController::configUI() {
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功_03"),
                              [this] { enterLeftNavigation(); });
    createRightButtonWithImage(QStringLiteral("P3-1-1答题成功-1_03"), {});
    m_personalButton = new PersonalButton(this);

    m_lastNum = 0;
    m_lists.clear();
    m_drawer->createPanel();

    m_menu->reset(isNight());
    m_drawer->setOpen(false);
    SecondIndexItem recommended;
    recommended.bid = QStringLiteral("");
    recommended.bName = kRecommended;
    m_tree->reset(recommended);

    getFirstIndexData();

    m_tree->titles() = {kRecommended};

    if (!getNetStatus()) {
        m_tree->restoreStored(kRecommended);
        createBtnWithArray(m_tree->channels());
    }
}

void QXBaseSortViewController::post(const QString& action, const QVariantMap& params,
                                    quint64 hashValue, bool showHUD,
                                    std::function<void(const QVariant&)> success,
                                    std::function<void()> failure) {
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(action), params,
        QXNetworkItem::Options{.delegate = this, .hashValue = hashValue, .showHUD = showHUD},
        [success = std::move(success)](const QVariant& reply) { success(reply); },
        [failure = std::move(failure)](const QXNetworkError&) {
            if (failure)
                failure();
        });
    QXNetworkItem::setLastRequest(item);
    item->start();
}

// The channel tree -------------------------------------------------------------------------

std::unique_ptr<ChannelTreeLoader>
QXBaseSortViewController::makeTree(ChannelTreeLoader::Ready ready,
                                   ChannelTreeLoader::Failed failed) {
    return std::make_unique<ChannelTreeLoader>(
        kMaxChannels,
        [this](const QString& action, const QVariantMap& params, quint64 hashValue, bool showHUD,
               std::function<void(const QVariant&)> success, std::function<void()> failure) {
            post(action, params, hashValue, showHUD, std::move(success), std::move(failure));
        },
        std::move(ready), std::move(failed));
}

void QXBaseSortViewController::treeFailed() {
    // A bar already shown (the offline start's) stays as it is.
    if (m_bar.view())
        return;
    m_tree->restoreStored(kRecommended);
    m_barFromStored = true;
    createBtnWithArray(m_tree->channels());
}

void QXBaseSortViewController::retryTree() {
    if (m_nextTree && m_nextTree->busy())
        return;
    m_nextTree = makeTree(
        [this](const QList<SecondIndexItem>&) {
            m_tree->adopt(*m_nextTree);
            m_barFromStored = false;
            createBtnWithArray(m_tree->channels());
        },
        {});
    SecondIndexItem recommended;
    recommended.bid = QStringLiteral("");
    recommended.bName = kRecommended;
    m_nextTree->reset(recommended);
    m_nextTree->titles() = {kRecommended};
    m_nextTree->getFirstIndexData();
}

void QXBaseSortViewController::getFirstIndexData() {
    m_tree->getFirstIndexData();
}

void QXBaseSortViewController::getSecondIndexDataWithArr(const QVariantList& firstIndex) {
    m_tree->getSecondIndexDataWithArr(firstIndex);
}

const QList<SecondIndexItem>& QXBaseSortViewController::secondeIndexArray() const {
    return m_tree->channels();
}

const QStringList& QXBaseSortViewController::titilArray() const {
    return m_tree->titles();
}

// The channel bar ---------------------------------------------------------------------------

void QXBaseSortViewController::createBtnWithArray(const QList<SecondIndexItem>& channels) {
    // A tree that replaces the stored channels' bar replaces its bar and pages too.
    const bool rebuild = m_bar.view() != nullptr;
    if (rebuild) {
        for (ScrollView* old : {m_bar.view(), static_cast<ScrollView*>(m_backScrollView.data())}) {
            if (!old)
                continue;
            old->setDelegate(nullptr);
            for (TableView* table : old->findChildren<TableView*>()) {
                table->setDataSource(nullptr);
                table->setDelegate(nullptr);
            }
            old->hide();
            old->deleteLater();
        }
        m_lists.clear();
        m_lastNum = 0;
    }
    const int n = int(std::min<qsizetype>(channels.size(), kMaxChannels));
    m_bar.create(this, channels, n, this, [this](Button* sender) { selectWhichhClcik(sender); });
    for (int i = 0; i < n; ++i)
        m_lists.add(i);

    loadAllUIWithAdver();
    if (!rebuild) {
        getLeftView();
    } else if (m_leftTableView) {
        m_menu->reset(isNight());
        m_leftTableView->reloadData();
    }
    // The drawer stays above the new pages.
    for (QWidget* drawer : {m_drawer->dimming(), m_drawer->panel()})
        if (drawer)
            drawer->raise();
}

Button* QXBaseSortViewController::channelButton(int channel) const {
    return m_bar.button(channel);
}

void QXBaseSortViewController::selectWhichhClcik(Button* sender) {
    if (!sender)
        return;
    const int i = Tags::tag(sender) - kButtonTag;
    if (m_drawer->isOpen()) {
        closeLeftView();
        return;
    }
    m_bar.select(sender);
    m_lists.resetPage(m_lastNum);
    m_lastNum = i;
    if (i != 0)
        removeCarouselHeader();
    loadChannel(i);
    if (m_backScrollView)
        m_backScrollView->scrollRectToVisible(frame(screenW() * i, 0, screenW(), screenH() - 84),
                                              true);
}

void QXBaseSortViewController::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    if (!m_backScrollView || scrollView != m_backScrollView)
        return;
    const int i = int(m_backScrollView->contentOffset().x() / screenW());
    m_bar.mark(i);
    removeCarouselHeader();
    if (i >= 2)
        m_bar.reveal(i, true);
    m_lists.resetPage(m_lastNum);
    m_lastNum = i;
    loadChannel(i);
}

void QXBaseSortViewController::loadChannel(int channel) {
    if (channel == 0)
        getTodayPushData();
    else if (channel > 0 && channel < m_tree->channels().size())
        getOtherDataWithmodel(m_tree->channels().at(channel), channel);
}

void QXBaseSortViewController::removeCarouselHeader() {
    if (TableView* table = tableForChannel(0))
        table->setTableHeaderView(nullptr);
}

// Pages and tables --------------------------------------------------------------------------

void QXBaseSortViewController::loadAllUIWithAdver() {
    const double w = screenW();
    const double h = screenH();
    const int n = int(std::min<qsizetype>(m_tree->channels().size(), kMaxChannels));
    auto* pages = new PagingScrollView(this);
    pages->setObjectName("backScrollView");
    const double top = m_bar.view() ? m_bar.view()->geometry().bottom() + 1 : 94;
    pages->setGeometry(frame(0, top, w, h - 85));
    pages->setContentSize(QSize(int(w) * n, int(h - 85)));
    pages->setPagingEnabled(true);
    pages->setDelegate(this);
    m_backScrollView = pages;
    for (int i = 0; i < n; ++i) {
        auto* table = new TableView(pages->contentView());
        table->setObjectName(QStringLiteral("table%1").arg(i));
        table->setGeometry(frame(w * i, 0, w, isIOS7OrLater() ? h - 90 : h - 110));
        table->setDataSource(this);
        table->setDelegate(this);
        if (isIOS7OrLater())
            table->setSeparatorInset(0);
        table->setBackground(tableBackground());
        Tags::setTag(table, kTableTag + i);
        table->show();
        table->reloadData();
        if (i == 0)
            getTodayPushData();
    }
    pages->show();
    setupPostRefresh();
}

void QXBaseSortViewController::setupPostRefresh() {
    if (!m_backScrollView)
        return;
    for (TableView* table : m_backScrollView->contentView()->findChildren<TableView*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        new RefreshHeader(table, [this] { postheaderRereshing(); });
        new RefreshFooter(table, [this] { postfooterRereshing(); });
    }
}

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

bool QXBaseSortViewController::isNewsTable(const TableView* tableView) const {
    return tableView && m_backScrollView &&
           tableView->parentWidget() == m_backScrollView->contentView();
}

int QXBaseSortViewController::tableChannel(const TableView* tableView) const {
    return isNewsTable(tableView) ? Tags::tag(tableView) - kTableTag : -1;
}

QList<NewsModel>& QXBaseSortViewController::list(int channel) {
    return m_lists.list(channel);
}

QList<NewsModel> QXBaseSortViewController::channelList(int channel) const {
    return m_lists.channelList(channel);
}

void QXBaseSortViewController::postheaderRereshing() {
    if (m_personalButton)
        m_personalButton->checkMessage();
    if (!m_backScrollView)
        return;
    const int i = int(m_backScrollView->contentOffset().x() / screenW());
    m_lists.startPullDown(i);
    loadChannel(i);
    if (i == 0 && m_barFromStored)
        retryTree();
}

void QXBaseSortViewController::postfooterRereshing() {
    if (!m_backScrollView)
        return;
    const int i = int(m_backScrollView->contentOffset().x() / screenW());
    if (!m_lists.startLoadMore(i)) {
        if (TableView* table = tableForChannel(i))
            if (auto* footer = table->findChild<RefreshFooter*>())
                footer->endRefreshing();
        WaitVC::showWaitViewWithMessage(QStringLiteral("已无更多数据"));
        return;
    }
    loadChannel(i);
}

void QXBaseSortViewController::getTodayPushData() {
    m_carousel->getISHAveImage();
    createTitle(QStringLiteral("岚峰汽车报"));
    if (getNetStatus()) {
        const QVariantMap params{
            {QStringLiteral("memberLevel"), UserDefaults::standard().string(Keys::MemberLevel)},
            {QStringLiteral("pageNum"), QString::number(m_lists.pageNum(0) + 1)}};
        post(
            QStringLiteral("newsClassification/newsRecommend_app.do"), params, 0, true,
            [this](const QVariant& reply) { listReply(reply, 0); },
            [this] {
                endLoading(0, false);
                WaitVC::showWaitViewWithMessage(QStringLiteral("暂无新闻"));
            });
        return;
    }
    m_filePath = Paths::documentsFile(QStringLiteral("offlinepath"));
    const auto archived =
        QFileInfo::exists(m_filePath) && !PathMethod::isTimeOutWithPath(m_filePath, 86400)
            ? KeyedArchive::unarchiveObjectWithFile<NewsModel>(m_filePath)
            : std::nullopt;
    if (!archived) {
        endLoading(0, false);
        return;
    }
    QList<NewsModel>& channel0 = list(0);
    channel0.clear();
    channel0.append(*archived);
    endLoading(0, true);
    if (TableView* table = tableForChannel(0))
        table->reloadData();
}

void QXBaseSortViewController::getOtherDataWithmodel(const SecondIndexItem& item, int num) {
    if (!getNetStatus()) {
        qCDebug(lcDiag).noquote() << QStringLiteral("没网了");
        endLoading(num, false);
        return;
    }
    createTitle(item.aName);
    const QVariantMap params{
        {QStringLiteral("aid"), item.aid},
        {QStringLiteral("aName"), item.aName},
        {QStringLiteral("bid"), item.bid},
        {QStringLiteral("bName"), item.bName},
        {QStringLiteral("memberLevel"), UserDefaults::standard().string(Keys::MemberLevel)},
        {QStringLiteral("pageNum"), QString::number(m_lists.pageNum(num) + 1)}};
    post(
        QStringLiteral("newsClassification/newsList_app.do"), params, 2, true,
        [this, num](const QVariant& reply) { listReply(reply, num); },
        [this, num] {
            endLoading(num, false);
            WaitVC::showWaitViewWithMessage(QStringLiteral("加载失败"));
        });
}

namespace {
// A list reply's "data" is a list with an object among its entries, or empty; anything else
// (null, a text, a number, a list of lists) is no list.
bool isNewsList(const QVariant& reply) {
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList entries = data.toList();
    return entries.isEmpty() || std::any_of(entries.begin(), entries.end(), [](const QVariant& e) {
               return e.typeId() == QMetaType::QVariantMap;
           });
}
} // namespace

void QXBaseSortViewController::listReply(const QVariant& reply, int channel) {
    // A success without a list is no answer either: the rows stay, the page is asked again.
    if (!Reply::status(reply) || (Reply::isSuccess(reply) && !isNewsList(reply))) {
        // An error page or a body that is not JSON: as a transport failure.
        endLoading(channel, false);
        WaitVC::showWaitViewWithMessage(channel == 0 ? QStringLiteral("暂无新闻")
                                                     : QStringLiteral("加载失败"));
        return;
    }
    if (!Reply::isSuccess(reply)) {
        endLoading(channel, false);
        const QString msg = Reply::message(reply);
        if (!msg.isEmpty())
            WaitVC::showWaitViewWithMessage(msg);
        return;
    }
    m_lists.apply(reply, channel);
    endLoading(channel, true);
    if (TableView* table = tableForChannel(channel))
        table->reloadData();
}

void QXBaseSortViewController::endLoading(int channel, bool loaded) {
    const int mode = m_lists.mode(channel);
    if (TableView* table = tableForChannel(channel)) {
        if (mode == ChannelLists::PullDown) {
            if (auto* header = table->findChild<RefreshHeader*>())
                header->endRefreshing();
        } else if (auto* footer = table->findChild<RefreshFooter*>()) {
            footer->endRefreshing();
        }
    }
    // A load-more that brought nothing asks for the same page next time.
    m_lists.finish(channel, loaded);
}

// Table callbacks ---------------------------------------------------------------------------

int QXBaseSortViewController::numberOfSections(TableView* tableView) {
    if (tableView == m_leftTableView)
        return m_menu->sections();
    return 1;
}

int QXBaseSortViewController::numberOfRowsInSection(TableView* tableView, int section) {
    if (tableView == m_leftTableView)
        return m_menu->rows(section);
    const int channel = tableChannel(tableView);
    return channel < 0 ? 0 : int(channelList(channel).size());
}

qreal QXBaseSortViewController::heightForRowAtIndexPath(TableView* tableView,
                                                        const IndexPath& indexPath) {
    if (tableView == m_leftTableView)
        return 30;
    const int channel = tableChannel(tableView);
    const QList<NewsModel>* records = m_lists.find(channel);
    if (!records || indexPath.row < 0 || indexPath.row >= records->size())
        return 0;
    return rowHeightWithModel(records->at(indexPath.row));
}

qreal QXBaseSortViewController::heightForHeaderInSection(TableView* tableView, int section) {
    Q_UNUSED(section)
    return tableView == m_leftTableView ? 30 : 0;
}

QWidget* QXBaseSortViewController::viewForHeaderInSection(TableView* tableView, int section) {
    return tableView == m_leftTableView ? m_menu->header(section) : nullptr;
}

TableViewCell* QXBaseSortViewController::cellForRowAtIndexPath(TableView* tableView,
                                                               const IndexPath& indexPath) {
    if (tableView == m_leftTableView)
        return m_menu->cell(tableView, indexPath);
    auto* cell =
        qobject_cast<MainCell*>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new MainCell(kCellIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const bool night = isNight();
    cell->setBackgroundColor(night ? nightGrey() : contentGrey());
    const QList<NewsModel> records = channelList(tableChannel(tableView));
    if (indexPath.row >= 0 && indexPath.row < records.size()) {
        const NewsModel& model = records.at(indexPath.row);
        cell->initWithData(model, night, rowHeightWithModel(model));
    }
    return cell;
}

void QXBaseSortViewController::didSelectRowAtIndexPath(TableView* tableView,
                                                       const IndexPath& indexPath) {
    if (tableView == m_leftTableView)
        menuRowTapped(tableView, indexPath);
    else if (isNewsTable(tableView))
        openNews(tableView, indexPath.row);
}

// Opening a news item -----------------------------------------------------------------------

void QXBaseSortViewController::openNews(TableView* tableView, int row) {
    m_selectTableView = tableView;
    m_reloadNum = row;
    if (m_drawer->isOpen()) {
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
    tableView->reloadRowsAtIndexPaths({{0, row}});

    auto* detail = new WebLoadViewController;
    detail->setModel(model);
    Analytics::event(
        QStringLiteral("NewsClick_Action"),
        {{QStringLiteral("新闻ID"), model.newsid()}, {QStringLiteral("标题"), model.title()}});
    if (NavigationController* nav = navigationController())
        nav->pushViewController(detail, true);
    else
        detail->deleteLater();
    QPointer<QXBaseSortViewController> self(this);
    detail->setDiscussBlock([self](int count) {
        if (self)
            self->m_discussNum = count;
    });
    m_discussNum = model.comment().toInt();
    QPointer<WebLoadViewController> weakDetail(detail);
    const QString comment = model.comment();
    detail->setNumberPlusBlock([weakDetail, comment](const QString& clicks) {
        if (weakDetail)
            weakDetail->numberPlus(comment, clicks);
    });
    countClick(tableView, row, detail);
}

void QXBaseSortViewController::countClick(TableView* tableView, int row,
                                          QPointer<WebLoadViewController> detail) {
    const int channel = tableChannel(tableView);
    const QList<NewsModel> records = channelList(channel);
    if (row < 0 || row >= records.size())
        return;
    const QString newsid = records.at(row).newsid();
    QPointer<MainCell> cell = qobject_cast<MainCell*>(tableView->cellForRowAtIndexPath({0, row}));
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
             if (row < records.size() && records[row].newsid() == newsid) {
                 records[row].setClickOnThe(clickOnThe);
                 records[row].setComment(comment);
             }
             if (detail && detail->numberPlusBlock())
                 detail->numberPlusBlock()(clickOnThe);
             if (cell && cell->newsid() == newsid)
                 cell->infoLabel()->setText(
                     QStringLiteral("评论数:%1  点击量:%2").arg(comment, clickOnThe));
         },
         {});
}

// Life cycle ----------------------------------------------------------------------------------

void QXBaseSortViewController::checkSignedOut() {
    UserDefaults& defaults = UserDefaults::standard();
    if (!isSignedIn())
        defaults.remove(Keys::HaveNewMessage);
}

void QXBaseSortViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    checkSignedOut();
    if (m_personalButton && isSignedIn())
        m_personalButton->checkMessage();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    if (!isNewsTable(m_selectTableView))
        return;
    const int channel = tableChannel(m_selectTableView);
    QList<NewsModel>& records = list(channel);
    if (m_reloadNum < 0 || m_reloadNum >= records.size())
        return;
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

void QXBaseSortViewController::getLeftView() {
    NotificationCenter::defaultCenter().addObserver(
        this, Notifications::NightMode, [this](const QVariantMap&) { changeNightMode(); });
    QWidget* panel = m_drawer->panel();
    ViewCommon::fillBackground(panel, tableBackground());
    new PanGestureRecognizer(panel, [this](PanGestureRecognizer* pan) { panLeftView(pan); });

    auto* menu = new TableView(panel);
    menu->setObjectName("leftTableView");
    menu->setGeometry(frame(30, 120, 140, screenH() - 160));
    Tags::setTag(menu, kMenuTableTag);
    menu->setBackground(tableBackground());
    menu->setSeparatorStyle(TableView::SeparatorStyle::None);
    menu->setDataSource(this);
    menu->setDelegate(this);
    m_leftTableView = menu;
    m_menu->setTable(menu);
    menu->show();
    menu->reloadData();

    // The dimming background under the panel; a tap on it closes the drawer.
    m_drawer->createDimming();
}

bool QXBaseSortViewController::isLeftPushed() const {
    return m_drawer->isOpen();
}

QWidget* QXBaseSortViewController::leftView() const {
    return m_drawer->panel();
}

QWidget* QXBaseSortViewController::leftViewPushedBG() const {
    return m_drawer->dimming();
}

void QXBaseSortViewController::enterLeftNavigation() {
    m_drawer->open();
}

void QXBaseSortViewController::closeLeftView() {
    m_drawer->close();
}

void QXBaseSortViewController::tapLeftView() {
    m_drawer->tap();
}

void QXBaseSortViewController::panLeftView(PanGestureRecognizer* pan) {
    m_drawer->pan(pan);
}

void QXBaseSortViewController::headerClick(QXSectionHeaderButton* header) {
    m_menu->headerClick(header);
}

void QXBaseSortViewController::changeNightMode() {
    const bool night = isNight();
    if (m_backScrollView) {
        for (TableView* table : m_backScrollView->contentView()->findChildren<TableView*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            table->setBackground(night ? QColor(Qt::black) : contentGrey());
            table->reloadData();
        }
    }
    if (QWidget* panel = m_drawer->panel())
        for (TableView* table : panel->findChildren<TableView*>())
            table->reloadData();
    ViewCommon::fillBackground(bgImage(), night ? nightGrey() : contentGrey());
    ViewCommon::fillBackground(m_drawer->panel(), tableBackground());
    ViewCommon::fillBackground(m_leftTableView, tableBackground());
}

void QXBaseSortViewController::menuRowTapped(TableView* tableView, const IndexPath& indexPath) {
    m_selectTableView = tableView;
    closeLeftView();
    auto* cell = qobject_cast<LeftCell*>(tableView->cellForRowAtIndexPath(indexPath));
    if (!cell)
        return;
    const QString name = cell->titleLabel()->text();
    for (int i = 0; i < m_tree->channels().size(); ++i) {
        if (m_tree->channels().at(i).bName != name)
            continue;
        qCDebug(lcDiag).noquote() << i;
        if (m_backScrollView)
            m_backScrollView->scrollRectToVisible(
                frame(screenW() * i, 0, screenW(), screenH() - 84), true);
        if (i >= 3)
            m_bar.reveal(i, false);
        m_bar.mark(i);
        m_lists.resetPage(m_lastNum);
        m_lastNum = i;
        getOtherDataWithmodel(m_tree->channels().at(i), i);
    }
}
