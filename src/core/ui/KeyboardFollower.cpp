/*
 * Moves a view with the keyboard: follow registers one observer per notification on the screen,
 * each reading the keyboard's end height and passing it to apply at once or after the Move's
 * delay. apply asks the Move for the view's frame at that height, sets or animates it, may raise
 * the view, and then runs the Move's follow-up.
 */
#include "core/ui/KeyboardFollower.h"

#include "platform/screens/AppEvents.h"
#include "platform/services/Dispatch.h"
#include "platform/services/NotificationCenter.h"
#include "platform/views/Keyboard.h"

#include <QPropertyAnimation>

void KeyboardFollower::follow(QObject* screen, Move rise, Move fall) {
    const auto observe = [this, screen](const QString& name, Move m) {
        NotificationCenter::defaultCenter().addObserver(
            screen, name, [this, screen, m](const QVariantMap& info) {
                // K is captured by value, so a delayed move uses the height from the notification
                // that scheduled it.
                const double K = info.value(Keyboard::FrameEndKey).toRectF().height();
                if (m.delayMs > 0)
                    Dispatch::after(m.delayMs, screen, [this, m, K] { apply(m, K); });
                else
                    apply(m, K);
            });
    };
    observe(Keyboard::WillShowNotification, std::move(rise));
    observe(Keyboard::WillHideNotification, std::move(fall));
}

void KeyboardFollower::apply(const Move& m, double keyboardHeight) {
    if (m_view && m.to) {
        move(m_view, m.to(keyboardHeight), m.ms);
        if (m.raise)
            m_view->raise();
    }
    if (m.then)
        m.then();
}

void KeyboardFollower::move(QWidget* view, const QRect& frame, int ms) {
    if (!view)
        return;
    if (ms <= 0) {
        view->setGeometry(frame);
        return;
    }
    auto* anim = new QPropertyAnimation(view, "geometry", view);
    anim->setDuration(ms);
    anim->setEndValue(frame);
    ActivityMonitor::track(anim);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
