#include "platform/views/TouchRules.h"

#include "platform/views/ScrollView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

namespace {
constexpr double kMaxSpeed = 6.0; // points per ms
constexpr qint64 kVelocityWindowMs = 100;
} // namespace

void TouchRules::ensureInstalled() {
    static QPointer<TouchRules> instance;
    QCoreApplication* app = QCoreApplication::instance();
    if (!instance && app) {
        instance = new TouchRules(app);
        app->installEventFilter(instance);
    }
}

int TouchRules::tapSlop() {
    return QApplication::startDragDistance();
}

namespace {
void installTouchRules() {
    TouchRules::ensureInstalled();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installTouchRules)

bool TouchRules::eventFilter(QObject* obj, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a quick double tap
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    if (m_cancelling)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    if (!obj->isWidgetType()) {
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease &&
            event->spontaneous() && obj->isWindowType())
            holdFocus(static_cast<QWindow*>(obj), me);
        return false;
    }
    followForFocus(me);
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
        return press(static_cast<QWidget*>(obj), me);
    if (event->type() == QEvent::MouseMove)
        return move(me);
    return release(me);
}

bool TouchRules::press(QWidget* target, QMouseEvent* me) {
    if (me->button() != Qt::LeftButton)
        return false;
    if (m_pressed && me->timestamp() == m_pressTime)
        return false; // the same press, propagating to a parent
    reset();
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (auto* sv = qobject_cast<ScrollView*>(w))
            m_chain.append(sv);
    }
    bool moving = false;
    for (auto& sv : m_chain)
        moving = moving || sv->isDecelerating();
    for (auto& sv : m_chain)
        sv->touchBegan(moving);
    m_pressed = true;
    m_undecided = !m_chain.isEmpty();
    m_target = target;
    m_pressTime = me->timestamp();
    m_pressGlobal = me->globalPosition();
    m_samples = {{me->timestamp(), me->globalPosition()}};
    return false;
}

// A touch that goes past the tap slop is no tap, whether or not a scroll view takes it: a
// pressed button hears the finger lift far away, so that it does not click where the finger
// lifts on it.
void TouchRules::cancelButtonPastSlop(QMouseEvent* me) {
    if (m_buttonCancelled || !qobject_cast<QAbstractButton*>(m_target))
        return;
    const QPointF d = me->globalPosition() - m_pressGlobal;
    if (std::abs(d.x()) + std::abs(d.y()) < tapSlop())
        return;
    m_buttonCancelled = true;
    cancelTarget(me);
}

bool TouchRules::move(QMouseEvent* me) {
    if (!m_pressed)
        return false;
    if (!(me->buttons() & Qt::LeftButton)) {
        reset();
        return false;
    }
    const QPointF global = me->globalPosition();
    addSample(me->timestamp(), global);
    if (!m_active) {
        if (m_undecided == false) {
            cancelButtonPastSlop(me);
            return false; // no scroll view wanted this gesture
        }
        // Small moves before the gesture is decided are the finger's tremor: a text field
        // or a page would select with them.
        const QPointF d = global - m_pressGlobal;
        if (std::abs(d.x()) + std::abs(d.y()) < tapSlop())
            return true;
        m_active = takerOf(d);
        if (!m_active) {
            m_undecided = false;
            cancelButtonPastSlop(me);
            return false;
        }
        cancelTarget(me);
        for (auto& sv : m_chain) {
            if (sv && sv != m_active)
                sv->touchEndedWithoutDrag();
        }
        m_active->dragBegan();
    }
    if (m_active)
        m_active->dragMoved((m_pressGlobal - global).toPoint());
    return true;
}

bool TouchRules::release(QMouseEvent* me) {
    if (!m_pressed || me->button() != Qt::LeftButton)
        return false;
    if (m_active) {
        addSample(me->timestamp(), me->globalPosition());
        QPointer<ScrollView> active = m_active;
        const QPointF v = velocity();
        reset();
        active->dragEnded(-v);
        return true;
    }
    const auto chain = m_chain;
    reset();
    for (auto& sv : chain) {
        if (sv)
            sv->touchEndedWithoutDrag();
    }
    return false;
}

// The innermost scroll view that moves along the finger's way; among those, the first that
// still has room that way, unless none has, as a view that stops at its end does not rubber-band.
ScrollView* TouchRules::takerOf(QPointF distance) const {
    const auto o = std::abs(distance.y()) > std::abs(distance.x()) ? Qt::Vertical : Qt::Horizontal;
    // The content moves against the finger: a finger going up shows what lies further down.
    const int way = (o == Qt::Vertical ? distance.y() : distance.x()) < 0 ? 1 : -1;
    ScrollView* first = nullptr;
    for (const auto& sv : m_chain) {
        if (!sv || !sv->canScroll(o))
            continue;
        if (sv->hasRoom(o, way))
            return sv;
        if (!first)
            first = sv;
    }
    return first;
}

// The pressed widget sees the finger lift far outside it. A button first sees the finger
// leave it, so that it hears it is released (a release alone only clears its down state,
// with no signal); any other widget does not, as a text field or a page would select text
// with that move.
void TouchRules::cancelTarget(QMouseEvent* me) {
    if (!m_target)
        return;
    const QPointF away(-1e6, -1e6);
    QMouseEvent leave(QEvent::MouseMove, away, m_target->mapToGlobal(away), Qt::NoButton,
                      Qt::LeftButton, me->modifiers(), me->pointingDevice());
    leave.setTimestamp(me->timestamp());
    QMouseEvent cancel(QEvent::MouseButtonRelease, away, m_target->mapToGlobal(away),
                       Qt::LeftButton, Qt::NoButton, me->modifiers(), me->pointingDevice());
    cancel.setTimestamp(me->timestamp());
    m_cancelling = true;
    QPointer<QWidget> target = m_target;
    if (qobject_cast<QAbstractButton*>(target))
        QCoreApplication::sendEvent(target, &leave);
    if (target)
        QCoreApplication::sendEvent(target, &cancel);
    m_cancelling = false;
}

// Qt gives focus on a press before any filter of the pressed widget sees it. So when the
// press arrives at the window, the widgets it would focus lose their click focus until the
// press has reached the widget under the finger; the one Qt would have chosen takes focus
// once the touch ends as a tap.
void TouchRules::holdFocus(QWindow* window, QMouseEvent* me) {
    giveBackFocusPolicies();
    m_focusOnTap = nullptr;
    if (me->button() != Qt::LeftButton || QApplication::activePopupWidget())
        return;
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            top = w;
    if (!top)
        return;
    QPoint local = me->position().toPoint();
    QWidget* hit = top->childAt(local);
    if (!hit)
        hit = top;
    local = hit->mapFrom(top, local);
    // The walk Qt makes: the innermost enabled widget under the finger that takes focus on
    // a click, up to one that has focus already. Without it Qt walks on to the next one out,
    // which loses its click focus as well.
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        QWidget* proxy = w->focusProxy() ? w->focusProxy() : w;
        if (w->isEnabled() && w->rect().contains(local) && (w->focusPolicy() & Qt::ClickFocus) &&
            (proxy->focusPolicy() & Qt::ClickFocus)) {
            if (!m_focusOnTap) {
                m_focusOnTap = w;
                m_focusPress = me->globalPosition();
            }
            m_heldPolicies.append({w, w->focusPolicy()});
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::ClickFocus));
        }
        if (w->isWindow() || proxy->hasFocus())
            break;
        local += w->pos();
    }
    if (!m_heldPolicies.isEmpty()) // in case the press never reaches a widget
        QMetaObject::invokeMethod(
            this, [this] { giveBackFocusPolicies(); }, Qt::QueuedConnection);
}

void TouchRules::giveBackFocusPolicies() {
    for (const auto& [w, policy] : std::as_const(m_heldPolicies))
        if (w)
            w->setFocusPolicy(policy);
    m_heldPolicies.clear();
}

// Every touch event on its way to a widget, once each copy.
void TouchRules::followForFocus(QMouseEvent* me) {
    switch (me->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        giveBackFocusPolicies();
        return;
    case QEvent::MouseMove:
        if (m_focusOnTap && (me->globalPosition() - m_focusPress).manhattanLength() >= tapSlop())
            m_focusOnTap = nullptr;
        return;
    case QEvent::MouseButtonRelease: {
        QPointer<QWidget> w = m_focusOnTap;
        m_focusOnTap = nullptr;
        if (w && me->button() == Qt::LeftButton && w->isEnabled() && w->isVisible() &&
            (me->globalPosition() - m_focusPress).manhattanLength() < tapSlop())
            w->setFocus(Qt::MouseFocusReason);
        return;
    }
    default:
        return;
    }
}

void TouchRules::addSample(quint64 t, QPointF p) {
    m_samples.push_back({t, p});
    while (m_samples.size() > 2 && t - m_samples.front().t > quint64(kVelocityWindowMs))
        m_samples.erase(m_samples.begin());
}

// Finger speed over the last moments, points per ms; zero when the finger rested.
QPointF TouchRules::velocity() const {
    if (m_samples.size() < 2)
        return {};
    const Sample& last = m_samples.back();
    const Sample& prev = m_samples[m_samples.size() - 2];
    if (last.t - prev.t > quint64(kVelocityWindowMs))
        return {};
    const Sample& first = m_samples.front();
    const double dt = double(last.t - first.t);
    if (dt <= 0)
        return {};
    QPointF v = (last.p - first.p) / dt;
    v.setX(std::clamp(v.x(), -kMaxSpeed, kMaxSpeed));
    v.setY(std::clamp(v.y(), -kMaxSpeed, kMaxSpeed));
    return v;
}

void TouchRules::reset() {
    m_pressed = false;
    m_undecided = true;
    m_buttonCancelled = false;
    m_active = nullptr;
    m_target = nullptr;
    m_chain.clear();
    m_samples.clear();
}
