/*
 * Builds the personal centre on load. It reads the member level, creates the menu, the profile
 * request and the progress widgets, then lays out a translucent panel holding a back button, a
 * title bar, a round avatar, two name labels and the menu table. Members fetch their record from
 * the server, and showProfile fills the names and avatar from it. Guests see their stored nickname
 * and platform picture, and their avatar ignores taps. The parts are owned through unique pointers
 * and the widgets are held through QPointer, so the helpers check the widgets before use.
 */
#include "account/personal/PersonalViewController.h"

#include "account/personal/AvatarCache.h"
#include "account/personal/OfflineProgress.h"
#include "account/personal/PersonalMenu.h"
#include "account/personal/PersonalProfile.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/ViewCommon.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/Tags.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QAbstractButton>
#include <QRegularExpression>

using ViewCommon::screenH;
using ViewCommon::screenW;

namespace {
const QString kAvatarPlaceholder = QStringLiteral("个人中心-头像加载_03");

// "memberLevel" as its leading whole number; anything else counts as 0.
int leadingNumber(const QString& text) {
    // Optional leading spaces and a sign are accepted: "3vip" gives 3, " -2x" gives -2, and "vip3"
    // or an empty string gives 0; a digit run too long for int also gives 0, because toInt fails
    // on it.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured().trimmed().toInt() : 0;
}
} // namespace

PersonalViewController::PersonalViewController(QWidget* parent) : QXBaseViewController(parent) {
    setObjectName(QStringLiteral("PersonalViewController"));
}

PersonalViewController::~PersonalViewController() {
    // The menu goes before the table does.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

QStringList PersonalViewController::rightDataArray() const {
    return m_menu ? m_menu->titles() : QStringList();
}

QStringList PersonalViewController::rightImgNameDataArray() const {
    return m_menu ? m_menu->icons() : QStringList();
}

QVariantMap PersonalViewController::ownInfoDic() const {
    return m_profile ? m_profile->record() : QVariantMap();
}

int PersonalViewController::headerHeight() {
    // The 640×1136 display mode gets a 230 header and every other mode gets 190; the avatar's
    // diameter is the header height minus 130, which gives 100 or 60.
    return Device::displayModeSize() == QSize(640, 1136) ? 230 : 190;
}

void PersonalViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    // The level must be known before the menu is built, because both the menu's rows and
    // initRightNavigation's member-or-guest branch depend on it.
    m_memberLevel = leadingNumber(UserDefaults::standard().string(Keys::MemberLevel));
    m_menu = std::make_unique<PersonalMenu>(this, m_memberLevel);
    m_profile = std::make_unique<PersonalProfile>(
        this, [this](const QVariantMap& record) { showProfile(record); });
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    initRightNavigation();
    m_progress = std::make_unique<OfflineProgress>(this);
}

void PersonalViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    // Reloading rebuilds every cell, so the messages dot and the day or night colours are
    // refreshed each time the screen shows.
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

    // Members ask the server for their record, and the reply fills the header later through
    // showProfile.
    if (m_memberLevel != 0) {
        m_profile->request();
        return;
    }
    // A guest: the platform's picture and nickname.
    m_headImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_engNameLb->setText(UserDefaults::standard().string(Keys::Nickname));
    const QUrl figure(UserDefaults::standard().string(Keys::FigureURL));
    if (!WebImageLoader::isFetchable(figure))
        return;
    AvatarCache::fetch(figure, this,
                       [this](const QImage& image) { showAvatar(QPixmap::fromImage(image)); });
}

void PersonalViewController::initRightView() {
    const int h = headerHeight();
    // d is the avatar's diameter, 100 with the 230 header and 60 with 190; the avatar is centred
    // horizontally at y 44.
    const int d = h - 130;
    const int w = int(screenW());
    const QColor grey = isNight() ? nightGrey() : QColor(Qt::white);

    auto* bg = new ImageView(m_rightView);
    bg->setObjectName(QStringLiteral("bgIv"));
    // The backdrop starts 20 above the panel and is 20 taller than the header, so it covers the
    // top edge as well.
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
    title->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(isNight() ? titleRed().name() : QStringLiteral("rgb(228, 25, 28)")));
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
    // A tap, not a drag that lifts on the picture; a guest's picture takes no touch at all.
    new TapGestureRecognizer(head, [this] {
        if (!m_headImageView->testAttribute(Qt::WA_TransparentForMouseEvents))
            headImageViewClicked();
    });
    head->show();
    m_headImageView = head;

    // The nickname label sits at h-60 and the full-name label at h-35, both in white over the
    // backdrop; each member pointer is filled through the address held in the tuple.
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
    // The table starts directly under the header; its fixed height of 264 fits six 44-point rows,
    // and scrolling is off.
    table->setGeometry(0, h, w, 264);
    table->setTableFooterView(new QWidget);
    table->setBackground(Qt::transparent);
    table->setDataSource(m_menu.get());
    table->setDelegate(m_menu.get());
    table->setScrollEnabled(false);
    Tags::setTag(table, kTableTag);
    table->show();
    m_table = table;
    table->reloadData();
}

void PersonalViewController::showProfile(const QVariantMap& record) {
    const QString args1 = Reply::text(record, QStringLiteral("args1"));
    // A local copy found by AvatarCache is shown if it loads. Otherwise the picture at args1 is
    // fetched into both the avatar and the backdrop, and AvatarCache::keep is asked to store it
    // under copyPath. An empty args1 leaves the current picture in place.
    const QString copyPath = args1.isEmpty() ? QString() : AvatarCache::copyPath(args1);
    const QPixmap copy = copyPath.isNull() ? QPixmap() : QPixmap(copyPath);
    if (!copy.isNull()) {
        showAvatar(copy);
    } else if (!args1.isEmpty()) {
        const QUrl address(ServerAddress::resourceUrl(args1));
        WebImageLoader::sharedInstance().setImage(m_headImageView, address,
                                                  Bundle::image(kAvatarPlaceholder));
        WebImageLoader::sharedInstance().setImage(m_bgIv, address);
        AvatarCache::keep(address, copyPath);
    }
    m_engNameLb->setText(Reply::text(record, QStringLiteral("nickname")));
    m_chiNameLb->setText(Reply::text(record, QStringLiteral("name")));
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
    // The flag is passed to the own-profile screen the next time it is opened from the menu.
    m_isInfoUpdated = true;
    if (m_engNameLb)
        m_engNameLb->setText(nickname);
}

void PersonalViewController::enterRightNavigation() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void PersonalViewController::headImageViewClicked() {
    // Opens the avatar screen with the current picture and this screen as its delegate; that
    // screen calls changeHeadImage after an accepted upload.
    Screens::headImage().push(this, m_headImageView->pixmap().toImage(), this);
}
