#include "account/personal/PersonalViewController.h"

#include "account/personal/OfflineDownload.h"
#include "account/personal/RightCell.h"
#include "account/personal/SliderDefalut.h"
#include "core/net/PathMethod.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ProgressWidgets.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/Screens.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/BlockingFetch.h"
#include "platform/services/Bundle.h"
#include "platform/services/Dispatch.h"
#include "platform/services/ImageRecoder.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/BadgeView.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/Tags.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>

using ViewCommon::screenH;
using ViewCommon::screenW;

namespace {
constexpr int kMessagesAction = 3;
constexpr int kOfflineAction = 5;
const QString kAvatarPlaceholder = QStringLiteral("个人中心-头像加载_03");

struct MenuRow {
    const char* icon;
    const char* title;
};
const MenuRow kMenu[] = {{"ownInfo", "个人信息"}, {"passWord", "密码修改"},
                         {"favourite", "收藏夹"}, {"comments", "我的消息"},
                         {"setting", "设置"},     {"cache", "离线新闻"}};

// "memberLevel" as its leading whole number; anything else counts as 0.
int leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured().trimmed().toInt() : 0;
}

// The avatar copy's path: the "badge" folder and the text after the last "-" of the relative
// address; null when that name may not be written.
QString avatarCopyPath(const QString& args1) {
    const QString name =
        PathMethod::safeFileName(args1.mid(args1.lastIndexOf(QLatin1Char('-')) + 1));
    if (name.isNull())
        return {};
    return Paths::documentsFile(QStringLiteral("badge")) + QLatin1Char('/') + name;
}
} // namespace

PersonalViewController::PersonalViewController(QWidget* parent) : QXBaseViewController(parent) {
    setObjectName(QStringLiteral("PersonalViewController"));
}

PersonalViewController::~PersonalViewController() {
    // The progress widgets belong to the application.
    ProgressWidgets::detachFrom(this);
}

int PersonalViewController::headerHeight() {
    return Device::displayModeSize() == QSize(640, 1136) ? 230 : 190;
}

void PersonalViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    m_memberLevel = leadingNumber(UserDefaults::standard().string(Keys::MemberLevel));
    const int first = m_memberLevel == 0 ? 2 : 0;
    for (int i = first; i < int(std::size(kMenu)); ++i) {
        m_rightImgNameDataArray << QString::fromUtf8(kMenu[i].icon);
        m_rightDataArray << QString::fromUtf8(kMenu[i].title);
    }
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    initRightNavigation();
    placeProgressWidgets();
}

void PersonalViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    if (m_table)
        m_table->reloadData();
}

void PersonalViewController::initRightNavigation() {
    auto* rightView = new QWidget(bgImage());
    rightView->setObjectName(QStringLiteral("rightView"));
    rightView->setGeometry(0, 0, int(screenW()), int(isIOS7OrLater() ? screenH() : screenH() - 20));
    QColor background = isNight() ? nightGrey() : QColor(Qt::white);
    background.setAlphaF(0.98f);
    setBackground(rightView, background);
    rightView->show();
    m_rightView = rightView;
    initRightView();

    if (m_memberLevel != 0) {
        requestProfile();
        return;
    }
    // A guest: the platform's picture and nickname.
    m_headImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_engNameLb->setText(UserDefaults::standard().string(Keys::Nickname));
    const QUrl figure(UserDefaults::standard().string(Keys::FigureURL));
    if (!WebImageLoader::isFetchable(figure))
        return;
    QPointer<PersonalViewController> self(this);
    Dispatch::background([self, figure] {
        const BlockingFetch::Result fetched = BlockingFetch::get(figure);
        const QImage image = fetched.ok ? QImage::fromData(fetched.data) : QImage();
        if (image.isNull())
            return;
        Dispatch::main([self, image] {
            if (self)
                self->showAvatar(QPixmap::fromImage(image));
        });
    });
}

void PersonalViewController::initRightView() {
    const int h = headerHeight();
    const int d = h - 130;
    const int w = int(screenW());
    const QColor grey = isNight() ? nightGrey() : QColor(Qt::white);

    auto* bg = new ImageView(m_rightView);
    bg->setObjectName(QStringLiteral("bgIv"));
    bg->setGeometry(0, -20, w, h + 20);
    setBackground(bg, contentGrey());
    bg->show();
    m_bgIv = bg;

    auto* back = new Button(m_rightView);
    back->setObjectName(QStringLiteral("backBtn"));
    back->setGeometry(20, 4, 28, 35);
    back->setImage(Bundle::image(QStringLiteral("P3-1-1答题成功-2_03")));
    connect(back, &QAbstractButton::clicked, this, [this] { enterRightNavigation(); });

    auto* title = new Label(QStringLiteral("个人中心"));
    title->setObjectName(QStringLiteral("personalTitle"));
    title->setGeometry(0, 20, w, 44);
    QFont font = title->font();
    font.setPixelSize(20);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: rgb(228, 25, 28);"));
    title->setAlignment(Qt::AlignCenter);

    auto* nav = new QWidget(bg);
    nav->setObjectName(QStringLiteral("navView"));
    nav->setGeometry(0, 0, w, 64);
    setBackground(nav, grey);
    title->setParent(nav);
    nav->show();
    title->show();
    m_navView = nav;
    back->raise();
    back->show();

    auto* head = new ImageView(m_rightView);
    head->setObjectName(QStringLiteral("headImageView"));
    head->setGeometry((w - d) / 2, 44, d, d);
    head->setStyleSheet(QStringLiteral("border-radius: %1px;").arg(d / 2));
    head->setMask(QRegion(0, 0, d, d, QRegion::Ellipse));
    head->installEventFilter(this);
    head->show();
    m_headImageView = head;

    for (auto [label, y, name] : {std::tuple{&m_engNameLb, h - 60, "engNameLb"},
                                  std::tuple{&m_chiNameLb, h - 35, "chiNameLb"}}) {
        auto* l = new Label(m_rightView);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(20, y, 280, 25);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        l->show();
        *label = l;
    }

    auto* table = new TableView(m_rightView);
    table->setObjectName(QStringLiteral("personalTable"));
    table->setGeometry(0, h, w, 264);
    table->setTableFooterView(new QWidget);
    table->setBackground(Qt::transparent);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setScrollEnabled(false);
    Tags::setTag(table, kTableTag);
    table->show();
    m_table = table;
    table->reloadData();
}

void PersonalViewController::requestProfile() {
    const QVariantMap params{{Keys::Id, UserDefaults::standard().string(Keys::Id)}};
    qCDebug(lcDiag).noquote()
        << QStringLiteral("id ----- %1").arg(params.value(Keys::Id).toString());
    QPointer<PersonalViewController> self(this);
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("mem/getMember_app.do")), params,
        QXNetworkItem::Options{.hashValue = 1, .showHUD = true},
        [self](const QVariant& reply) {
            if (self)
                self->profileReply(reply);
        },
        [self](const QXNetworkError&) {
            if (self)
                WaitVC::showWaitViewWithMessage(QStringLiteral("请求失败!"));
        });
    QXNetworkItem::setLastRequest(item);
    item->start();
}

void PersonalViewController::profileReply(const QVariant& reply) {
    qCDebug(lcDiag) << "personal info returnData :" << Log::masked(reply);
    // No envelope at all: as a transport failure.
    if (!ReplyToast::accepted(reply, {.unreadable = QStringLiteral("请求失败!"),
                                      .refused = ReplyToast::Refusal::MessageEvenEmpty}))
        return;
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    // Only a member record replaces what is stored and shown: an accepted reply without one
    // (no data, a list, a record without the name) is a failed request.
    if (data.typeId() != QMetaType::QVariantMap ||
        Reply::text(data, QStringLiteral("name")).isNull()) {
        qCDebug(lcDiag) << "personal info: no member record in the reply";
        WaitVC::showWaitViewWithMessage(QStringLiteral("请求失败!"));
        return;
    }
    m_ownInfoDic = data.toMap();

    const QString args1 = Reply::text(m_ownInfoDic, QStringLiteral("args1"));
    const QString copyPath = args1.isEmpty() ? QString() : avatarCopyPath(args1);
    const QPixmap copy = copyPath.isNull() ? QPixmap() : QPixmap(copyPath);
    if (!copy.isNull()) {
        showAvatar(copy);
    } else if (!args1.isEmpty()) {
        const QUrl address(ServerAddress::resourceUrl(args1));
        WebImageLoader::sharedInstance().setImage(m_headImageView, address,
                                                  Bundle::image(kAvatarPlaceholder));
        WebImageLoader::sharedInstance().setImage(m_bgIv, address);
        if (!copyPath.isNull() && QFileInfo(QFileInfo(copyPath).path()).isDir())
            Dispatch::background([address, copyPath] {
                const BlockingFetch::Result fetched = BlockingFetch::get(address);
                if (fetched.ok)
                    ImageRecoder::write(fetched.data, copyPath,
                                        ImageRecoder::formatForName(copyPath));
            });
    }
    m_engNameLb->setText(Reply::text(data, QStringLiteral("nickname")));
    m_chiNameLb->setText(Reply::text(data, QStringLiteral("name")));
    UserDefaults::standard().set(Keys::Name, Reply::text(data, QStringLiteral("name")));
}

void PersonalViewController::showAvatar(const QPixmap& picture) {
    if (m_headImageView)
        m_headImageView->setPixmap(picture);
    if (m_bgIv)
        m_bgIv->setPixmap(picture);
}

void PersonalViewController::changeHeadImage(const QImage& image) {
    showAvatar(QPixmap::fromImage(image));
}

void PersonalViewController::infoUpdated(const QString& nickname) {
    m_isInfoUpdated = true;
    if (m_engNameLb)
        m_engNameLb->setText(nickname);
}

void PersonalViewController::enterRightNavigation() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

bool PersonalViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_headImageView && event->type() == QEvent::MouseButtonRelease &&
        !m_headImageView->testAttribute(Qt::WA_TransparentForMouseEvents) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_headImageView->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        headImageViewClicked();
        return true;
    }
    return QXBaseViewController::eventFilter(watched, event);
}

void PersonalViewController::headImageViewClicked() {
    Screens::headImage().push(this, m_headImageView->pixmap().toImage(), this);
}

// The menu --------------------------------------------------------------------------------------

int PersonalViewController::actionIndex(int row) const {
    return m_memberLevel == 0 ? row + 2 : row;
}

int PersonalViewController::numberOfRowsInSection(TableView*, int) {
    return int(m_rightDataArray.size());
}

qreal PersonalViewController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* PersonalViewController::cellForRowAtIndexPath(TableView*,
                                                             const IndexPath& indexPath) {
    auto* cell = new RightCell;
    cell->setBackgroundColor(isNight() ? nightGrey() : QColor(Qt::white));
    const int row = indexPath.row;
    cell->infoLabel()->setText(m_rightDataArray.value(row));
    // At night the row reads white on the night grey, as the drawer's rows do: the icon's grey
    // and the selection red would vanish there.
    if (isNight()) {
        QPalette p = cell->infoLabel()->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        cell->infoLabel()->setPalette(p);
    }
    cell->signImageView()->setPixmap(dayOrNightImage(m_rightImgNameDataArray.value(row)));
    if (actionIndex(row) == kMessagesAction) {
        if (UserDefaults::standard().contains(Keys::HaveNewMessage))
            BadgeView::showBadge(cell->signImageView(), BadgeView::Style::RedDot, 1,
                                 BadgeView::Animation::Breathe);
        else
            BadgeView::clearBadge(cell->signImageView());
    }
    return cell;
}

void PersonalViewController::setRowIcon(int row, bool selected) {
    auto* cell =
        m_table ? qobject_cast<RightCell*>(m_table->cellForRowAtIndexPath({0, row})) : nullptr;
    if (!cell)
        return;
    const QString name = m_rightImgNameDataArray.value(row);
    cell->signImageView()->setPixmap(
        dayOrNightImage(selected ? QStringLiteral("%1-sel").arg(name) : name));
}

void PersonalViewController::didDeselectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    setRowIcon(indexPath.row, false);
}

void PersonalViewController::didSelectRowAtIndexPath(TableView* tableView,
                                                     const IndexPath& indexPath) {
    if (isCovered())
        return;
    if (m_selectedRow && *m_selectedRow != indexPath.row)
        didDeselectRowAtIndexPath(tableView, {0, *m_selectedRow});
    m_selectedRow = indexPath.row;
    setRowIcon(indexPath.row, true);

    switch (actionIndex(indexPath.row)) {
    case 0: {
        // The header shows a changed nickname at once; this screen may be gone by the reply.
        const QPointer<PersonalViewController> self(this);
        Screens::ownProfile().push(this, m_isInfoUpdated, [self](const QString& nickname) {
            if (self)
                self->infoUpdated(nickname);
        });
        return;
    }
    case 1:
        Screens::push(this, Screens::SetPassword);
        return;
    case 2:
        Screens::push(this, Screens::Favorites);
        return;
    case kMessagesAction:
        Screens::push(this, Screens::MessageCenter);
        return;
    case 4:
        Screens::push(this, Screens::Settings);
        return;
    case kOfflineAction:
        if (OfflineDownload::sharedInstance().isLoadingNews())
            WaitVC::showWaitViewWithMessage(QStringLiteral("正在下载离线新闻.."));
        else
            OfflineDownload::sharedInstance().loadOffLineNews();
        return;
    default:
        return;
    }
}

// The application's progress widgets, on this screen.
void PersonalViewController::placeProgressWidgets() {
    const ProgressWidgets::Widgets w = ProgressWidgets::get();
    if (!w.bar || !w.label)
        return;
    const bool tall = screenH() >= 568;
    // The bar's frame includes its drawing offset of 1 right and 3 down.
    w.bar->setGeometry(150 + 1, (tall ? 470 : 430) + 3, 90, 20);
    w.label->setGeometry(245, tall ? 460 : 420, 50, 20);
    w.bar->setProgressImage(Bundle::image(QStringLiteral("redProgress")));
    w.bar->setTrackImage(Bundle::image(QStringLiteral("grayProgress")));
    const float value = SliderDefalut::defalultSliderValue().value();
    w.bar->setProgress(value);
    w.label->setText(value != 0 ? OfflineDownload::percentText(value) : QStringLiteral("0.0"));
    ProgressWidgets::placeIn(this);
}
