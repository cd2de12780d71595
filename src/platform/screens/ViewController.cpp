/*
 * Drives the appearance callbacks and the presentation chain of screens. beginAppearance and
 * endAppearance move m_appearance through Appearing to Appeared or through Disappearing to
 * Disappeared and repeat the call on appearanceChildren; containers call them on managed screens,
 * while unmanaged screens call them from their own show and hide events. Presentation links each
 * host to what it presents through m_presented and m_presenting, forming a chain of sibling
 * widgets: presenting slides the new screen up and then hides the host, dismissing slides the
 * chain's top down and releases every screen in it. Each host owns one ScreenTransition, and any
 * slide still playing is finished before the links change.
 */
#include "platform/screens/ViewController.h"

#include "platform/screens/AppEvents.h"
#include "platform/screens/NavigationController.h"
#include "platform/screens/ScreenTransition.h"
#include "platform/screens/Window.h"

#include <QShowEvent>

ViewController::ViewController(QWidget* parent) : QWidget(parent) {
    // Only a visible screen hears the warning; the connection ends with this object, its context.
    connect(&AppEvents::instance(), &AppEvents::memoryWarning, this, [this] {
        if (isVisible())
            didReceiveMemoryWarning();
    });
}

ViewController::~ViewController() {
    // Presented screens are siblings in the container, not children, so they would outlive this
    // one; the chain is hidden and deleted later first.
    dropPresentedChain();
    if (ViewController* presenter = m_presenting; presenter && presenter->m_presented == this) {
        // Deleted while presented: what was beneath is what the user sees again.
        presenter->m_presented = nullptr;
        presenter->show();
        // The presenter went to Disappeared when this screen appeared over it; it gets a full
        // appear pair back only when this screen was on screen.
        if (isOnScreen()) {
            presenter->beginAppearance(true, false);
            presenter->endAppearance();
        }
    }
}

QWidget* ViewController::view() {
    loadViewIfNeeded();
    return this;
}

void ViewController::loadViewIfNeeded() {
    if (m_loaded)
        return;
    // Set before viewDidLoad, so a viewDidLoad that calls view() does not load a second time.
    m_loaded = true;
    viewDidLoad();
}

NavigationController* ViewController::navigationController() const {
    // Walks every widget ancestor, so a screen embedded inside a stack's screen still finds that
    // stack.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* nav = qobject_cast<NavigationController*>(p))
            return nav;
    }
    return nullptr;
}

bool ViewController::isCovered() const {
    const NavigationController* nav = navigationController();
    return nav && nav->topViewController() != this;
}

void ViewController::didReceiveMemoryWarning() {}

void ViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Non-spontaneous events come from show() and hide() in the application, not the window
    // system; managed screens are skipped so a container's calls are not doubled, and the state
    // check keeps a transition already under way from being started again.
    if (!m_managed && !event->spontaneous() && m_appearance == Appearance::Disappeared) {
        beginAppearance(true, false);
        endAppearance();
    }
}

void ViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!m_managed && !event->spontaneous() && m_appearance == Appearance::Appeared) {
        beginAppearance(false, false);
        endAppearance();
    }
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    // Appearing while Appearing or Appeared, or disappearing while Disappearing or Disappeared,
    // returns here without callbacks.
    if (appearing == isOnScreen())
        return;
    // Kept so endAppearance hands viewDidAppear or viewDidDisappear the same flag.
    m_animated = animated;
    if (appearing) {
        // Makes sure viewDidLoad has run before viewWillAppear.
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // Copied into guarded pointers first, since a callback may delete a child or change the list
    // while the loop runs.
    QList<QPointer<ViewController>> children;
    for (ViewController* child : appearanceChildren())
        children << child;
    for (const QPointer<ViewController>& child : children) {
        if (child)
            child->beginAppearance(appearing, animated);
    }
}

void ViewController::endAppearance() {
    // Only a transition begun by beginAppearance ends here; in Appeared or Disappeared nothing
    // runs and no child is called.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_animated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_animated);
    } else {
        return;
    }
    QList<QPointer<ViewController>> children;
    for (ViewController* child : appearanceChildren())
        children << child;
    for (const QPointer<ViewController>& child : children) {
        if (child)
            child->endAppearance();
    }
}

void ViewController::releaseScreen(ViewController* vc) {
    if (!vc)
        return;
    // Hidden while still managed, so its hide event runs no callbacks; the container drives those.
    vc->hide();
    vc->m_managed = false;
    vc->setParent(nullptr);
    // Queued with vc as context: on a later turn vc is deleted only if it is still unparented and
    // hidden, so a caller that reparents or shows it in between keeps it.
    QMetaObject::invokeMethod(
        vc,
        [vc] {
            if (!vc->parent() && !vc->isVisible())
                vc->deleteLater();
        },
        Qt::QueuedConnection);
}

ViewController* ViewController::presentationHost() {
    // The outermost ViewController ancestor hosts presentations. Example: Window holding a stack
    // holding Detail gives the stack as Detail's host, so the chain links live on the screen
    // directly in the container.
    ViewController* host = this;
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* vc = qobject_cast<ViewController*>(p))
            host = vc;
    }
    return host;
}

const ViewController* ViewController::presentationHost() const {
    return const_cast<ViewController*>(this)->presentationHost();
}

ViewController* ViewController::presentingViewController() const {
    return presentationHost()->m_presenting;
}

ViewController* ViewController::presentedViewController() const {
    return presentationHost()->m_presented;
}

ScreenTransition* ViewController::presentTransition() {
    if (!m_presentTransition)
        m_presentTransition = new ScreenTransition(this);
    return m_presentTransition;
}

void ViewController::presentViewController(ViewController* vc, bool animated,
                                           std::function<void()> completion) {
    if (!vc || vc == this)
        return;
    ViewController* host = presentationHost();
    QWidget* container = host->parentWidget();
    // Refused when the host already presents one, has no container, vc is already presented or
    // parented, or vc contains the host; an unparented vc is deleted later because this call took
    // ownership.
    if (host->m_presented || !container || vc->m_presenting || vc->parent() ||
        vc->isAncestorOf(host)) {
        qWarning("ViewController: refused to present %s over %s", vc->metaObject()->className(),
                 host->metaObject()->className());
        if (!vc->parent())
            vc->deleteLater();
        return;
    }
    // A slide of this host still playing is completed, and its completion run, before the links
    // change.
    host->presentTransition()->finish();

    vc->setParent(container);
    vc->m_managed = true;
    vc->m_presenting = host;
    host->m_presented = vc;
    vc->setGeometry(container->rect());
    // In a Window, stackScreen keeps overlays above vc; in any other container raise puts it above
    // every sibling.
    if (auto* window = qobject_cast<Window*>(container))
        window->stackScreen(vc);
    else
        vc->raise();
    // Callbacks run only when the host is on screen; presenting under a hidden window changes no
    // appearance state.
    const bool onScreen = host->isOnScreen();
    if (onScreen) {
        vc->loadViewIfNeeded();
        // The host's disappear begins before vc's appear, and both end together in the done
        // callback.
        host->beginAppearance(false, animated);
        vc->beginAppearance(true, animated);
    }
    vc->show();
    QPointer<ViewController> hostRef(host);
    QPointer<ViewController> vcRef(vc);
    // Slides from one container height below to the origin, e.g. a container 800 high moves vc
    // from (0,800) to (0,0). The host is hidden only if vc is still what it presents, so a
    // dismissal during the slide leaves the host visible.
    host->presentTransition()->start({{vc, QPoint(0, container->height()), QPoint(0, 0)}}, animated,
                                     [hostRef, vcRef, onScreen, completion] {
                                         // The screen beneath stays alive but out of reach of
                                         // input.
                                         if (hostRef && vcRef && hostRef->m_presented == vcRef)
                                             hostRef->hide();
                                         if (onScreen) {
                                             if (hostRef)
                                                 hostRef->endAppearance();
                                             if (vcRef)
                                                 vcRef->endAppearance();
                                         }
                                         if (completion)
                                             completion();
                                     });
}

void ViewController::presentAsRoot(ViewController* vc, bool animated,
                                   std::function<void()> completion) {
    QPointer<ViewController> vcRef(vc);
    // The root handoff waits for the slide to end; setRootViewController then finds vc in the
    // chain and lets go of the old root and every screen between them.
    presentViewController(vc, animated, [vcRef, completion] {
        if (vcRef) {
            if (auto* window = qobject_cast<Window*>(vcRef->parentWidget()))
                window->setRootViewController(vcRef);
        }
        if (completion)
            completion();
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    ViewController* host = presentationHost();
    // Three cases: the host presents one, so that chain goes; the host was presented, so its
    // presenter dismisses it; neither, so completion runs at once.
    if (host->m_presented)
        host->dismissPresented(animated, std::move(completion));
    else if (host->m_presenting)
        host->m_presenting->dismissPresented(animated, std::move(completion));
    else if (completion)
        completion();
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    // Every slide in the chain is completed first, so the chain read below is settled.
    presentTransition()->finish();
    for (ViewController* c = m_presented; c; c = c->m_presented) {
        if (c->m_presentTransition)
            c->m_presentTransition->finish();
    }
    ViewController* target = m_presented;
    if (!target) {
        if (completion)
            completion();
        return;
    }
    QList<QPointer<ViewController>> leaving;
    // Example: A presents B, B presents C; dismissing from A gathers [B, C], only C slides down,
    // and B, already hidden and Disappeared, gets no callbacks.
    for (ViewController* c = target; c; c = c->m_presented)
        leaving << c;
    ViewController* top = leaving.last();
    // Cut at once so presentedViewController reads nullptr during the slide.
    m_presented = nullptr;
    target->m_presenting = nullptr;

    const bool onScreen = top->isOnScreen();
    if (onScreen) {
        top->beginAppearance(false, animated);
        beginAppearance(true, animated);
    }
    // Shown before the slide so it lies under the screen moving away.
    show();
    // The slide covers the container's height, or the screen's own when it has no parent.
    const int height = top->parentWidget() ? top->parentWidget()->height() : top->height();
    QPointer<ViewController> self(this);
    QPointer<ViewController> topRef(top);
    presentTransition()->start({{top, QPoint(0, 0), QPoint(0, height)}}, animated,
                               [self, topRef, leaving, onScreen, completion] {
                                   if (onScreen) {
                                       if (topRef)
                                           topRef->endAppearance();
                                       if (self)
                                           self->endAppearance();
                                   }
                                   for (const QPointer<ViewController>& c : leaving) {
                                       if (!c)
                                           continue;
                                       // Links are cleared before release, so a later deletion
                                       // does not take the destructor's path that shows a
                                       // presenter again.
                                       c->m_presented = nullptr;
                                       c->m_presenting = nullptr;
                                       releaseScreen(c);
                                   }
                                   if (completion)
                                       completion();
                               });
}

void ViewController::dropPresentedChain() {
    QPointer<ViewController> c = m_presented;
    m_presented = nullptr;
    while (c) {
        QPointer<ViewController> next = c->m_presented;
        c->m_presented = nullptr;
        c->m_presenting = nullptr;
        // Unmanaged before hide, so a screen still Appeared gets its disappear callbacks from its
        // own hide event; next is read before the links are cut.
        c->m_managed = false;
        c->hide();
        c->deleteLater();
        c = next;
    }
}
