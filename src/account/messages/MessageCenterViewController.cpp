/*
 * Runs the message-centre screen: a strip of four tab buttons over a paging scroll view with one
 * page per tab, plus a reply bar that follows the keyboard. The screen owns and deletes the four
 * MessageTabPage objects, routes loads to them, and they send their requests back through send(),
 * which keeps each one as the screen's current network item. A button tap and the end of a swipe
 * both go through buttonClick. It selects the button, moves to the page, loads the tab if its
 * table doesn't exist yet and closes the comment reply field. Before anything is built, the screen
 * asks the server to update the user's message status by job number.
 */
#include "account/messages/MessageCenterViewController.h"

#include "account/messages/CommentMessagesTab.h"
#include "account/messages/FeedbackRepliesTab.h"
#include "account/messages/PrizeRecordsTab.h"
#include "account/messages/SystemMessagesTab.h"
#include "core/net/FormFields.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/TableView.h"
#include "platform/views/Tags.h"

using ViewCommon::screenH;
using ViewCommon::screenW;

namespace {
constexpr int kPagesTag = 888;
// Button i gets tag 100 + i.
constexpr int kFirstButtonTag = 100;
constexpr int kBarHeight = 56;
// The tab buttons stand 5 points down and are 30 high.
constexpr int kStripHeight = 35;

// The titles are read by MessageTabs::index, the same value that sets each button's x position.
const char* const kTabTitles[] = {"我的评论", "系统消息", "中奖记录", "意见回复"};

// The reply bar spans the screen's width, is 56 high and has its top at y.
QRect barFrame(double y) {
    return QRectF(0, y, screenW(), kBarHeight).toRect();
}
} // namespace

// The comments and feedback tabs are also kept by their own types, for the calls only they accept;
// m_tabs holds all four.
MessageCenterViewController::MessageCenterViewController(QWidget* parent)
    : QXBaseViewController(parent), m_comments(new CommentMessagesTab(this)),
      m_feedback(new FeedbackRepliesTab(this)), m_tabs{m_comments, new SystemMessagesTab(this),
                                                       new PrizeRecordsTab(this), m_feedback} {}

MessageCenterViewController::~MessageCenterViewController() {
    // Stops notifications and scroll callbacks from reaching a screen that is being destroyed.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    // The tables hold their tabs as data source and delegate; the tabs go first and let go.
    for (MessageTabPage*& tab : m_tabs)
        delete std::exchange(tab, nullptr);
}

MessageTabPage* MessageCenterViewController::part(MessageTab tab) const {
    // No bounds check: MessageTabs::index must give 0 to 3.
    return m_tabs[size_t(MessageTabs::index(tab))];
}

QVariantList MessageCenterViewController::list(MessageTab tab) const {
    return part(tab)->records();
}

bool MessageCenterViewController::isOpen(int row) const {
    return m_feedback->isOpen(row);
}

void MessageCenterViewController::openNews(int row) {
    m_comments->openNews(row);
}

void MessageCenterViewController::hfBtnPressed() {
    m_comments->hfBtnPressed();
}

void MessageCenterViewController::send(const QString& action, const QVariantMap& fields,
                                       QXNetworkItem::Options options,
                                       QXNetworkItem::SuccessBlock success,
                                       QXNetworkItem::FailureBlock failure) {
    // Any delegate already in options is overwritten with the screen.
    options.delegate = this;
    // Each send replaces m_netWorkItem, so the screen keeps only its latest request.
    m_netWorkItem = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(action), fields, options,
        [action, success](const QVariant& reply) {
            // Every successful reply is logged in masked form before the caller's block runs.
            qCDebug(lcDiag) << action << "returnData :" << Log::masked(reply);
            success(reply);
        },
        std::move(failure));
    m_netWorkItem->start();
}

void MessageCenterViewController::viewDidLoad() {
    // The status request goes out before the base viewDidLoad runs and before the views are built.
    postMessageStatus();
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("消息中心"));
    createBackButton();
    initView();
    // The reply bar rests on the keyboard, and hides under the bottom edge again after it.
    m_keyboard.follow(
        this, {.to = [](double K) { return barFrame(screenH() - K - kBarHeight); }, .raise = true},
        {.to = [](double) { return barFrame(screenH() + 5); }});
}

void MessageCenterViewController::postMessageStatus() {
    const QString failed = QStringLiteral("网络错误！");
    send(
        QStringLiteral("newsfeedback/modifyMsgStatusByJobNumber.do"),
        fieldsUntilAbsent({{"jobNumber", UserDefaults::standard().string(Keys::JobNumber)}}),
        {.showHUD = true},
        [failed](const QVariant& reply) {
            // Unreadable and refused replies both show the same network-error text.
            ReplyToast::show(reply, {.unreadable = failed,
                                     .refused = ReplyToast::Refusal::Text,
                                     .refusedText = failed});
        },
        [failed](const QXNetworkError&) { WaitVC::showWaitViewWithMessage(failed); });
}

void MessageCenterViewController::initView() {
    const double W = screenW();
    const double H = screenH();

    // The strip holds its buttons whole, and the pages begin below it: rows scrolled up stop at
    // the buttons' bottom edge instead of cutting through them.
    m_sortScroll = new ScrollView(bgImage());
    m_sortScroll->setObjectName(QStringLiteral("sortScroll"));
    // The strip sits 44 points down and is 35 high.
    m_sortScroll->setGeometry(QRectF(0, 44, W, kStripHeight).toRect());
    m_sortScroll->setBounces(false);
    // The content is 320 wide: four 70-wide buttons placed 80 apart from x 5 end at 5 + 240 + 70 =
    // 315.
    m_sortScroll->setContentSize(QSize(320, kStripHeight));
    for (MessageTab tab : MessageTabs::kAll) {
        const int i = MessageTabs::index(tab);
        // Button i stands at x 5 + 80·i; the fourth (i = 3) is at 245.
        Button* button = UIFactory::createButtonWithFrame(
            QRectF(5 + 80 * i, 5, 70, 30), QString::fromUtf8(kTabTitles[i]), QString(), this,
            [this, i] { buttonClick(i); });
        button->setObjectName(QStringLiteral("tab%1").arg(int(tab)));
        button->setFont(Fonts::system(15));
        Tags::setTag(button, kFirstButtonTag + i);
        button->setSelectedBackgroundImage(Bundle::image(QStringLiteral("圆角矩形-2")));
        button->setTitleColor(isNight() ? QColor(Qt::white) : QColor(Qt::black));
        button->setSelectedTitleColor(Qt::white);
        // The first tab starts selected, which matches page offset 0 and the comments load below.
        button->setSelected(i == 0);
        // Parenting the button to the strip's content view makes it scroll with the strip.
        button->setParent(m_sortScroll->contentView());
        button->show();
        m_tabButtons[size_t(i)] = button;
    }
    m_sortScroll->show();

    // Down to the screen's bottom edge (the content view starts below the status bar), so that
    // a table as high as the pages shows its last row.
    const double top = 44 + kStripHeight;
    // The pages' height is the screen height less the background's top offset and the 79 points
    // above: a 568-high screen with a top of 20 gives 568 − 20 − 79 = 469.
    const double P = H - ViewCommon::top(bgImage()) - top;
    m_scrollView = new ScrollView(bgImage());
    m_scrollView->setObjectName(QStringLiteral("pages"));
    m_scrollView->setGeometry(QRectF(0, top, W, P).toRect());
    m_scrollView->setBounces(false);
    // With paging on and content four screens wide, page i lies at x = i·W, which currentPage
    // divides back.
    m_scrollView->setPagingEnabled(true);
    Tags::setTag(m_scrollView, kPagesTag);
    m_scrollView->setDelegate(this);
    m_scrollView->setContentSize(QSizeF(MessageTabs::kAll.size() * W, P).toSize());
    m_scrollView->setContentOffset(QPoint(0, 0));
    m_scrollView->show();

    // Only the comments tab loads now; the others load on their first showing through buttonClick.
    loadDataWithMessageType(MessageTab::Comments);

    // The comments tab builds the reply bar, and the keyboard follower then moves it.
    m_hfViewBG = m_comments->buildReplyBar(this);
    m_keyboard.setView(m_hfViewBG);
}

int MessageCenterViewController::currentPage() const {
    // The division truncates, so an offset between two pages counts as the left one. With no pages
    // view, the page is 0.
    return m_scrollView ? int(m_scrollView->contentOffset().x() / screenW()) : 0;
}

void MessageCenterViewController::loadDataWithMessageType(MessageTab tab) {
    part(tab)->load();
}

void MessageCenterViewController::buttonClick(int index) {
    // Out-of-range indices, and calls made before the strip exists, do nothing.
    if (index < 0 || index >= int(MessageTabs::kAll.size()) || !m_sortScroll)
        return;
    for (size_t i = 0; i < m_tabButtons.size(); ++i)
        if (m_tabButtons[i])
            m_tabButtons[i]->setSelected(int(i) == index);
    if (m_scrollView)
        m_scrollView->setContentOffset(QPoint(int(screenW() * index), 0), false);
    const MessageTab tab = MessageTabs::kAll[size_t(index)];
    // A tab whose table already exists is not loaded again.
    if (!part(tab)->table())
        loadDataWithMessageType(tab);
    // Every tab change closes the comment reply field, even when it stays on the comments tab.
    m_comments->closeReplyField();
}

void MessageCenterViewController::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    // Only the pages view switches tabs; scrolling the strip does not.
    if (scrollView && scrollView == m_scrollView.data())
        buttonClick(currentPage());
}

void MessageCenterViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    // Opening the centre clears the stored new-message flag.
    UserDefaults::standard().remove(Keys::HaveNewMessage);
    if (TableView* comments = m_comments->table()) {
        // On each appearance the comments table is redrawn and recoloured for the current night
        // mode.
        comments->reloadData();
        comments->setBackground(isNight() ? nightGrey() : QColor(Qt::white));
    }
}

void MessageCenterViewController::viewWillDisappear(bool animated) {
    QXBaseViewController::viewWillDisappear(animated);
    // The comments table is also redrawn as the screen goes away.
    if (TableView* comments = m_comments->table())
        comments->reloadData();
}
