/*
 * Draws a red dot in the top-right corner of its parent view and keeps it there by filtering the
 * parent's resize events. showBadge finds or makes the one badge child and stores the style and
 * value. It rebuilds the breathing animation only when the animation kind changes. clearBadge
 * removes the filter and takes the badge away.
 */
#include "platform/views/BadgeView.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

BadgeView::BadgeView(QWidget* view) : QWidget(view) {
    setObjectName(QStringLiteral("badge"));
    // Taps pass through the dot to the view beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    view->installEventFilter(this);
    place();
}

BadgeView* BadgeView::badgeOf(const QWidget* view) {
    return view ? view->findChild<BadgeView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

BadgeView* BadgeView::showBadge(QWidget* view, Style style, int value, Animation animation) {
    if (!view)
        return nullptr;
    BadgeView* badge = badgeOf(view);
    if (!badge)
        badge = new BadgeView(view);
    badge->m_style = style;
    badge->m_value = value;
    // A repeat show with the same animation leaves a running pulse as it is rather than restarting
    // it.
    if (animation != badge->m_animation) {
        badge->m_animation = animation;
        delete badge->m_breath;
        badge->m_breath = nullptr;
        badge->m_opacity = 1.0;
        if (animation == Animation::Breathe) {
            badge->m_breath = new QVariantAnimation(badge);
            // One breath lasts 1.6 s: opacity goes from 1.0 down to 0.2 at the midpoint and back,
            // repeated without end (loop count -1).
            badge->m_breath->setDuration(1600);
            badge->m_breath->setStartValue(1.0);
            badge->m_breath->setKeyValueAt(0.5, 0.2);
            badge->m_breath->setEndValue(1.0);
            badge->m_breath->setLoopCount(-1);
            connect(badge->m_breath, &QVariantAnimation::valueChanged, badge,
                    [badge](const QVariant& v) {
                        badge->m_opacity = v.toReal();
                        badge->update();
                    });
            badge->m_breath->start();
        }
    }
    badge->raise();
    badge->show();
    badge->update();
    return badge;
}

void BadgeView::clearBadge(QWidget* view) {
    if (BadgeView* badge = badgeOf(view)) {
        view->removeEventFilter(badge);
        badge->hide();
        badge->deleteLater();
        // Unparented at once so badgeOf stops finding it, and a showBadge before the deferred
        // delete runs makes a fresh badge.
        badge->setParent(nullptr);
    }
}

bool BadgeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void BadgeView::place() {
    if (auto* view = parentWidget())
        setGeometry(view->width() - kDotSize, 0, kDotSize, kDotSize);
}

void BadgeView::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(rect());
}
