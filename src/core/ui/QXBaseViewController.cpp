/*
 * Builds the top of every screen inside one content view, bgImage, which viewDidLoad makes. The
 * bar picture, the side buttons, the title and the page's scroll view are all its children, so the
 * create calls need viewDidLoad to have run. The title and the side buttons are held in guarded
 * pointers, so a rebuilt button can replace the old one and fitTitle can narrow the title
 * whichever is made first. Colours and pictures follow the night setting as it stands at each
 * call. An application-wide event filter turns presses and releases inside the screen into
 * touchesBegan and touchesEnded calls.
 */
#include "core/ui/QXBaseViewController.h"

#include "core/store/SettingsKeys.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/StatusBar.h"
#include "platform/services/Bundle.h"
#include "platform/services/NetworkStatus.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Tags.h"
#include "platform/views/TextCut.h"
#include "platform/views/WrappingLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <limits>

namespace {
constexpr int kLeftButtonTag = 500;

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;
} // namespace

QXBaseViewController::QXBaseViewController(QWidget* parent) : ViewController(parent) {}

QXBaseViewController::~QXBaseViewController() {
    // qApp is null once the application object is gone. Otherwise the filter installed in
    // viewDidLoad is removed so that no event reaches a destroyed screen.
    if (qApp)
        qApp->removeEventFilter(this);
}

QColor QXBaseViewController::contentGrey() {
    return QColor::fromRgbF(0.95f, 0.95f, 0.95f);
}
QColor QXBaseViewController::nightGrey() {
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}
QColor QXBaseViewController::secondaryGrey() {
    return isNight() ? QColor(230, 230, 230) : QColor::fromRgbF(0.45f, 0.45f, 0.45f);
}
QColor QXBaseViewController::titleRed() {
    // The full red is as light as the night grey and vanishes on it: a dark red at night, which
    // stands out from the grey and from white alike.
    return isNight() ? QColor::fromRgbF(0.4f, 0, 0) : QColor::fromRgbF(1, 0, 0);
}
QColor QXBaseViewController::buttonPurple() {
    return QColor::fromRgbF(0.69f, 0.04f, 0.54f);
}

bool QXBaseViewController::isNight() {
    return UserDefaults::standard().boolean(Keys::DayOrNight);
}

QPixmap QXBaseViewController::dayOrNightImage(const QString& name) {
    QPixmap picture = Bundle::image(name);
    // By day, or when the picture failed to load, the picture comes back exactly as loaded.
    if (!isNight() || picture.isNull())
        return picture;
    QPainter painter(&picture);
    // SourceIn keeps each pixel's alpha and takes the fill's colour. Every visible pixel turns
    // white, and transparent ones stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), Qt::white);
    return picture;
}

bool QXBaseViewController::isIOS7OrLater() {
    // Chooses between the two sets of frames that the create calls use.
    return Device::systemVersion() >= 7.0;
}

void QXBaseViewController::setBackground(QWidget* view, const QColor& color) {
    if (!view)
        return;
    // A colour with no alpha, such as the transparent one changeBgColorWithView uses by day, turns
    // background filling off, so the parent shows through.
    view->setAutoFillBackground(color.alpha() > 0);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
    if (auto* scroll = qobject_cast<ScrollView*>(view))
        scroll->setBackground(color);
}

void QXBaseViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    StatusBar::shared().setStyle(StatusBar::Style::Default, true);
    StatusBar::shared().setHidden(false, StatusBar::Animation::Fade);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    // The content view starts 20 down. From 7.0 on it keeps the full screen height and so reaches
    // 20 below the screen's bottom edge; before 7.0 it ends at that edge.
    m_bgImage = new ImageView(this);
    m_bgImage->setObjectName("bgImage");
    const double h = isIOS7OrLater() ? screenH() : screenH() - 20;
    m_bgImage->setGeometry(frame(0, 20, screenW(), h));
    setBackground(m_bgImage, contentGrey());
    m_bgImage->show();
    // Runs after the grey default, so a night setting replaces it at once.
    changeBgImageColor();
    // Touches that begin inside scroll views, tables and text views reach the screen too.
    qApp->installEventFilter(this);
}

void QXBaseViewController::createNaVBar() {
    // The bar picture is a plain child of the content view. Siblings made later are drawn over it,
    // so it must be made before the title and buttons or it covers them.
    auto* bar = new ImageView(m_bgImage);
    if (isIOS7OrLater()) {
        bar->setGeometry(frame(0, 0, screenW(), 64));
        bar->setPixmap(Bundle::image("矩形-1"));
    } else {
        bar->setGeometry(frame(0, 0, screenW(), 44));
        bar->setPixmap(Bundle::image("矩形-1-副本-6"));
    }
    bar->show();
}

void QXBaseViewController::createLeftButton() {
    const bool ios7 = isIOS7OrLater();
    // Two buttons run leftNavItemClick: a wide outer one over the bar's left end, and the pictured
    // inner one inside it, which carries the left-button tag.
    auto* outer = new Button(m_bgImage);
    outer->setGeometry(ios7 ? frame(0, 20, 80, 44) : frame(0, 0, 80, 44));
    connect(outer, &QAbstractButton::clicked, this, [this] { leftNavItemClick(); });
    auto* inner = new Button(outer);
    inner->setGeometry(frame(0, 0, 62, 44));
    inner->setBackgroundImage(Bundle::image("返回按钮_03"));
    Tags::setTag(inner, kLeftButtonTag);
    connect(inner, &QAbstractButton::clicked, this, [this] { leftNavItemClick(); });
    // A line one unit high, in the content grey, along the bottom edge of the bar.
    auto* line = new QWidget(m_bgImage);
    line->setGeometry(ios7 ? frame(5, 63, 310, 1) : frame(5, 43, 310, 1));
    setBackground(line, contentGrey());
    // Children added to a view that is already shown stay hidden until shown, hence the show calls
    // here and after every create call.
    outer->show();
    inner->show();
    line->show();
}

void QXBaseViewController::createLeftButtonWithImage(const QString& imageName,
                                                     std::function<void()> action) {
    // Only one image left button exists at a time. The old one is deleted, and its guarded pointer
    // clears.
    if (m_leftBtn)
        delete m_leftBtn.data();
    auto* btn = new Button(m_bgImage);
    btn->setObjectName("leftBtn");
    btn->setGeometry(frame(10, 0, 48, 44));
    // A null action leaves the button without a click handler.
    if (action)
        connect(btn, &QAbstractButton::clicked, this, [action] { action(); });
    Tags::setTag(btn, kLeftButtonTag);
    auto* image = new ImageView(btn);
    image->setGeometry(frame(10, 4, 28, 35));
    image->setPixmap(Bundle::image(imageName));
    // The picture lets clicks through to the button beneath it.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_leftBtn = btn;
    btn->show();
    // Runs after m_leftBtn is set, so the title narrows to clear the new button.
    fitTitle();
}

void QXBaseViewController::createBackButton() {
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功-2_03"),
                              [this] { leftNavItemClick(); });
}

void QXBaseViewController::createLeftView(QWidget*) {}

void QXBaseViewController::createTitle(const QString& text) {
    if (m_titleLB)
        delete m_titleLB.data();
    auto* label = new Label(m_bgImage);
    label->setObjectName("titleLB");
    label->setGeometry(frame(10, 0, 300, 44));
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Fonts::system(20));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, titleRed());
    label->setPalette(p);
    // Clicks on the title reach whatever lies under it, such as a side button it overlaps.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLB = label;
    label->show();
    fitTitle();
}

void QXBaseViewController::fitTitle() {
    if (!m_titleLB)
        return;
    // Centred on the bar as before, narrowed alike on both sides so that no side button
    // covers its text.
    const QRect bar = frame(10, 0, 300, 44);
    // Each side gives the width the title must yield there, and the larger of the two is taken
    // from both sides so the title stays centred. Example: for a bar spanning 10 to 310, a left
    // button reaching 58 asks for 48 and a right button starting at 262 asks for 48, so the title
    // spans 58 to 262.
    int inset = 0;
    if (m_leftBtn)
        inset = qMax(inset, m_leftBtn->geometry().right() + 1 - bar.left());
    if (m_rightBtn)
        inset = qMax(inset, bar.right() + 1 - m_rightBtn->geometry().left());
    m_titleLB->setGeometry(bar.adjusted(inset, 0, -inset, 0));
}

void QXBaseViewController::createRightButton(const QString& title) {
    auto* btn = new Button(m_bgImage);
    btn->setGeometry(isIOS7OrLater() ? frame(220, 15, 100, 44) : frame(220, 0, 100, 44));
    btn->setText(title);
    btn->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btn->setTitleColor(buttonPurple());
    m_rightBtn = btn;
    btn->show();
    fitTitle();
}

void QXBaseViewController::createRightButtonWithTitle(const QString& title) {
    auto* btn = new Button(m_bgImage);
    btn->setGeometry(frame(246, 6, 63, 23));
    btn->setText(title);
    btn->setTitleColor(buttonPurple());
    btn->setFont(Fonts::system(14));
    m_rightBtn = btn;
    btn->show();
    fitTitle();
}

void QXBaseViewController::createRightButtonWithImage(const QString& imageName,
                                                      std::function<void()> action) {
    if (m_rightBtn)
        delete m_rightBtn.data();
    auto* btn = new Button(m_bgImage);
    btn->setObjectName("rightBtn");
    btn->setGeometry(frame(262, 0, 48, 44));
    if (action)
        connect(btn, &QAbstractButton::clicked, this, [action] { action(); });
    auto* image = new ImageView(btn);
    image->setGeometry(frame(10, 4, 28, 35));
    image->setPixmap(Bundle::image(imageName));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture stays reachable later through imageViewRight.
    m_imageViewRight = image;
    m_rightBtn = btn;
    btn->show();
    fitTitle();
}

void QXBaseViewController::createRightView(QWidget*) {}

ScrollView* QXBaseViewController::createBgScrollViewWithHeight(double contentHeight) {
    auto* scroll = new ScrollView(m_bgImage);
    scroll->setObjectName("bgScroll");
    // Both branches give the same height, the screen height less 64. Only the top differs: 64 or
    // 44 below the content view's top.
    scroll->setGeometry(isIOS7OrLater() ? frame(0, 64, screenW(), screenH() - 64)
                                        : frame(0, 44, screenW(), screenH() - 64));
    setBackground(scroll, contentGrey());
    // The content is as wide as the screen, so the page scrolls only vertically.
    scroll->setContentSize(QSizeF(screenW(), contentHeight).toSize());
    m_bgScroll = scroll;
    scroll->show();
    return scroll;
}

double QXBaseViewController::bgScrollHeightShowing(double bottom) const {
    // With no page scroll view, the bottom comes back as given.
    if (!m_bgScroll)
        return bottom;
    // shown is how much of the scroll view lies above the screen's bottom edge; the part below the
    // edge is added to bottom. Example: on a screen 480 high, with the content view at 20 and a
    // scroll view 64 down in it and 416 high, shown is 396. The extra is 20, so a bottom of 500
    // gives 520. max keeps a scroll view shorter than the room from lowering the result.
    const double shown = screenH() - ViewCommon::top(m_bgImage) - ViewCommon::top(m_bgScroll);
    return std::ceil(bottom + std::max(0.0, m_bgScroll->height() - shown));
}

Button* QXBaseViewController::createRoundedButton(const QRectF& frame, const QString& title,
                                                  const QString& objectName,
                                                  std::function<void()> action, QWidget* parent) {
    Button* button = UIFactory::createButtonWithFrame(frame, title, QStringLiteral("圆角矩形-1"),
                                                      this, std::move(action));
    button->setObjectName(objectName);
    button->setTitleColor(Qt::white);
    // Reparenting hides a widget in Qt, hence the show that follows. With no parent given, the
    // content view takes the button.
    button->setParent(parent ? parent : m_bgImage.data());
    button->show();
    return button;
}

void QXBaseViewController::leftNavItemClick() {
    // On a screen that is not on a navigation stack, the back action does nothing.
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void QXBaseViewController::leftDismissViewController() {
    // Only a presented screen dismisses itself; a pushed one stays.
    if (presentingViewController())
        dismissViewController(true);
}

float QXBaseViewController::heightForString(const QString& text, float fontSize, float width) {
    // A null string, or a width of zero or less, measures 0.
    if (text.isNull() || width <= 0)
        return 0;
    // The layout a WrappingLabel draws with, so that a label sized by it shows every line.
    return float(WrappingLabel::textHeight(text, Fonts::system(fontSize), width,
                                           WrappingLabel::Breaks::AnyCharacter));
}

float QXBaseViewController::widthForString(const QString& text, float fontSize, float height) {
    if (text.isNull())
        return 0;
    // height takes no part in the result.
    Q_UNUSED(height)
    const QFontMetricsF fm(Fonts::system(fontSize));
    // Unbounded width: the text lies on one line per hard line break. A line shows no more
    // than a label of a few lines could.
    return float(fm.boundingRect(QRectF(0, 0, std::numeric_limits<int>::max() / 4, 0),
                                 Qt::TextWrapAnywhere, TextCut::cut(text, TextCut::kFewLines))
                     .width());
}

void QXBaseViewController::changeBgColorWithView(QWidget* view) {
    // At night the view takes the night grey. By day it turns transparent and stops filling its
    // background.
    setBackground(view, isNight() ? nightGrey() : QColor(Qt::transparent));
}

void QXBaseViewController::changeBgImageColor() {
    setBackground(m_bgImage, isNight() ? nightGrey() : contentGrey());
}

void QXBaseViewController::loginBtnClick(QObject*) {}

bool QXBaseViewController::getNetStatus() {
    return NetworkStatus::instance().isReachable();
}

void QXBaseViewController::didReceiveMemoryWarning() {
    ViewController::didReceiveMemoryWarning();
    // Besides what the base class frees, the web image loader's memory cache is dropped.
    WebImageLoader::sharedInstance().clearMemory();
}

bool QXBaseViewController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter sits on the whole application, so it sees every press and release, but it acts
    // only while this screen is visible.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && isVisible()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A touch already reported is recognised by its event pointer, timestamp and type
        // together. A press seen again as it propagates through parent widgets is therefore
        // reported once.
        if (event == m_lastTouch && mouse->timestamp() == m_lastTouchTime &&
            int(type) == m_lastTouchType)
            return ViewController::eventFilter(watched, event);
        auto* target = qobject_cast<QWidget*>(watched);
        // Buttons and text fields keep their touches, as controls do on the phone.
        if (target && target->window() == window() && isAncestorOf(target) &&
            !qobject_cast<QAbstractButton*>(target) && !qobject_cast<QLineEdit*>(target)) {
            m_lastTouch = event;
            m_lastTouchTime = mouse->timestamp();
            m_lastTouchType = int(type);
            // The global position is mapped into the screen's own coordinates, whichever child
            // received the event.
            const QPoint pos = mapFromGlobal(mouse->globalPosition().toPoint());
            if (type == QEvent::MouseButtonPress)
                touchesBegan(pos);
            else
                touchesEnded(pos);
        }
    }
    // The event always goes on; the screen never swallows a touch.
    return ViewController::eventFilter(watched, event);
}
