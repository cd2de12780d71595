/*
 * Watches every mouse press, move and release in the application through an event filter and turns
 * left-button drags that start on the view or inside it into pan states. press records the target
 * and start point; move waits for a mostly horizontal move of at least kSlop, then cancels the
 * pressed widget and reports Began and each Changed step; release reports Ended. From Began on,
 * the filter returns true, so the events no longer reach the widgets beneath.
 */
#include "platform/views/PanGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

PanGestureRecognizer::PanGestureRecognizer(QWidget* view,
                                           std::function<void(PanGestureRecognizer*)> action)
    : QObject(view), m_view(view), m_action(std::move(action)) {
    // Filtering the whole application lets presses on any descendant be seen before that
    // descendant gets them.
    qApp->installEventFilter(this);
}

PanGestureRecognizer::~PanGestureRecognizer() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void PanGestureRecognizer::setTranslation(QPointF translation) {
    m_translation = translation;
}

bool PanGestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    // m_cancelling lets the synthetic release from cancelTarget pass to its target instead of
    // being read as the finger lifting.
    if (m_cancelling || !watched->isWidgetType() || !m_view)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    // One touch reaches the filter once per widget it propagates through, as a copy each time.
    if (me->timestamp() == m_lastTime && int(type) == m_lastType)
        return m_state == State::Began || m_state == State::Changed;
    m_lastTime = me->timestamp();
    m_lastType = int(type);
    if (type == QEvent::MouseButtonPress)
        return press(static_cast<QWidget*>(watched), me);
    if (type == QEvent::MouseMove)
        return move(me);
    return release(me);
}

bool PanGestureRecognizer::press(QWidget* target, QMouseEvent* event) {
    m_tracking = false;
    m_state = State::Possible;
    if (event->button() != Qt::LeftButton || !m_view->isVisible())
        return false;
    if (target != m_view && !m_view->isAncestorOf(target))
        return false;
    m_tracking = true;
    m_target = target;
    m_start = m_last = event->globalPosition();
    return false;
}

bool PanGestureRecognizer::move(QMouseEvent* event) {
    if (!m_tracking)
        return false;
    if (!(event->buttons() & Qt::LeftButton)) {
        m_tracking = false;
        m_state = State::Possible;
        return false;
    }
    const QPointF global = event->globalPosition();
    if (m_state == State::Possible) {
        const QPointF d = global - m_start;
        // Example: a move of (12, 5) begins a pan; (8, 2) is under the slop and (12, 15) is mostly
        // vertical, so both keep waiting in Possible.
        if (std::abs(d.x()) < kSlop || std::abs(d.x()) < std::abs(d.y()))
            return false;
        cancelTarget(event);
        // Starts from the press point, so the slop already travelled is part of the first
        // translation.
        m_translation = global - m_start;
        m_last = global;
        report(State::Began);
        return true;
    }
    m_translation += global - m_last;
    m_last = global;
    report(State::Changed);
    return true;
}

bool PanGestureRecognizer::release(QMouseEvent* event) {
    if (!m_tracking || event->button() != Qt::LeftButton)
        return false;
    m_tracking = false;
    if (m_state == State::Possible)
        return false;
    // Adds the last stretch before the lift, so Ended carries the whole movement.
    m_translation += event->globalPosition() - m_last;
    report(State::Ended);
    m_state = State::Possible;
    return true;
}

void PanGestureRecognizer::cancelTarget(QMouseEvent* event) {
    if (!m_target)
        return;
    // The pressed widget sees the touch end far outside itself.
    const QPointF away(-1e6, -1e6);
    QMouseEvent cancel(QEvent::MouseButtonRelease, away, m_target->mapToGlobal(away),
                       Qt::LeftButton, Qt::NoButton, event->modifiers(), event->pointingDevice());
    // The real touch's timestamp keeps the synthetic release in order with the touch it ends.
    cancel.setTimestamp(event->timestamp());
    m_cancelling = true;
    QCoreApplication::sendEvent(m_target, &cancel);
    m_cancelling = false;
}

void PanGestureRecognizer::report(State state) {
    // The state is set before the action runs, so the action reads the state it is called for.
    m_state = state;
    if (m_action)
        m_action(this);
}
