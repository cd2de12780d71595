/*
 * Implements the application-wide toast with HudView boxes placed on the current window and found
 * again by fixed tags. A text box fades itself out after Timeouts::toastMs() and removes itself
 * when hidden. The spinner box stays until closeWaitView(), with a transparent button over it that
 * calls dismissBtnAction. The singleton holds only the delegate pointer. The listener installed by
 * followRequests maps net's request start, end and messages onto these calls. Every call returns
 * early when there is no current window.
 */
#include "core/ui/WaitVC.h"

#include "core/net/RequestListener.h"
#include "core/net/Timeouts.h"
#include "platform/screens/Window.h"
#include "platform/views/HudView.h"
#include "platform/views/Tags.h"

#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kSpinnerBox = 100;

// Takes a view off the window. Deleted later: the dismiss button may be the sender of the
// running call.
void removeView(QWidget* view) {
    if (!view)
        return;
    // The tag is reset before the delayed delete so that viewWithTag no longer finds this view;
    // otherwise the next closeWaitView would pick it again.
    Tags::setTag(view, 0);
    view->hide();
    view->deleteLater();
}

// A form action's start shows the loading toast, its end takes off the earliest toast.
class ToastFollowsRequests : public RequestListener {
public:
    void requestStarted() override { WaitVC::showWaitViewWithMessage(QStringLiteral("加载中..")); }
    void requestEnded() override { WaitVC::closeWaitView(); }
    void requestMessage(const QString& text) override { WaitVC::showWaitViewWithMessage(text); }
};
} // namespace

WaitViewDelegate::~WaitViewDelegate() {
    WaitVC& vc = WaitVC::sharedInstance();
    if (vc.waitDelegate() == this)
        vc.setWaitDelegate(nullptr);
}

void WaitVC::followRequests() {
    // A function-local static, so the pointer handed to RequestAnnouncer stays valid for the
    // program's life; repeated calls install the same listener.
    static ToastFollowsRequests listener;
    RequestAnnouncer::setListener(&listener);
}

WaitVC& WaitVC::sharedInstance() {
    // Created on first use and never deleted, so WaitViewDelegate's destructor can always reach
    // it.
    static WaitVC* instance = new WaitVC;
    return *instance;
}

void WaitVC::showWaitViewWithMessage(const QString& message) {
    Window* window = Window::current();
    if (!window)
        return;
    auto* hud = new HudView(window);
    Tags::setTag(hud, kHudTag);
    hud->setAttribute(Qt::WA_TransparentForMouseEvents);
    hud->setMode(HudView::Mode::Text);
    hud->setDetailsLabelText(message);
    hud->showAnimated(true);
    // The wait starts with the fade-in and runs on the box's own timer: a box closed earlier
    // takes its timer with it.
    QPointer<HudView> guard(hud);
    // The guard becomes null if the box is already gone, and removeView returns on null.
    QObject::connect(hud, &HudView::hidden, hud, [guard] { removeView(guard); });
    hud->hideAnimated(true, Timeouts::toastMs());
}

void WaitVC::showMessageIfAny(const QString& message) {
    if (!message.isEmpty())
        showWaitViewWithMessage(message);
}

void WaitVC::showWaitView() {
    Window* window = Window::current();
    if (!window)
        return;
    // When a tagged box exists, this also clears the delegate, so a delegate must be set after
    // showWaitView, not before.
    closeWaitView();
    auto* hud = new HudView(window);
    hud->setMinSize(QSizeF(kSpinnerBox, kSpinnerBox));
    Tags::setTag(hud, kHudTag);
    hud->setMode(HudView::Mode::Indeterminate);
    hud->setLabelText(QStringLiteral("加载中..."));
    hud->showAnimated(true);

    auto* button = new QPushButton(window);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // Over the spinner box at the window's centre; e.g. a 320×480 window gives (110, 190, 100,
    // 100).
    button->setGeometry(window->width() / 2 - kSpinnerBox / 2,
                        window->height() / 2 - kSpinnerBox / 2, kSpinnerBox, kSpinnerBox);
    Tags::setTag(button, kDismissButtonTag);
    QObject::connect(button, &QPushButton::clicked, button, [] { WaitVC::dismissBtnAction(); });
    button->show();
    button->raise();
}

void WaitVC::closeWaitView() {
    Window* window = Window::current();
    if (!window)
        return;
    // With no tagged box, nothing is removed and the delegate stays.
    QWidget* hud = Tags::viewWithTag(window, kHudTag);
    if (!hud)
        return;
    QWidget* button = Tags::viewWithTag(window, kDismissButtonTag);
    QWidget* extra = Tags::viewWithTag(window, kExtraTag);
    removeView(hud);
    removeView(button);
    removeView(extra);
    sharedInstance().setWaitDelegate(nullptr);
}

void WaitVC::dismissBtnAction() {
    // The delegate is told before closeWaitView, which would clear it.
    if (WaitViewDelegate* delegate = sharedInstance().waitDelegate())
        delegate->waitViewclickEvent();
    closeWaitView();
}
