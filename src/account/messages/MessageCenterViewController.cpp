#include "account/messages/MessageCenterViewController.h"

#include "account/messages/MessageCell.h"
#include "account/messages/SystemMessageViewController.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/FormFields.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/CommentContent.h"
#include "core/store/DataMessageManager.h"
#include "core/store/NewsModel.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Tags.h"

#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kTabs = 4;
constexpr int kPagesTag = 888;
constexpr int kFirstButtonTag = 100;
constexpr int kFirstTableTag = 1000;
constexpr int kBarHeight = 56;

const char* const kTabTitles[kTabs] = {"我的评论", "系统消息", "中奖记录", "意见回复"};

double screenW() {
    return Device::screenSize().width();
}
double screenH() {
    return Device::screenSize().height();
}

QRect barFrame(double y) {
    return QRectF(0, y, screenW(), kBarHeight).toRect();
}

QString setting(const QString& key) {
    return UserDefaults::standard().string(key);
}

void toast(const QString& message) {
    if (!message.isEmpty())
        WaitVC::showWaitViewWithMessage(message);
}
} // namespace

MessageCenterViewController::MessageCenterViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

MessageCenterViewController::~MessageCenterViewController() {
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_scrollView) {
        m_scrollView->setDelegate(nullptr);
        for (TableView* table : m_scrollView->findChildren<TableView*>()) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }
}

QVariantList MessageCenterViewController::list(int type) const {
    return m_dataDictionary.value(QString::number(type));
}

bool MessageCenterViewController::isOpen(int row) const {
    return row >= 0 && row < kOpenFlags && m_isOpen[size_t(row)];
}

void MessageCenterViewController::send(const QString& action, const QVariantMap& fields,
                                       bool showHUD, quint64 hash, bool writeCache,
                                       QXNetworkItem::SuccessBlock success,
                                       QXNetworkItem::FailureBlock failure) {
    m_netWorkItem = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(action), fields,
        QXNetworkItem::Options{
            .delegate = this, .hashValue = hash, .showHUD = showHUD, .writeCache = writeCache},
        [action, success](const QVariant& reply) {
            qCDebug(lcDiag) << action << "returnData :" << reply;
            success(reply);
        },
        std::move(failure));
    m_netWorkItem->start();
}

void MessageCenterViewController::viewDidLoad() {
    postMessageStatus();
    m_isKeyBoardShow = false;
    QXBaseViewController::viewDidLoad();
    m_dataDictionary.clear();
    createTitle(QStringLiteral("消息中心"));
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功-2_03"),
                              [this] { leftNavItemClick(); });
    initView();
    // The reply bar rests on the keyboard, and hides under the bottom edge again after it.
    m_keyboard.follow(
        this, {.to = [](double K) { return barFrame(screenH() - K - kBarHeight); }, .raise = true},
        {.to = [](double) { return barFrame(screenH() + 5); }});
}

void MessageCenterViewController::postMessageStatus() {
    const auto failed = [] { WaitVC::showWaitViewWithMessage(QStringLiteral("网络错误！")); };
    send(
        QStringLiteral("newsfeedback/modifyMsgStatusByJobNumber.do"),
        fieldsUntilAbsent({{"jobNumber", setting(Keys::JobNumber)}}), true, 0, false,
        [failed](const QVariant& reply) {
            if (!Reply::isSuccess(reply))
                failed();
        },
        [failed](const QXNetworkError&) { failed(); });
}

void MessageCenterViewController::initView() {
    const double W = screenW();
    const double H = screenH();

    m_sortScroll = new ScrollView(bgImage());
    m_sortScroll->setObjectName(QStringLiteral("sortScroll"));
    m_sortScroll->setGeometry(QRectF(0, 44, W, 30).toRect());
    m_sortScroll->setBounces(false);
    m_sortScroll->setContentSize(QSize(320, 30));
    for (int i = 0; i < kTabs; ++i) {
        Button* button = UIFactory::createButtonWithFrame(
            QRectF(5 + 80 * i, 5, 70, 30), QString::fromUtf8(kTabTitles[i]), QString(), this,
            [this, i] { buttonClick(i); });
        button->setObjectName(QStringLiteral("tab%1").arg(i + 1));
        button->setFont(Fonts::system(15));
        Tags::setTag(button, kFirstButtonTag + i);
        button->setSelectedBackgroundImage(Bundle::image(QStringLiteral("圆角矩形-2")));
        button->setTitleColor(isNight() ? QColor(Qt::white) : QColor(Qt::black));
        button->setSelectedTitleColor(Qt::white);
        button->setSelected(i == 0);
        button->setParent(m_sortScroll->contentView());
        button->show();
    }
    m_sortScroll->show();

    const double P = isIOS7OrLater() ? H - 74 : H - 94;
    m_scrollView = new ScrollView(bgImage());
    m_scrollView->setObjectName(QStringLiteral("pages"));
    m_scrollView->setGeometry(QRectF(0, 74, W, P).toRect());
    m_scrollView->setBounces(false);
    m_scrollView->setPagingEnabled(true);
    Tags::setTag(m_scrollView, kPagesTag);
    m_scrollView->setDelegate(this);
    m_scrollView->setContentSize(QSizeF(kTabs * W, P).toSize());
    m_scrollView->setContentOffset(QPoint(0, 0));
    m_scrollView->show();

    loadDataWithMessageType(1);

    // The reply bar waits under the bottom edge until the keyboard rises.
    m_hfViewBG = new QWidget(this);
    m_hfViewBG->setObjectName(QStringLiteral("hfViewBG"));
    m_hfViewBG->setGeometry(QRectF(0, H, W, kBarHeight).toRect());
    setBackground(m_hfViewBG, Qt::white);
    const double F = (W - 16) * 5 / 6;
    m_hfTextField = new QLineEdit(m_hfViewBG);
    m_hfTextField->setObjectName(QStringLiteral("hfTextField"));
    m_hfTextField->setGeometry(QRectF(8, 8, F, 40).toRect());
    m_hfTextField->setFrame(false);
    m_hfTextField->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
    auto* line = new QWidget(m_hfViewBG);
    line->setGeometry(QRectF(8, 48, F, 1).toRect());
    setBackground(line, Qt::darkGray);
    Button* reply =
        UIFactory::createButtonWithFrame(QRectF(F + 9, 8, (W - 16) / 6, 40), QStringLiteral("回复"),
                                         QStringLiteral("btnBG"), this, [this] { hfBtnPressed(); });
    reply->setObjectName(QStringLiteral("hfButton"));
    // Tapping it must not take the focus from the field, or the bar would drop mid-tap.
    reply->setFocusPolicy(Qt::NoFocus);
    reply->setTitleColor(Qt::white);
    reply->setParent(m_hfViewBG);
    m_keyboard.setView(m_hfViewBG);
    m_hfViewBG->show();
    m_hfViewBG->raise();
}

TableView* MessageCenterViewController::tableWithTag(int tag) const {
    if (!m_scrollView)
        return nullptr;
    return qobject_cast<TableView*>(Tags::viewWithTag(m_scrollView->contentView(), tag));
}

int MessageCenterViewController::currentPage() const {
    return m_scrollView ? int(m_scrollView->contentOffset().x() / screenW()) : 0;
}

void MessageCenterViewController::loadDataWithMessageType(int type) {
    const double H = screenH();
    const QPointer<MessageCenterViewController> self(this);
    if (type == 1 || type == 3) {
        send(
            QStringLiteral("messagecenter/messagecenterList_app.do"),
            fieldsUntilAbsent(
                {{"jurisdiction", setting(Keys::MemberLevel)},
                 {"messageType", type == 1 ? QStringLiteral("3") : QStringLiteral("2")},
                 {"args1", setting(Keys::JobNumber)}}),
            true, 1, true,
            [self, type, H](const QVariant& reply) {
                if (!self)
                    return;
                if (!Reply::status(reply)) {
                    WaitVC::showWaitViewWithMessage(QStringLiteral("加载失败"));
                    return;
                }
                if (!Reply::isSuccess(reply) || self->tableWithTag(999 + type))
                    return;
                self->m_dataDictionary.insert(QString::number(type),
                                              Reply::array(reply, QStringLiteral("data")));
                toast(Reply::message(reply));
                self->createTableViewWithMessageType(type, H - 104);
            },
            [](const QXNetworkError& error) { toast(error.localizedDescription); });
        return;
    }
    if (type == 2) {
        const auto records = DataMessageManager::sharedInstance().readThePlist();
        if (!records) {
            WaitVC::showWaitViewWithMessage(QStringLiteral("没有最新消息!"));
            return;
        }
        m_dataDictionary.insert(QStringLiteral("2"), *records);
        createTableViewWithMessageType(2, H - 104);
        if (TableView* table = tableWithTag(1001))
            table->reloadData();
        return;
    }
    if (type == 4) {
        send(
            QStringLiteral("feedback/feedbackList_app.do"),
            fieldsUntilAbsent({{"jobNumber", setting(Keys::JobNumber)}}), true, 0, true,
            [self](const QVariant& reply) {
                if (!self || !Reply::status(reply) || self->tableWithTag(1003))
                    return;
                if (!Reply::isSuccess(reply)) {
                    toast(Reply::message(reply));
                    return;
                }
                self->m_dataDictionary.insert(QStringLiteral("4"),
                                              Reply::array(reply, QStringLiteral("data")));
                self->createTableViewWithMessageType(4, self->m_scrollView->height());
            },
            [](const QXNetworkError&) {});
    }
}

void MessageCenterViewController::createTableViewWithMessageType(int type, double height) {
    if (!m_scrollView || tableWithTag(999 + type))
        return;
    const double W = screenW();
    auto* table = new TableView(m_scrollView->contentView());
    table->setObjectName(QStringLiteral("table%1").arg(type));
    table->setGeometry(QRectF((type - 1) * W, 0, W, height).toRect());
    table->setBackground(Qt::transparent);
    table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    table->setSeparatorInset(0);
    table->setBounces(false);
    Tags::setTag(table, 999 + type);
    table->setTableFooterView(new QWidget);
    table->setDataSource(this);
    table->setDelegate(this);
    table->reloadData();
    table->show();
    if (type == 1)
        m_tableMyMessage = table;
}

void MessageCenterViewController::buttonClick(int index) {
    if (index < 0 || index >= kTabs || !m_sortScroll)
        return;
    for (Button* button : m_sortScroll->contentView()->findChildren<Button*>())
        button->setSelected(Tags::tag(button) == kFirstButtonTag + index);
    if (m_scrollView)
        m_scrollView->setContentOffset(QPoint(int(screenW() * index), 0), false);
    if (!tableWithTag(kFirstTableTag + index))
        loadDataWithMessageType(index + 1);
    closeReplyField();
}

void MessageCenterViewController::closeReplyField() {
    if (m_hfTextField)
        m_hfTextField->clearFocus();
    m_isKeyBoardShow = false;
}

void MessageCenterViewController::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    if (scrollView && scrollView == m_scrollView.data())
        buttonClick(currentPage());
}

int MessageCenterViewController::numberOfRowsInSection(TableView* tableView, int) {
    const int tag = Tags::tag(tableView);
    const QVariantList records = list(tag - 999);
    if (tag == kFirstTableTag && !records.isEmpty() &&
        Reply::text(records.first(), QStringLiteral("jobNumber")).isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("暂无评论消息"));
        return 0;
    }
    return int(records.size());
}

qreal MessageCenterViewController::heightForRowAtIndexPath(TableView* tableView,
                                                           const IndexPath& indexPath) {
    const int tag = Tags::tag(tableView);
    const QVariantMap record = list(tag - 999).value(indexPath.row).toMap();
    switch (tag) {
    case 1000:
        return MessageCell::commentHeight(record, screenW(), screenH());
    case 1001:
    case 1002:
        return MessageCell::recordHeight(record, screenW());
    case 1003:
        return MessageFeedbackCell::rowHeight(record, isOpen(indexPath.row), screenW());
    default:
        return 100;
    }
}

TableViewCell* MessageCenterViewController::cellForRowAtIndexPath(TableView* tableView,
                                                                  const IndexPath& indexPath) {
    const int tag = Tags::tag(tableView);
    const int row = indexPath.row;
    const QVariantMap record = list(tag - 999).value(row).toMap();
    if (tag == 1003) {
        auto* cell = new MessageFeedbackCell(QStringLiteral("MessageFeedbackCell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->initWithData(record, isOpen(row));
        cell->pullButton()->setSelected(isOpen(row));
        cell->setDelegate(this);
        return cell;
    }
    auto* cell = new MessageCell;
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->initWithData(record, tag == kFirstTableTag, tag - 999);
    if (tag == kFirstTableTag)
        cell->setNewsTitleBlock([this, row] { openNews(row); });
    return cell;
}

void MessageCenterViewController::didSelectRowAtIndexPath(TableView* tableView,
                                                          const IndexPath& indexPath) {
    const int tag = Tags::tag(tableView);
    const QVariantMap record = list(tag - 999).value(indexPath.row).toMap();
    if (tag == 1001) {
        auto* page = new SystemMessageViewController;
        auto* cell = qobject_cast<MessageCell*>(tableView->cellForRowAtIndexPath(indexPath));
        page->setTime(cell && cell->dateLabel() ? cell->dateLabel()->text() : QString());
        const auto parts =
            SystemMessageViewController::split(Reply::text(record, QStringLiteral("msg")));
        page->setTitle(parts.title);
        page->setInfo(parts.info);
        if (NavigationController* nav = navigationController())
            nav->pushViewController(page, true);
        else
            delete page;
        return;
    }
    if (tag != kFirstTableTag || !m_hfTextField)
        return;
    m_dataOfRow = record;
    m_hfTextField->setPlaceholderText(
        QStringLiteral("@%1:").arg(Reply::text(record, QStringLiteral("userName"))));
    if (m_isKeyBoardShow) {
        closeReplyField();
    } else {
        m_isKeyBoardShow = true;
        m_hfTextField->setFocus();
    }
}

void MessageCenterViewController::hfBtnPressed() {
    if (!m_hfTextField)
        return;
    const QString typed = m_hfTextField->text();
    if (typed.isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("评论不能为空，请您输入内容"));
        return;
    }
    const QString content =
        CommentContent::messageReply(typed, Reply::text(m_dataOfRow, QStringLiteral("userName")),
                                     Reply::text(m_dataOfRow, QStringLiteral("content")));
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"jobNumber", setting(Keys::JobNumber)},
                           {"userName", setting(Keys::Nickname)},
                           {"content", content},
                           {"newsId", Reply::text(m_dataOfRow, QStringLiteral("newsId"))},
                           {"bhfJobNumber", Reply::text(m_dataOfRow, QStringLiteral("jobNumber"))},
                           {"args5", QStringLiteral("2")}}),
        QStringLiteral("newsfeedback/getNewsMessageSave_app.do"),
        [](const QVariant& reply) {
            const QString msg = Reply::message(reply);
            toast(msg.isEmpty() && !Reply::status(reply) ? QStringLiteral("请求失败!") : msg);
        },
        [](const QXNetworkError& error) { toast(error.localizedDescription); }, this);
    closeReplyField();
}

void MessageCenterViewController::openNews(int row) {
    const QVariantMap record = list(1).value(row).toMap();
    if (record.isEmpty())
        return;
    const QString id = Reply::text(record, QStringLiteral("id"));
    const QString newsId = Reply::text(record, QStringLiteral("newsId"));
    const QPointer<MessageCenterViewController> self(this);
    const auto markFailed = [] { WaitVC::showWaitViewWithMessage(QStringLiteral("状态置位失败")); };
    send(
        QStringLiteral("newsfeedback/modify.do.do"),
        fieldsUntilAbsent({{"id", id}, {"args5", QStringLiteral("1")}}), false, 1, false,
        [self, row, id, newsId, markFailed](const QVariant& reply) {
            // Only a mark the server took shows as read.
            if (!self || !Reply::isSuccess(reply)) {
                markFailed();
                return;
            }
            QVariantList& records = self->m_dataDictionary[QStringLiteral("1")];
            if (row < records.size() && Reply::text(records.at(row), QStringLiteral("id")) == id) {
                QVariantMap marked = records.at(row).toMap();
                marked.insert(QStringLiteral("args5"), QStringLiteral("1"));
                records[row] = marked;
            }
            self->send(
                QStringLiteral("favore/getFavoreMessage_app.do"),
                fieldsUntilAbsent({{"id", newsId}}), false, 1, true,
                [self](const QVariant& reply) {
                    const QVariantMap data = Reply::object(reply, QStringLiteral("data"));
                    // A refused or empty reply opens no empty page.
                    if (!self || !Reply::isSuccess(reply) || data.isEmpty()) {
                        qCDebug(lcDiag) << "调用失败！";
                        return;
                    }
                    NewsModel model;
                    model.setValuesForKeysWithDictionary(data);
                    NavigationController* nav = self->navigationController();
                    ViewController* detail = Screens::detail(model);
                    if (!nav || !detail) {
                        delete detail;
                        return;
                    }
                    nav->pushViewController(detail, true);
                    const QPointer<ViewController> shown(detail);
                    self->send(
                        QStringLiteral("newsClassification/newClickNum_app.do"),
                        fieldsUntilAbsent({{"id", model.newsid()}}), false, 1, false,
                        [shown, model](const QVariant& reply) mutable {
                            if (!Reply::isSuccess(reply))
                                return;
                            const QVariantMap counts = Reply::object(reply, QStringLiteral("data"));
                            model.setClickOnThe(Reply::text(counts, QStringLiteral("clickOnThe")));
                            model.setComment(Reply::text(counts, QStringLiteral("comment")));
                            // Through the detail's slot, so its own record agrees with the label.
                            if (shown)
                                QMetaObject::invokeMethod(shown, "numberPlus",
                                                          Q_ARG(QString, model.comment()),
                                                          Q_ARG(QString, model.clickOnThe()));
                        },
                        [](const QXNetworkError&) {});
                },
                [](const QXNetworkError&) { qCDebug(lcDiag) << "调用失败！"; });
        },
        [markFailed](const QXNetworkError&) { markFailed(); });
}

void MessageCenterViewController::touchBtnClickWithCell(MessageFeedbackCell* cell) {
    TableView* table = tableWithTag(kFirstTableTag + currentPage());
    if (!table || !cell)
        return;
    const auto indexPath = table->indexPathForCell(cell);
    if (!indexPath)
        return;
    const int row = indexPath->row;
    const QVariantMap record = list(4).value(row).toMap();
    if (!MessageFeedbackCell::isAnswered(record)) {
        AlertView::showAlert(QStringLiteral("提示"), QStringLiteral("暂无反馈内容!"),
                             {QStringLiteral("确定")});
        return;
    }
    if (row >= kOpenFlags)
        return;
    m_isOpen[size_t(row)] = !m_isOpen[size_t(row)];
    table->reloadData();
}

void MessageCenterViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    UserDefaults::standard().remove(Keys::HaveNewMessage);
    if (m_tableMyMessage) {
        m_tableMyMessage->reloadData();
        m_tableMyMessage->setBackground(isNight() ? nightGrey() : QColor(Qt::white));
    }
}

void MessageCenterViewController::viewWillDisappear(bool animated) {
    QXBaseViewController::viewWillDisappear(animated);
    if (m_tableMyMessage)
        m_tableMyMessage->reloadData();
}
