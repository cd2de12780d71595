#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "news/SecondIndexItem.h"
#include "platform/Button.h"
#include "platform/PagingScrollView.h"
#include "platform/TableView.h"

#include <QAbstractAnimation>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

class PanGestureRecognizer;
class PersonalButton;
class QXSectionHeaderButton;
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
    bool isLeftPushed() const { return m_isLeftPushed; }
    // The drawer panel and the dimming background beneath it.
    QWidget* leftView() const { return m_leftView; }
    QWidget* leftViewPushedBG() const { return m_leftViewPushedBG; }
    TableView* leftTableView() const { return m_leftTableView; }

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
    const QList<SecondIndexItem>& secondeIndexArray() const { return m_secondeIndexArray; }
    const QStringList& titilArray() const { return m_titilArray; }
    QList<NewsModel> channelList(int channel) const;
    ScrollView* btnScrollView() const { return m_btnScrollView; }
    PagingScrollView* backScrollView() const { return m_backScrollView; }
    TableView* tableForChannel(int channel) const;
    Button* channelButton(int channel) const;
    int currentChannel() const { return m_lastNum; }
    int pageNum(int channel) const { return m_pageNum.at(channel); }
    int totlaPage(int channel) const { return m_totlaPage.at(channel); }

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A fixed-size per-channel table: reads outside it give 0, writes outside it are dropped.
    class ChannelTable {
    public:
        int at(int i) const { return inRange(i) ? m_values[size_t(i)] : 0; }
        void set(int i, int value) {
            if (inRange(i))
                m_values[size_t(i)] = value;
        }
        static bool inRange(int i) { return i >= 0 && i < kMaxChannels; }

    private:
        std::array<int, kMaxChannels> m_values{};
    };

    enum Mode { Idle = 0, PullDown = 1, LoadMore = 2 };

    void post(const QString& action, const QVariantMap& params, quint64 hashValue, bool showHUD,
              std::function<void(const QVariant&)> success, std::function<void()> failure);
    void firstIndexReply(const QVariant& reply);
    void secondIndexReply(const QVariant& reply, const QVariantList& firstIndex);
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
    void animateDrawer(int ms, std::optional<QRect> panel, std::optional<QRect> dimming,
                       std::optional<double> alpha, std::function<void()> done);
    void setDimming(double alpha);
    int firstLevelCount() const;
    QString sectionTitle(int section) const;
    QString sectionIcon(int section) const;
    int menuRows(int section) const;
    QWidget* menuHeader(int section);
    TableViewCell* menuCell(TableView* tableView, const IndexPath& indexPath);
    void menuRowTapped(TableView* tableView, const IndexPath& indexPath);

    bool m_fromLogin = false;
    bool m_isLeftPushed = false;
    bool m_isNight = false;

    QVariantList m_firstIndexArray;
    QList<SecondIndexItem> m_secondeIndexArray;
    QList<QList<SecondIndexItem>> m_totalArray;
    QList<SecondIndexItem> m_firstAndSecondArray;
    QStringList m_titilArray;
    QVariantList m_myUserArray;
    int m_runLoop = 0;

    // Channel lists by "%d" of the channel index.
    QHash<QString, QList<NewsModel>> m_totalDictionary;
    ChannelTable m_pageNum;
    ChannelTable m_totlaPage;
    ChannelTable m_footerOrHeader;
    int m_lastNum = 0;
    PersonalButton* m_personalButton = nullptr;

    QPointer<ScrollView> m_btnScrollView;
    QPointer<PagingScrollView> m_backScrollView;
    QPointer<Button> m_lastSecondIndexBtn;
    QPointer<Button> m_secondIndexBtn;
    int m_barGap = 0;

    QPointer<TableView> m_selectTableView;
    qint64 m_reloadNum = 0;
    qint64 m_discussNum = 0;

    QString m_filePath;

    QPointer<QWidget> m_leftView;
    QPointer<QWidget> m_leftViewPushedBG;
    QPointer<TableView> m_leftTableView;
    QPointer<QAbstractAnimation> m_drawerAnimation;
    double m_dimming = 0.5;
    QPoint m_dimmingPress;
    // Per menu section: shows its rows; its header is marked.
    ChannelTable m_open;
    ChannelTable m_sectionSelect;
    // The tag of the header clicked last; 0 for none.
    int m_lastBmTag = 0;
};
