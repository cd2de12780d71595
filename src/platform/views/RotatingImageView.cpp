/*
 * Gives each spin its own QVariantAnimation from 0 to the given radians and an entry in m_spins
 * holding its didStop; only the newest entry's animation moves the angle. When an animation
 * finishes, or stop() ends it, ended removes its entry, deletes the animation later, resets the
 * angle to 0 once no entry is left, repaints and then calls that entry's didStop. Painting rotates
 * about the centre only for a non-zero angle; at 0 the base ImageView paints.
 */
#include "platform/views/RotatingImageView.h"

#include "platform/screens/AppEvents.h"

#include <QPainter>
#include <QVariantAnimation>
#include <numbers>

RotatingImageView::RotatingImageView(QWidget* parent) : ImageView(parent) {}

RotatingImageView::~RotatingImageView() {
    // Nobody hears about spins that end with the view.
    for (Spin& s : m_spins) {
        // Callbacks are cleared and animations disconnected before stopping, so nothing reaches
        // ended or a didStop while the view is destroyed.
        s.didStop = nullptr;
        if (s.animation) {
            s.animation->disconnect(this);
            s.animation->stop();
        }
    }
}

void RotatingImageView::spin(double toRadians, int durationMs, QEasingCurve::Type easing,
                             std::function<void(bool finished)> didStop) {
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(toRadians);
    animation->setDuration(durationMs);
    animation->setEasingCurve(easing);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, animation](const QVariant& value) {
                // The newest spin is the one shown.
                if (!m_spins.isEmpty() && m_spins.last().animation == animation) {
                    m_angle = value.toDouble();
                    update();
                }
            });
    connect(animation, &QAbstractAnimation::finished, this,
            [this, animation] { ended(animation, true); });
    m_spins.append({animation, std::move(didStop)});
    ActivityMonitor::track(animation);
    animation->start();
}

void RotatingImageView::ended(QVariantAnimation* animation, bool finished) {
    std::function<void(bool)> done;
    for (qsizetype i = 0; i < m_spins.size(); ++i) {
        if (m_spins[i].animation == animation) {
            // The callback is moved out and its entry removed before it runs, so a didStop that
            // starts a new spin or calls stop finds a consistent list.
            done = std::move(m_spins[i].didStop);
            m_spins.removeAt(i);
            break;
        }
    }
    animation->disconnect(this);
    animation->deleteLater();
    // The angle returns to 0 only when no spin is left.
    if (m_spins.isEmpty())
        m_angle = 0;
    update();
    if (done)
        done(finished);
}

void RotatingImageView::stop() {
    while (!m_spins.isEmpty()) {
        QVariantAnimation* animation = m_spins.first().animation;
        // An entry whose animation no longer exists is dropped without calling didStop.
        if (!animation) {
            m_spins.removeFirst();
            continue;
        }
        // Disconnected before stopping, so no signal of the stopping animation reaches this view;
        // ended then runs directly with false.
        animation->disconnect(this);
        animation->stop();
        ended(animation, false);
    }
}

void RotatingImageView::paintEvent(QPaintEvent* event) {
    if (m_angle == 0) {
        ImageView::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(width() / 2.0, height() / 2.0);
    // The angle is kept in radians and turned to degrees for QPainter.
    p.rotate(m_angle * 180.0 / std::numbers::pi);
    p.translate(-width() / 2.0, -height() / 2.0);
    const QPixmap picture = pixmap();
    if (!picture.isNull())
        p.drawPixmap(rect(), picture);
}
