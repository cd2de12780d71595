/*
 * Builds the settings screen: six tappable rows, a version label and a sign-out button, with taps
 * dispatched by each row's tag. The font row opens an overlay made of a dimming view and a
 * three-row table, with this controller as the table's data source and delegate. Picking a row
 * updates the font label and the stored setting, then removes the overlay, as does a tap on the
 * dim view. m_bgView and m_fontTable hold the overlay while it is open; removeView and the
 * destructor detach the table from the controller so that it does not call back into a screen that
 * is gone.
 */
#include "account/settings/SettingViewController.h"

#include "account/settings/FontChoiceCell.h"
#include "account/settings/HelpViewController.h"
#include "account/settings/UpdateController.h"
#include "core/store/MemberKeys.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/Config.h"
#include "platform/services/DocumentsCleaner.h"
#include "platform/services/Paths.h"
#include "platform/services/SocialClient.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"
#include "platform/views/Tags.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>

namespace {
const QString kArrow = QStringLiteral("Rounded-Rectangle-2-copy-53-副本-3-拷贝-3");
// The font value stored when no font has been chosen yet.
const QString kSmall = QStringLiteral("小");

struct FontChoice {
    double size;
    const char* value;
};
// The order large, medium, small matches the table rows and the radio buttons, index for index.
const FontChoice kChoices[SettingViewController::kFontRows] = {{18, "大"}, {16, "中"}, {14, "小"}};

// Without autoFillBackground the palette's window colour is not painted.
void fill(QWidget* view, const QColor& color) {
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
}

// A label that keeps the touches it receives, so that taps on it reach no row beneath.
class TouchLabel : public Label {
public:
    using Label::Label;

protected:
    // Accepting the press keeps it from the row button beneath: the version label covers row 3,
    // which starts at y 44 + 50 × 3 = 194.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

SettingViewController::SettingViewController(QWidget* parent) : QXBaseViewController(parent) {}

// The table may outlive the screen until deleted, so it is detached from the controller first.
SettingViewController::~SettingViewController() {
    if (m_fontTable) {
        m_fontTable->setDataSource(nullptr);
        m_fontTable->setDelegate(nullptr);
    }
}

void SettingViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("设置"));
    createBackButton();
    initView();
}

void SettingViewController::initView() {
    const double w = Device::screenSize().width();
    m_dataArray = {QStringLiteral("字体大小"), QStringLiteral("清除缓存"),
                   QStringLiteral("意见反馈"), QStringLiteral("当前版本号"),
                   QStringLiteral("帮助"),     QStringLiteral("APP推荐")};
    // Row i is 50 tall at y 44 + 50i, with its separator at its bottom edge: row 5 sits at 294 and
    // its line at 344, above the sign-out button at 360.
    for (int i = 0; i < m_dataArray.size(); ++i) {
        Button* row = UIFactory::createButtonWithFrame(QRectF(0, 44 + 50 * i, w, 50), QString(),
                                                       QString(), this, nullptr);
        row->setParent(bgImage());
        Tags::setTag(row, kRowTag + i);
        row->setObjectName(QStringLiteral("settingRow%1").arg(i));
        connect(row, &QAbstractButton::clicked, this, [this, row] { bgBtnClick(row); });
        row->show();

        auto* line = new QWidget(bgImage());
        line->setGeometry(QRectF(0, 94 + 50 * i, w, 1).toRect());
        fill(line, QColor(Qt::lightGray));
        line->show();

        QLabel* title = UIFactory::createLabelWithFrame(QRectF(15, 10, 200, 30), m_dataArray.at(i),
                                                        Qt::black, Fonts::system(18), 0);
        title->setParent(row);
        // Title, arrow and font label let clicks through to the row button.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        title->show();
        // The version row (3) gets no arrow, since tapping it opens nothing.
        if (i != 3) {
            ImageView* arrow =
                UIFactory::createImageViewWithFrame(QRectF(w - 40, 15, 10, 20), kArrow);
            arrow->setParent(row);
            arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
            arrow->show();
        }
        if (i == 0) {
            UserDefaults& defaults = UserDefaults::standard();
            // The default is written once, so the label and the overlay read the same value.
            if (!defaults.contains(Keys::Font)) {
                defaults.set(Keys::Font, kSmall);
                defaults.synchronize();
            }
            m_fontLb = new Label(row);
            m_fontLb->setObjectName(QStringLiteral("fontLb"));
            m_fontLb->setGeometry(QRectF(w - 70, 10, 40, 30).toRect());
            m_fontLb->setFont(Fonts::system(18));
            m_fontLb->setText(defaults.string(Keys::Font));
            m_fontLb->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_fontLb->show();
        }
        if (i == 3) {
            auto* version = new TouchLabel(bgImage());
            version->setObjectName(QStringLiteral("versionLabel"));
            version->setGeometry(QRectF(w - 230, 194, 200, 50).toRect());
            version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            version->setText(QStringLiteral("V %1").arg(
                Config::instance().string(QStringLiteral("app/version"))));
            version->show();
        }
    }
    createRoundedButton(QRectF(20, 360, w - 40, 40), QStringLiteral("注销"),
                        QStringLiteral("logoutButton"), [this] { logoutBtnClick(); });
}

void SettingViewController::bgBtnClick(QAbstractButton* sender) {
    if (isCovered())
        return;
    // The tag less kRowTag gives the row index; row 3, the version, matches no case and does
    // nothing.
    switch (Tags::tag(sender) - kRowTag) {
    case 0:
        showFontOverlay();
        break;
    case 1:
        clearCache();
        break;
    case 2:
        Screens::push(this, Screens::Feedback);
        break;
    case 4:
        // Help opens only inside a navigation controller.
        if (NavigationController* nav = navigationController())
            nav->pushViewController(new HelpViewController, true);
        break;
    case 5:
        Screens::push(this, Screens::AppRecommend);
        break;
    default:
        break;
    }
}

void SettingViewController::showFontOverlay() {
    // A second tap while the overlay is open opens nothing more.
    if (m_bgView)
        return;
    const double w = Device::screenSize().width();
    auto* dim = new QWidget(bgImage());
    new TapGestureRecognizer(dim, [this] { removeView(); });
    dim->setObjectName(QStringLiteral("fontOverlay"));
    // The dim view covers the whole screen, placed at its top left mapped into bgImage's
    // coordinates, since bgImage may be offset within the screen.
    dim->setGeometry(bgImage()->mapFromParent(rect().topLeft()).x(),
                     bgImage()->mapFromParent(rect().topLeft()).y(), width(), height());
    // Grey at alpha int(0.9 × 255) = 229.
    fill(dim, QColor(128, 128, 128, int(0.9 * 255)));
    dim->show();
    m_bgView = dim;

    auto* table = new TableView(bgImage());
    table->setObjectName(QStringLiteral("fontTable"));
    // The height 172 is the 40-point header plus three 44-point rows.
    QRect frame = QRectF(20, 180, w - 40, 172).toRect();
    // Centred on the centre of the screen's view.
    frame.moveCenter(bgImage()->mapFromParent(rect().center()));
    table->setGeometry(frame);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setScrollEnabled(false);
    table->setBackground(Qt::white);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(0, 0, frame.width(), frame.height()), 8, 8);
    // The mask rounds the table's corners with an 8-point radius.
    table->setMask(QRegion(corners.toFillPolygon().toPolygon()));
    table->reloadData();
    table->show();
    m_fontTable = table;

    const QString font = UserDefaults::standard().string(Keys::Font);
    // "大" selects 0 and "中" selects 1; any other stored value selects row 2, small.
    const int selected = font == QStringLiteral("大") ? 0 : font == QStringLiteral("中") ? 1 : 2;
    for (int k = 0; k < kFontRows; ++k) {
        auto* radio = new Button(table);
        // Each radio sits 12 points into its row, after the 40-point header, which centres the
        // 20-point button in the 44-point row; it lies 40 points from the table's right edge.
        radio->setGeometry(QRectF(w - 80, 52 + 44 * k, 20, 20).toRect());
        Tags::setTag(radio, kRadioTag + k);
        radio->setObjectName(QStringLiteral("fontRadio%1").arg(k));
        radio->setBackgroundImage(Bundle::image(QStringLiteral("椭圆-4-拷贝-2")));
        radio->setSelectedBackgroundImage(Bundle::image(QStringLiteral("check-拷贝-2")));
        radio->setSelected(k == selected);
        // Taps go through the radio to the table, so selecting happens in didSelectRowAtIndexPath.
        radio->setAttribute(Qt::WA_TransparentForMouseEvents);
        radio->show();
        radio->raise();
    }
}

// Closes the overlay; calling it again does nothing, since both pointers are cleared.
void SettingViewController::removeView() {
    if (m_bgView)
        m_bgView->deleteLater();
    if (m_fontTable) {
        // The table is hidden at once, because deleteLater removes it only on a later turn of the
        // event loop.
        m_fontTable->hide();
        m_fontTable->setDataSource(nullptr);
        m_fontTable->setDelegate(nullptr);
        m_fontTable->deleteLater();
    }
    m_bgView = nullptr;
    m_fontTable = nullptr;
}

int SettingViewController::numberOfRowsInSection(TableView*, int) {
    return kFontRows;
}

qreal SettingViewController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return 44;
}

qreal SettingViewController::heightForHeaderInSection(TableView*, int) {
    return 40;
}

// The header is 40 points tall, with its separator on its last line at y 39.
QWidget* SettingViewController::viewForHeaderInSection(TableView* tableView, int) {
    QLabel* header = UIFactory::createLabelWithFrame(
        QRectF(0, 0, tableView->width(), 40), QStringLiteral("选择字体大小"),
        QXBaseViewController::titleRed(), Fonts::system(16), 1);
    fill(header, Qt::white);
    auto* line = new QWidget(header);
    line->setGeometry(QRectF(0, 39, Device::screenSize().width(), 1).toRect());
    fill(line, QColor(Qt::lightGray));
    return header;
}

TableViewCell* SettingViewController::cellForRowAtIndexPath(TableView*,
                                                            const IndexPath& indexPath) {
    // Out-of-range rows are clamped, so kChoices is never read outside its bounds.
    const int row = std::clamp(indexPath.row, 0, kFontRows - 1);
    // Every cell shows the same text, each at its own choice's size.
    auto* cell = new FontChoiceCell(QStringLiteral("字体大小"), kChoices[row].size);
    cell->setObjectName(QStringLiteral("fontChoice%1").arg(row));
    return cell;
}

void SettingViewController::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // Rows outside the three choices are ignored.
    if (indexPath.row < 0 || indexPath.row >= kFontRows)
        return;
    const QString value = QString::fromUtf8(kChoices[indexPath.row].value);
    if (m_fontLb)
        m_fontLb->setText(value);
    // The table goes with the overlay; finish with it on a later turn.
    removeView();
    UserDefaults& defaults = UserDefaults::standard();
    // The setting is written only when it changes.
    if (defaults.string(Keys::Font) != value) {
        defaults.set(Keys::Font, value);
        defaults.synchronize();
    }
}

// Removes everything in the documents folder except news.db, then shows the success message.
void SettingViewController::clearCache() {
    // The deletion runs off the main thread; the screen waits for it, then confirms.
    DocumentsCleaner::removeAllExceptOffThread(Paths::documentsPath(), {QStringLiteral("news.db")});
    clearCacheSuccess();
}

void SettingViewController::clearCacheSuccess() {
    WaitVC::showWaitViewWithMessage(QStringLiteral("清理成功!"));
}

// Signs out and replaces the whole navigation stack with the guest's home screen.
void SettingViewController::logoutBtnClick() {
    // A second tap while the guest's home screen comes up signs out no second time.
    if (presentedViewController())
        return;
    // The stored member is removed and the social client's authorisations are cancelled before
    // anything else happens.
    MemberKeys::removeMember();
    SocialClient::sharedInstance().cancelAllAuthorisations();
    WaitVC::showWaitViewWithMessage(QStringLiteral("注销成功!"));
    // The guest's stack slides up over the current one, which then goes with everything beneath.
    ViewController* home = Screens::make(Screens::Home);
    // Without a Home screen the member stays signed out on this screen.
    if (!home)
        return;
    auto* nav = new NavigationController(home);
    nav->setNavigationBarHidden(true);
    presentAsRoot(nav, true);
}

// Acts only on the new-version alert, and only for a button other than index 0.
void SettingViewController::alertViewClickedButtonAtIndex(const QString& message, int buttonIndex) {
    if (message != QStringLiteral("有新版本,需要更新吗?") || buttonIndex == 0)
        return;
    // The update screen gets the stored new-version URL; without a navigation controller it is
    // deleted, since nothing else owns it.
    auto* update = new UpdateController;
    update->setUpdotaUrl(m_newVersionUrlString);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(update, true);
    else
        delete update;
}
