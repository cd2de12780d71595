/*
 * Holds the root screen and, as its siblings, the chain presented over it, keeping every screen
 * beneath the overlays. It becomes the current window when built, sends appear and disappear to
 * the chain's top on non-spontaneous show and hide, and sizes every screen child to itself.
 * setRootViewController finishes pending slides, then either promotes a screen already in the
 * chain or swaps in a new root with a disappear and appear pair, letting the old root and its
 * chain go through letGo.
 */
#include "platform/screens/Window.h"

#include "platform/screens/AppEvents.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/ScreenTransition.h"
#include "platform/screens/ViewController.h"

#include <QShowEvent>

namespace {
QPointer<Window>& currentWindow() {
    static QPointer<Window> w;
    return w;
}
} // namespace

Window::Window(QWidget* parent) : QWidget(parent) {
    const QSizeF size = Device::screenSize();
    // Fixed to the device's screen size, rounded to whole points by toSize.
    setFixedSize(size.toSize());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The latest window built replaces the previous one; the guarded pointer reads nullptr once it
    // is deleted.
    currentWindow() = this;
}

Window::~Window() {
    // Screens presented over the root are siblings of it; take the chain down first so no
    // screen tries to show what is already gone.
    if (m_root)
        m_root->dropPresentedChain();
}

Window* Window::current() {
    return currentWindow().data();
}

ViewController* Window::topScreen() const {
    ViewController* top = m_root;
    // Follows m_presented from the root, since only the last screen in the chain is visible.
    while (top && top->m_presented)
        top = top->m_presented;
    return top;
}

ViewController* Window::visibleViewController() const {
    ViewController* top = topScreen();
    // Only one level of stack is looked into.
    if (auto* nav = qobject_cast<NavigationController*>(top)) {
        if (ViewController* inner = nav->topViewController())
            return inner;
    }
    return top;
}

void Window::setRootViewController(ViewController* vc) {
    if (vc == m_root)
        return;
    // A slide's end may itself replace the root (a presentation made as the new root): finish
    // them all before reading what the root is.
    if (m_root) {
        m_root->presentTransition()->finish();
        for (ViewController* c = m_root->m_presented; c; c = c->m_presented) {
            if (c->m_presentTransition)
                c->m_presentTransition->finish();
        }
    }
    // Checked again because finishing a slide can run a presentAsRoot completion that has already
    // made vc the root.
    if (vc == m_root)
        return;
    ViewController* old = m_root;
    // Example: root R presents P, P presents Q; setting Q cuts the link from P, Q becomes root in
    // place with no callbacks, and R and P are let go.
    if (vc && old && vc->m_presenting) {
        for (ViewController* c = old->m_presented; c; c = c->m_presented) {
            if (c != vc)
                continue;
            // Already shown in the chain: it stays as it is and takes the root's place.
            vc->m_presenting->m_presented = nullptr;
            vc->m_presenting = nullptr;
            m_root = vc;
            letGo(old);
            return;
        }
    }
    ViewController* leaving = topScreen();
    // Appearance changes only while the window is visible.
    const bool onScreen = isVisible();
    if (onScreen && leaving)
        leaving->beginAppearance(false, false);

    m_root = vc;
    if (vc) {
        if (vc->parentWidget() != this)
            vc->setParent(this);
        // Managed so its own show event runs no callbacks; the appear pair comes from here.
        vc->setManaged(true);
        vc->setGeometry(rect());
        stackScreen(vc);
        if (onScreen)
            vc->beginAppearance(true, false);
        vc->show();
    }
    // The leaving screen ends its disappear before the old chain is released, and the new root
    // ends its appear last.
    if (leaving)
        leaving->endAppearance();
    if (old)
        letGo(old);
    if (vc)
        vc->endAppearance();
}

void Window::letGo(ViewController* old) {
    QList<QObject*> screens;
    // Collected before dropPresentedChain, which clears the links this loop walks.
    for (ViewController* c = old; c; c = c->m_presented)
        screens << c;
    AppEvents::instance().deliverScreensLetGo(screens);
    old->dropPresentedChain();
    ViewController::releaseScreen(old);
}

void Window::addOverlay(QWidget* w) {
    if (!w)
        return;
    if (w->parentWidget() != this)
        w->setParent(this);
    w->raise();
}

void Window::stackScreen(QWidget* screen) {
    if (!screen || screen->parentWidget() != this)
        return;
    QList<QWidget*> overlays;
    // Every widget child that is not a ViewController counts as an overlay; raising them again in
    // child order after the screen keeps their order among themselves.
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != screen && !qobject_cast<ViewController*>(w))
            overlays << w;
    }
    screen->raise();
    for (QWidget* w : overlays)
        w->raise();
}

void Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (ViewController* top = topScreen()) {
        top->beginAppearance(true, false);
        top->endAppearance();
    }
}

void Window::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    if (ViewController* top = topScreen()) {
        top->beginAppearance(false, false);
        top->endAppearance();
    }
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only screen children follow the window's size; overlays keep their own.
    for (QObject* child : children()) {
        if (auto* vc = qobject_cast<ViewController*>(child))
            vc->resize(size());
    }
}
