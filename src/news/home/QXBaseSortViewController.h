#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "news/home/ChannelBar.h"
#include "news/home/ChannelLists.h"
#include "news/home/ChannelTable.h"
#include "news/home/ChannelTreeLoader.h"
#include "news/home/SecondIndexItem.h"
#include "platform/views/Button.h"
#include "platform/views/PagingScrollView.h"
#include "platform/views/TableView.h"

#include <QAbstractAnimation>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class CarouselHeader;
class ChannelDrawer;
class DrawerMenu;
class PanGestureRecognizer;
class PersonalButton;
class QXSectionHeaderButton;
class WeatherWidget;
class WebLoadViewController;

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
    TableView* leftTableView() const { return m_leftTableView; }
    WeatherWidget* weather() const { return m_weather; }
    CarouselHeader* carousel() const { return m_carousel; }

    void configUI();
    void getFirstIndexData();
    void getSecondIndexDataWithArr(const QVariantList& firstIndex);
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
    const QList<SecondIndexItem>& secondeIndexArray() const;
    const QStringList& titilArray() const;
    QList<NewsModel> channelList(int channel) const;
    ScrollView* btnScrollView() const { return m_bar.view(); }
    PagingScrollView* backScrollView() const { return m_backScrollView; }
    TableView* tableForChannel(int channel) const;
    Button* channelButton(int channel) const;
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
    void post(const QString& action, const QVariantMap& params, quint64 hashValue, bool showHUD,
              std::function<void(const QVariant&)> success, std::function<void()> failure);
    // Ends the running indicator of the channel's table and returns it to idle; a load-more
    // that brought nothing gives its page back.
    void endLoading(int channel, bool loaded);
    void switchToChannel(int channel);
    void loadChannel(int channel);
    void removeCarouselHeader();
    int tableChannel(const TableView* tableView) const;
    bool isNewsTable(const TableView* tableView) const;
    void openNews(TableView* tableView, int row);
    void countClick(TableView* tableView, int row, QPointer<WebLoadViewController> detail);
    QList<NewsModel>& list(int channel);
    void checkSignedOut();
    // Closes the drawer over half a second.
    void closeLeftView();
    void menuRowTapped(TableView* tableView, const IndexPath& indexPath);
    // A channel-tree request failed: with no bar yet, the bar of the stored channels.
    void treeFailed();
    // Asks for the channel tree again; the stored bar stays until the tree is complete.
    void retryTree();
    std::unique_ptr<ChannelTreeLoader> makeTree(ChannelTreeLoader::Ready ready,
                                                ChannelTreeLoader::Failed failed);

    bool m_fromLogin = false;

    std::unique_ptr<ChannelTreeLoader> m_tree;
    // The tree asked again while the bar shows the stored channels.
    std::unique_ptr<ChannelTreeLoader> m_nextTree;
    bool m_barFromStored = false;

    ChannelLists m_lists;
    int m_lastNum = 0;
    PersonalButton* m_personalButton = nullptr;

    QPointer<PagingScrollView> m_backScrollView;
    ChannelBar m_bar;

    QPointer<TableView> m_selectTableView;
    qint64 m_reloadNum = 0;
    qint64 m_discussNum = 0;

    QString m_filePath;

    ChannelDrawer* m_drawer = nullptr;
    DrawerMenu* m_menu = nullptr;
    QPointer<TableView> m_leftTableView;
    WeatherWidget* m_weather = nullptr;
    CarouselHeader* m_carousel = nullptr;
};
