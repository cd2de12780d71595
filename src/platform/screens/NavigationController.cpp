/*
 * Keeps a stack of screens and slides between them. m_stack holds guarded pointers, and
 * viewControllers returns the live list with deleted screens dropped, so each operation reads it
 * afresh. Each change first finishes any running slide, rewrites the stack, then calls transition.
 * transition sends appearance calls when on screen, places the two screens and hands their moves
 * to ScreenTransition; its completion hides the screen left behind, ends appearance and lets go of
 * released screens. During an animated slide, an application-wide event filter swallows touches
 * inside the controller, and a touch held on the back button is replayed as a click afterwards.
 */
#include "platform/screens/NavigationController.h"

#include "platform/screens/ScreenTransition.h"
#include "platform/services/Dispatch.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>

NavigationController::NavigationController(ViewController* root, QWidget* parent)
    : ViewController(parent), m_transition(new ScreenTransition(this)) {
    if (root)
        pushViewController(root, false);
}

NavigationController::~NavigationController() {
    // Removes the application event filter in case the controller is destroyed during a slide.
    holdTaps(false);
}

QList<ViewController*> NavigationController::viewControllers() const {
    QList<ViewController*> out;
    for (const QPointer<ViewController>& vc : m_stack) {
        if (vc)
            out << vc.data();
    }
    return out;
}

ViewController* NavigationController::topViewController() const {
    const QList<ViewController*> vcs = viewControllers();
    return vcs.isEmpty() ? nullptr : vcs.last();
}

void NavigationController::viewDidLoad() {
    // Only the top screen is built here; a lower screen is loaded by transition when it becomes
    // the top.
    if (ViewController* top = topViewController())
        top->loadViewIfNeeded();
}

QList<ViewController*> NavigationController::appearanceChildren() const {
    if (ViewController* top = topViewController())
        return {top};
    return {};
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // Only records the flag; nothing is shown, hidden or animated here.
    Q_UNUSED(animated)
    m_barHidden = hidden;
}

void NavigationController::adopt(ViewController* vc) {
    // A screen new to the controller starts hidden, so it does not show before transition places
    // it; one that is already a child keeps its visibility.
    if (vc->parentWidget() != this) {
        vc->setParent(this);
        vc->hide();
    }
    vc->setManaged(true);
    vc->setGeometry(rect());
}

void NavigationController::pushViewController(ViewController* vc, bool animated) {
    // Refuses null, the controller itself, nested navigation controllers, a screen already in the
    // stack, a presented screen, and an ancestor of this controller, which would make the widget
    // tree a loop.
    if (!vc || vc == this || qobject_cast<NavigationController*>(vc) ||
        viewControllers().contains(vc) || vc->presentingViewController() ||
        vc->isAncestorOf(this)) {
        qWarning("NavigationController: refused to push %s",
                 vc ? vc->metaObject()->className() : "nothing");
        return;
    }
    // Brings a running slide to its end first, so two slides never overlap.
    m_transition->finish();
    ViewController* from = topViewController();
    adopt(vc);
    m_stack << vc;
    // Animates only when a screen was already there; the first push just appears.
    transition(from, vc, true, animated && from, {});
}

ViewController* NavigationController::popViewController(bool animated) {
    const QList<ViewController*> vcs = viewControllers();
    if (vcs.size() < 2)
        return nullptr;
    // Pops to the second screen from the top, so a stack of [A,B,C] returns C.
    const QList<ViewController*> popped = popToViewController(vcs.at(vcs.size() - 2), animated);
    return popped.isEmpty() ? nullptr : popped.last();
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated) {
    // The literal 0 selects the int overload, which means the root.
    return popToViewController(0, animated);
}

QList<ViewController*> NavigationController::popToViewController(int index, bool animated) {
    const QList<ViewController*> vcs = viewControllers();
    if (index < 0 || index >= vcs.size())
        return {};
    return popToViewController(vcs.at(index), animated);
}

QList<ViewController*> NavigationController::popToViewController(ViewController* vc,
                                                                 bool animated) {
    m_transition->finish();
    QList<ViewController*> vcs = viewControllers();
    const qsizetype index = vcs.indexOf(vc);
    // When the screen is not in the stack, or is already on top, nothing is popped and no slide
    // starts.
    if (index < 0 || index == vcs.size() - 1)
        return {};
    const QList<ViewController*> popped = vcs.mid(index + 1);
    ViewController* from = vcs.last();
    vcs.resize(index + 1);
    m_stack.clear();
    for (ViewController* v : vcs)
        m_stack << v;
    // Popped screens are released only after the slide, so they stay drawn while they slide out.
    transition(from, vc, false, animated, popped);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController*>& list, bool animated) {
    m_transition->finish();
    const QList<ViewController*> old = viewControllers();
    QList<ViewController*> next;
    for (ViewController* vc : list) {
        // Null entries, the controller itself, nested navigation controllers and repeats are
        // skipped without a warning; the first occurrence keeps its place.
        if (vc && vc != this && !qobject_cast<NavigationController*>(vc) && !next.contains(vc))
            next << vc;
    }
    QList<ViewController*> released;
    for (ViewController* vc : old) {
        if (!next.contains(vc))
            released << vc;
    }
    for (ViewController* vc : next)
        adopt(vc);
    m_stack.clear();
    for (ViewController* vc : next)
        m_stack << vc;

    ViewController* from = old.isEmpty() ? nullptr : old.last();
    ViewController* to = next.isEmpty() ? nullptr : next.last();
    // The top is unchanged, for example when only lower screens change: there is no slide, and
    // released screens are let go at once.
    if (from == to) {
        for (ViewController* vc : released)
            releaseScreen(vc);
        return;
    }
    // Forward when the new top was not in the old stack, so a new top slides in like a push, and
    // going back to an old screen slides like a pop.
    transition(from, to, !old.contains(to), animated && from && to, released);
}

void NavigationController::transition(ViewController* from, ViewController* to, bool forward,
                                      bool animated, const QList<ViewController*>& released) {
    // The completion uses this same captured value, so every begin of appearance is matched by an
    // end.
    const bool onScreen = isOnScreen();
    if (onScreen) {
        if (to)
            to->loadViewIfNeeded(); // built before the old screen hears that it goes
        if (from)
            from->beginAppearance(false, animated);
        if (to)
            to->beginAppearance(true, animated);
    }
    if (to) {
        to->setGeometry(rect());
        to->show();
        // A pop keeps the old screen above the revealed one while it slides away; a push raises
        // the new one over the old one.
        if (from && !forward)
            to->stackUnder(from);
        else
            to->raise();
    }

    const int w = width();
    // Example: w=375 gives behind=-125. A push moves the new screen from x=375 to 0 and the old
    // one from 0 to -125; a pop does the reverse.
    const int behind = -w / 3;
    QList<ScreenTransition::Move> moves;
    if (to)
        moves << ScreenTransition::Move{to, QPoint(forward ? w : behind, 0), QPoint(0, 0)};
    if (from)
        moves << ScreenTransition::Move{from, QPoint(0, 0), QPoint(forward ? behind : w, 0)};

    if (animated)
        holdTaps(true);
    QPointer<NavigationController> self(this);
    QPointer<ViewController> fromRef(from);
    QPointer<ViewController> toRef(to);
    QList<QPointer<ViewController>> releasedRefs(released.begin(), released.end());
    // Screens and the controller are captured as guarded pointers, because any of them may be
    // deleted during the slide.
    m_transition->start(moves, animated, [self, fromRef, toRef, releasedRefs, onScreen] {
        if (!self)
            return;
        // The screen left behind is hidden at its place; a caller may already have taken it.
        if (fromRef && fromRef->parentWidget() == self && fromRef != self->topViewController()) {
            fromRef->hide();
            fromRef->move(0, 0);
        }
        if (onScreen) {
            if (fromRef)
                fromRef->endAppearance();
            if (toRef)
                toRef->endAppearance();
        }
        for (const QPointer<ViewController>& vc : releasedRefs) {
            // Skips a released screen that was put back into the stack or taken elsewhere during
            // the slide.
            if (vc && vc->parentWidget() == self && !self->viewControllers().contains(vc))
                releaseScreen(vc);
        }
        self->slideEnded();
    });
}

void NavigationController::holdTaps(bool hold) {
    // Without an application object there is nothing to install a filter on.
    if (!QCoreApplication::instance())
        return;
    if (hold)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool NavigationController::onBackButton(QPoint global) const {
    const QList<ViewController*> vcs = viewControllers();
    if (vcs.size() < 2)
        return false; // the root's left button leads nowhere back
    ViewController* top = vcs.last();
    const QAbstractButton* back = top->backButton();
    // A back button that is missing, disabled or hidden never queues a back tap.
    if (!back || !back->isEnabled() || !back->isVisibleTo(top))
        return false;
    // Where the finger sees it now, or where it comes to rest with its screen at the top.
    const QRect now(back->mapToGlobal(QPoint()), back->size());
    const QRect atRest(mapToGlobal(back->mapTo(top, QPoint())), back->size());
    return now.contains(global) || atRest.contains(global);
}

void NavigationController::slideEnded() {
    // While a finger is still down, the filter stays until its release, which calls slideEnded
    // again.
    if (!m_holding)
        holdTaps(false);
    QPointer<QAbstractButton> back = m_queuedBack;
    m_queuedBack = nullptr;
    if (!back)
        return;
    // On the next turn, once every screen has heard that the slide is over.
    Dispatch::after(0, this, [this, back] {
        // Dropped when the top screen has changed in the meantime; if another slide has started,
        // the click waits for that slide to end.
        if (!back || !topViewController() || topViewController()->backButton() != back)
            return;
        if (m_transition->isRunning())
            m_queuedBack = back;
        else
            back->click();
    });
}

bool NavigationController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // The application-wide filter also sees objects that are not widgets; only widgets are judged
    // here.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const bool inside = widget == this || isAncestorOf(widget);
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press at rest also clears a hold whose release never arrived.
        if (!m_transition->isRunning()) {
            m_holding = false; // a new touch at rest: whatever was held has ended
            return false;
        }
        // Touches outside the controller pass through, even during a slide.
        if (!inside)
            return false;
        if (!m_holding) {
            m_holding = true;
            // The position of the press decides, once, whether the held touch counts as a back
            // tap.
            m_holdingOnBack = onBackButton(mouse->globalPosition().toPoint());
        }
        return true;
    case QEvent::MouseMove:
        return m_holding && inside;
    default: // release, wherever it goes, ends the held touch
        if (!m_holding)
            return false;
        // Another button is still down, so the touch goes on.
        if (mouse->buttons() != Qt::NoButton)
            return inside;
        m_holding = false;
        // A touch that began on the back button during the slide clicks the new top's back button
        // once the slide and the touch are both over.
        if (m_holdingOnBack && !m_queuedBack)
            if (ViewController* top = topViewController())
                m_queuedBack = top->backButton();
        m_holdingOnBack = false;
        // The slide is already over, so this release was the last thing holding the filter.
        if (!m_transition->isRunning())
            slideEnded();
        // A release outside the controller still ends the held touch, but it is passed on.
        return inside;
    }
}

void NavigationController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    // Only the live stack is resized; positions are left to any running slide.
    for (ViewController* vc : viewControllers())
        vc->resize(size());
}
