/*
 * Filters mouse events on the one view it is created for, as that view's child. A left press
 * records its point and is consumed. The matching left release runs the action only when it lands
 * inside the view and within the slop of the press.
 */
#include "platform/views/TapGestureRecognizer.h"

#include <QMouseEvent>
#include <QWidget>

namespace {
// Manhattan distance in view coordinates: a move of (6, 5) sums to 11 and is no tap.
constexpr int kSlop = 10;
}

TapGestureRecognizer::TapGestureRecognizer(QWidget* view, std::function<void()> action)
    : QObject(view), m_action(std::move(action)) {
    view->installEventFilter(this);
}

bool TapGestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    auto* view = qobject_cast<QWidget*>(watched);
    if (!view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_pressPos = me->position().toPoint();
        return true; // the view takes the press, so that the release comes back here
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        // A release with no recorded press, or of another button, passes on untouched.
        if (!m_pressed || me->button() != Qt::LeftButton)
            return false;
        m_pressed = false;
        const QPoint pos = me->position().toPoint();
        if ((pos - m_pressPos).manhattanLength() < kSlop && view->rect().contains(pos) &&
            m_action) {
            // A copy: the action may take the view, and this recogniser, away.
            const auto action = m_action;
            action();
        }
        // The release is consumed whether or not it counted as a tap.
        return true;
    }
    default:
        return false;
    }
}
