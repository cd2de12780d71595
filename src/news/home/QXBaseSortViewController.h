#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "news/home/ChannelBar.h"
#include "news/home/ChannelLists.h"
#include "news/home/ChannelTreeLoader.h"
#include "platform/views/TableView.h"

#include <QList>
#include <QStringList>
#include <memory>

class Button;
class CarouselHeader;
class ChannelDrawer;
class ChannelFeed;
class ChannelPages;
class DrawerMenu;
class NewsOpener;
class NightPainter;
class PagingScrollView;
class PanGestureRecognizer;
class PersonalButton;
class QXSectionHeaderButton;
class WeatherWidget;

// The home screen and the root of the navigation stack: the top bar, the channel bar, one paged
// news table per channel, and the drawer.
class QXBaseSortViewController : public QXBaseViewController,
                                 public TableViewDataSource,
                                 public TableViewDelegate {
    Q_OBJECT
public:
    // The per-channel tables have this many entries; channels past it are not shown.
    static constexpr int kMaxChannels = 100;
    static constexpr int kButtonTag = 100;
    static constexpr int kTableTag = 10000;
    static constexpr int kMenuTableTag = 10;

    explicit QXBaseSortViewController(QWidget* parent = nullptr);
    ~QXBaseSortViewController() override;

    // Set by the sign-in screen on the home screen it presents.
    bool fromLogin() const { return m_fromLogin; }
    void setFromLogin(bool fromLogin) { m_fromLogin = fromLogin; }
    bool isLeftPushed() const;
    // The drawer panel and the dimming background beneath it.
    QWidget* leftView() const;
    QWidget* leftViewPushedBG() const;
    TableView* leftTableView() const;
    WeatherWidget* weather() const { return m_weather; }
    CarouselHeader* carousel() const;

    void configUI();
    void getFirstIndexData() { m_tree->getFirstIndexData(); }
    void getSecondIndexDataWithArr(const QVariantList& firstIndex) {
        m_tree->getSecondIndexDataWithArr(firstIndex);
    }
    void createBtnWithArray(const QList<SecondIndexItem>& channels);
    void selectWhichhClcik(Button* sender);

    void getLeftView();
    void enterLeftNavigation();
    void tapLeftView();
    void panLeftView(PanGestureRecognizer* pan);
    void headerClick(QXSectionHeaderButton* header);
    void changeNightMode();

    void loadAllUIWithAdver();
    void setupPostRefresh();
    void postheaderRereshing();
    void postfooterRereshing();
    void getTodayPushData();
    void getOtherDataWithmodel(const SecondIndexItem& item, int num);
    // What a list reply (parsed) does to a channel's list and table.
    void listReply(const QVariant& reply, int channel);

    // What the screen holds, for the screens and tools that look at it.
    const QList<SecondIndexItem>& secondeIndexArray() const { return m_tree->channels(); }
    const QStringList& titilArray() const { return m_tree->titles(); }
    QList<NewsModel> channelList(int channel) const { return m_lists.channelList(channel); }
    ScrollView* btnScrollView() const { return m_bar.view(); }
    PagingScrollView* backScrollView() const;
    TableView* tableForChannel(int channel) const;
    Button* channelButton(int channel) const { return m_bar.button(channel); }
    int currentChannel() const { return m_lastNum; }
    int pageNum(int channel) const { return m_lists.pageNum(channel); }
    int totlaPage(int channel) const { return m_lists.totlaPage(channel); }

    // Table callbacks of the news tables.
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // Sends an action with the screen as its delegate.
    ChannelTreeLoader::Post poster();
    // The unread-reply flag: dropped when signed out, asked of the server when signed in.
    void checkMessages();
    // Closes the drawer over half a second.
    void closeLeftView();
    void menuRowTapped(TableView* tableView, const IndexPath& indexPath);
    // A channel-tree request failed: with no bar yet, the bar of the stored channels.
    void treeFailed();
    // Asks for the channel tree again; the stored bar stays until the tree is complete.
    void retryTree();

    bool m_fromLogin = false;

    std::unique_ptr<ChannelTreeLoader> m_tree;
    // The bar shows the stored channels; a pull-down of the first page asks for the tree again.
    bool m_barFromStored = false;

    ChannelLists m_lists;
    int m_lastNum = 0;
    PersonalButton* m_personalButton = nullptr;
    ChannelBar m_bar;

    ChannelDrawer* m_drawer = nullptr;
    DrawerMenu* m_menu = nullptr;
    WeatherWidget* m_weather = nullptr;
    std::unique_ptr<ChannelPages> m_pages;
    std::unique_ptr<ChannelFeed> m_feed;
    NewsOpener* m_opener = nullptr;
    std::unique_ptr<NightPainter> m_night;
};
