#include "news/home/QXBaseSortViewController.h"

#include "core/NotificationNames.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ViewCommon.h"
#include "news/home/ChannelDrawer.h"
#include "news/home/ChannelFeed.h"
#include "news/home/ChannelPages.h"
#include "news/home/DrawerMenu.h"
#include "news/home/LeftCell.h"
#include "news/home/NewsOpener.h"
#include "news/home/NightPainter.h"
#include "news/home/PersonalButton.h"
#include "news/home/weather/WeatherWidget.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Log.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/PagingScrollView.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/Tags.h"

#include <QLabel>
#include <algorithm>

namespace {
const QString kRecommended = QStringLiteral("推荐");

SecondIndexItem recommendedChannel() {
    SecondIndexItem recommended;
    recommended.bid = QStringLiteral("");
    recommended.bName = kRecommended;
    return recommended;
}

// The view and its tables stop calling the screen.
void forgetScreen(QWidget* view) {
    if (!view)
        return;
    if (auto* scroll = qobject_cast<ScrollView*>(view))
        scroll->setDelegate(nullptr);
    for (TableView* table : view->findChildren<TableView*>()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}
} // namespace

QXBaseSortViewController::QXBaseSortViewController(QWidget* parent)
    : QXBaseViewController(parent),
      m_tree(std::make_unique<ChannelTreeLoader>(
          kMaxChannels, poster(),
          [this](const QList<SecondIndexItem>& channels) { createBtnWithArray(channels); },
          [this] { treeFailed(); })),
      m_drawer(new ChannelDrawer(this)),
      m_menu(new DrawerMenu(this, *m_tree, [this] { closeLeftView(); })),
      m_weather(new WeatherWidget(this, [this] { return m_drawer->panel(); })),
      m_pages(std::make_unique<ChannelPages>(this, m_lists)),
      m_feed(std::make_unique<ChannelFeed>(this, poster(), *m_tree, m_lists, *m_pages)),
      m_opener(new NewsOpener(this, m_lists, *m_pages, *m_drawer)),
      m_night(std::make_unique<NightPainter>(this, *m_pages, *m_drawer, *m_menu)) {}

QXBaseSortViewController::~QXBaseSortViewController() {
    // The tables hold the screen as their data source and delegate; they go before it.
    forgetScreen(this);
    forgetScreen(m_bar.view());
    forgetScreen(m_pages->view());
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
    m_tree->reset(recommendedChannel());

    getFirstIndexData();

    m_tree->titles() = {kRecommended};

    if (!getNetStatus()) {
        m_tree->restoreStored(kRecommended);
        createBtnWithArray(m_tree->channels());
    }
}

ChannelTreeLoader::Post QXBaseSortViewController::poster() {
    return [this](const QString& action, const QVariantMap& params, QXNetworkItem::Options options,
                  std::function<void(const QVariant&)> success, std::function<void()> failure) {
        options.delegate = this;
        auto item = std::make_shared<QXNetworkItem>(
            ServerAddress::actionUrl(action), params, options,
            [success = std::move(success)](const QVariant& reply) { success(reply); },
            [failure = std::move(failure)](const QXNetworkError&) {
                if (failure)
                    failure();
            });
        QXNetworkItem::setLastRequest(item);
        item->start();
    };
}

// The channel tree -------------------------------------------------------------------------

void QXBaseSortViewController::treeFailed() {
    // A bar already shown (the offline start's) stays as it is.
    if (m_bar.view())
        return;
    m_tree->restoreStored(kRecommended);
    m_barFromStored = true;
    createBtnWithArray(m_tree->channels());
}

void QXBaseSortViewController::retryTree() {
    m_tree->retry(recommendedChannel(), [this] {
        m_barFromStored = false;
        createBtnWithArray(m_tree->channels());
    });
}

// The channel bar ---------------------------------------------------------------------------

void QXBaseSortViewController::createBtnWithArray(const QList<SecondIndexItem>& channels) {
    // A tree that replaces the stored channels' bar replaces its bar and pages too.
    const bool rebuild = m_bar.view() != nullptr;
    if (rebuild) {
        for (ScrollView* old : {m_bar.view(), static_cast<ScrollView*>(m_pages->view())}) {
            if (!old)
                continue;
            forgetScreen(old);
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
    } else if (TableView* menu = leftTableView()) {
        m_menu->reset(isNight());
        menu->reloadData();
    }
    // The drawer stays above the new pages.
    for (QWidget* drawer : {m_drawer->dimming(), m_drawer->panel()})
        if (drawer)
            drawer->raise();
}

void QXBaseSortViewController::selectWhichhClcik(Button* sender) {
    if (!sender)
        return;
    const int i = Tags::tag(sender) - kButtonTag;
    if (m_drawer->isOpen()) {
        closeLeftView();
        return;
    }
    // A tap more on the channel whose list is on its way asks nothing more.
    if (i == m_lastNum && m_feed->loading(i))
        return;
    m_bar.select(sender);
    m_lists.resetPage(m_lastNum);
    m_lastNum = i;
    if (i != 0)
        m_pages->removeCarouselHeader();
    m_feed->load(i);
    m_pages->scrollTo(i);
}

void QXBaseSortViewController::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    if (!m_pages->view() || scrollView != m_pages->view())
        return;
    const int i = m_pages->current();
    m_bar.mark(i);
    m_pages->removeCarouselHeader();
    if (i >= 2)
        m_bar.reveal(i, true);
    m_lists.resetPage(m_lastNum);
    m_lastNum = i;
    m_feed->load(i);
}

// Pages and lists ---------------------------------------------------------------------------

void QXBaseSortViewController::loadAllUIWithAdver() {
    const int n = int(std::min<qsizetype>(m_tree->channels().size(), kMaxChannels));
    const double top = m_bar.view() ? m_bar.view()->geometry().bottom() + 1 : 94;
    m_pages->create(this, n, top, isIOS7OrLater(), this, this, [this] { getTodayPushData(); });
    setupPostRefresh();
}

void QXBaseSortViewController::setupPostRefresh() {
    m_pages->addRefresh([this] { postheaderRereshing(); }, [this] { postfooterRereshing(); });
}

CarouselHeader* QXBaseSortViewController::carousel() const {
    return m_pages->carousel();
}

PagingScrollView* QXBaseSortViewController::backScrollView() const {
    return m_pages->view();
}

TableView* QXBaseSortViewController::tableForChannel(int channel) const {
    return m_pages->table(channel);
}

void QXBaseSortViewController::postheaderRereshing() {
    if (m_personalButton)
        m_personalButton->checkMessage();
    if (!m_pages->view())
        return;
    const int i = m_pages->current();
    m_lists.startPullDown(i);
    m_feed->load(i);
    if (i == 0 && m_barFromStored)
        retryTree();
}

void QXBaseSortViewController::postfooterRereshing() {
    if (m_pages->view())
        m_feed->loadMore(m_pages->current());
}

void QXBaseSortViewController::getTodayPushData() {
    m_feed->getTodayPushData();
}

void QXBaseSortViewController::getOtherDataWithmodel(const SecondIndexItem& item, int num) {
    m_feed->getOtherDataWithmodel(item, num);
}

void QXBaseSortViewController::listReply(const QVariant& reply, int channel) {
    m_feed->listReply(reply, channel);
}

// Table callbacks ---------------------------------------------------------------------------

int QXBaseSortViewController::numberOfSections(TableView* tableView) {
    return tableView == leftTableView() ? m_menu->sections() : 1;
}

int QXBaseSortViewController::numberOfRowsInSection(TableView* tableView, int section) {
    return tableView == leftTableView() ? m_menu->rows(section) : m_pages->rows(tableView);
}

qreal QXBaseSortViewController::heightForRowAtIndexPath(TableView* tableView,
                                                        const IndexPath& indexPath) {
    return tableView == leftTableView() ? 30 : m_pages->rowHeight(tableView, indexPath.row);
}

qreal QXBaseSortViewController::heightForHeaderInSection(TableView* tableView, int section) {
    Q_UNUSED(section)
    return tableView == leftTableView() ? 30 : 0;
}

QWidget* QXBaseSortViewController::viewForHeaderInSection(TableView* tableView, int section) {
    return tableView == leftTableView() ? m_menu->header(section) : nullptr;
}

TableViewCell* QXBaseSortViewController::cellForRowAtIndexPath(TableView* tableView,
                                                               const IndexPath& indexPath) {
    if (tableView == leftTableView())
        return m_menu->cell(tableView, indexPath);
    return m_pages->cell(tableView, indexPath);
}

void QXBaseSortViewController::didSelectRowAtIndexPath(TableView* tableView,
                                                       const IndexPath& indexPath) {
    if (tableView == leftTableView())
        menuRowTapped(tableView, indexPath);
    else if (m_pages->isNewsTable(tableView))
        m_opener->openNews(tableView, indexPath.row);
}

// Life cycle ----------------------------------------------------------------------------------

void QXBaseSortViewController::checkMessages() {
    // Signed out, no reply is unread.
    if (!isSignedIn())
        UserDefaults::standard().remove(Keys::HaveNewMessage);
    else if (m_personalButton)
        m_personalButton->checkMessage();
}

void QXBaseSortViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    checkMessages();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    m_opener->updateOpenedRow();
}

void QXBaseSortViewController::viewWillDisappear(bool animated) {
    QXBaseViewController::viewWillDisappear(animated);
    checkMessages();
}

// The drawer ----------------------------------------------------------------------------------

void QXBaseSortViewController::getLeftView() {
    NotificationCenter::defaultCenter().addObserver(
        this, Notifications::NightMode, [this](const QVariantMap&) { changeNightMode(); });
    QWidget* panel = m_drawer->panel();
    ViewCommon::fillBackground(panel, NightPainter::tableBackground());
    new PanGestureRecognizer(panel, [this](PanGestureRecognizer* pan) { panLeftView(pan); });
    m_menu->createTable(panel, this, this);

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

TableView* QXBaseSortViewController::leftTableView() const {
    return m_menu->table();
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
    m_night->changeNightMode();
}

void QXBaseSortViewController::menuRowTapped(TableView* tableView, const IndexPath& indexPath) {
    m_opener->forget();
    closeLeftView();
    auto* cell = qobject_cast<LeftCell*>(tableView->cellForRowAtIndexPath(indexPath));
    if (!cell)
        return;
    const QString name = cell->titleLabel()->text();
    for (int i = 0; i < m_tree->channels().size(); ++i) {
        if (m_tree->channels().at(i).bName != name)
            continue;
        qCDebug(lcDiag).noquote() << i;
        m_pages->scrollTo(i);
        if (i >= 3)
            m_bar.reveal(i, false);
        m_bar.mark(i);
        m_lists.resetPage(m_lastNum);
        m_lastNum = i;
        getOtherDataWithmodel(m_tree->channels().at(i), i);
    }
}
