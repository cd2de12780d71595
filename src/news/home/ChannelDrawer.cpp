/*
 * Moves a side panel and a dimming layer between open and closed. The panel is w-105 wide: closed
 * it sits just off the left edge at x = 105-w, open at x = 0. The dimming covers the screen when
 * shown and shrinks to zero width when hidden; its alpha is painted rather than stored as a
 * property. Every move goes through animate, which stops the running group, so at most one runs.
 * Mouse events on the dimming are filtered so that a short press and release becomes tap().
 */
#include "news/home/ChannelDrawer.h"

#include "core/ui/ViewCommon.h"
#include "platform/screens/AppEvents.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ScrollView.h"

#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <cmath>

namespace {
using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;

QRect panelFrame(bool open) {
    const double w = screenW();
    // Example: w 375 gives a 270-wide panel, closed at x -270, exactly its own width off screen.
    return frame(open ? 0 : 105 - w, 0, w - 105, screenH());
}

QRect dimmingFrame(bool open) {
    // At zero width the hidden dimming cannot receive presses.
    return frame(0, 0, open ? screenW() : 0, screenH());
}

using ViewCommon::fillBackground;
} // namespace

// Parented to screen, so the drawer is destroyed along with it.
ChannelDrawer::ChannelDrawer(QWidget* screen) : QObject(screen), m_screen(screen) {}

QWidget* ChannelDrawer::createPanel() {
    auto* panel = new QWidget(m_screen);
    panel->setObjectName("leftView");
    panel->setGeometry(frame(105 - screenW(), 0, screenW() - 105, screenH()));
    panel->hide();
    m_panel = panel;
    return panel;
}

// createPanel must have run first, because m_panel is used here without a check. The dimming is
// raised before the panel so that the panel ends up on top.
void ChannelDrawer::createDimming() {
    auto* dimming = new QWidget(m_screen);
    dimming->setObjectName("leftViewPushedBG");
    dimming->setGeometry(dimmingFrame(false));
    dimming->installEventFilter(this);
    m_dimming = dimming;
    setDimming(0.5);
    dimming->show();
    dimming->raise();
    m_panel->show();
    m_panel->raise();
}

void ChannelDrawer::setDimming(double alpha) {
    fillBackground(m_dimming, QColor::fromRgbF(0, 0, 0, float(alpha)));
    m_alpha = alpha;
}

void ChannelDrawer::animate(int ms, std::optional<QRect> panel, std::optional<QRect> dimming,
                            std::optional<double> alpha, std::function<void()> done) {
    if (m_animation)
        m_animation->stop();
    auto* group = new QParallelAnimationGroup(this);
    if (panel && m_panel) {
        auto* a = new QPropertyAnimation(m_panel, "geometry", group);
        a->setDuration(ms);
        a->setEndValue(*panel);
        group->addAnimation(a);
    }
    if (dimming && m_dimming) {
        auto* a = new QPropertyAnimation(m_dimming, "geometry", group);
        a->setDuration(ms);
        a->setEndValue(*dimming);
        group->addAnimation(a);
    }
    if (alpha) {
        auto* a = new QVariantAnimation(group);
        a->setDuration(ms);
        // Starts from the current alpha, so an interrupted fade continues from where it stopped.
        a->setStartValue(m_alpha);
        a->setEndValue(*alpha);
        connect(a, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { setDimming(v.toDouble()); });
        group->addAnimation(a);
    }
    // finished fires only when the group reaches its end, so a group stopped by a later animate
    // never runs done.
    connect(group, &QAbstractAnimation::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    m_animation = group;
    ActivityMonitor::track(group);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChannelDrawer::open() {
    if (!m_dimming || !m_panel)
        return;
    // The dimming is widened and made clear first, so it fades to 0.8 while the panel slides in;
    // m_open is true at once.
    m_dimming->setGeometry(dimmingFrame(true));
    setDimming(0);
    m_open = true;
    animate(500, panelFrame(true), std::nullopt, 0.8, {});
}

void ChannelDrawer::close() {
    // Only the geometry animates here; m_alpha keeps its last value, such as 0.8.
    m_open = false;
    if (!m_panel)
        return;
    animate(500, panelFrame(false), dimmingFrame(false), std::nullopt, {});
}

void ChannelDrawer::tap() {
    // m_open turns false and the dimming shrinks only when the fade ends.
    animate(100, panelFrame(false), std::nullopt, 0.0, [this] {
        m_open = false;
        if (m_dimming)
            m_dimming->setGeometry(dimmingFrame(false));
    });
}

void ChannelDrawer::pan(PanGestureRecognizer* pan) {
    if (!m_panel || !m_dimming)
        return;
    if (m_animation)
        m_animation->stop();
    // The translation is reset after each call, so tx is the movement since the last event. A
    // rightward move snaps fully open; a leftward one moves the panel by that amount.
    const double tx = pan->translation().x();
    if (tx > 0) {
        m_panel->setGeometry(panelFrame(true));
        m_dimming->setGeometry(dimmingFrame(true));
    } else {
        QRect r = m_panel->geometry();
        r.moveTo(int(std::lround(r.x() + tx)), 0);
        m_panel->setGeometry(r);
        m_dimming->setGeometry(dimmingFrame(false));
    }
    pan->setTranslation({});
    if (pan->state() != PanGestureRecognizer::State::Ended)
        return;
    const QRect r = m_panel->geometry();
    const double centreX = r.x() + r.width() / 2.0;
    // A 270-wide panel stays open if x >= -135, that is, if at least half of it is still on
    // screen.
    const bool open = centreX >= 0;
    animate(100, panelFrame(open), dimmingFrame(open), std::nullopt,
            [this, open] { m_open = open; });
}

bool ChannelDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dimming) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Presses are swallowed. A release within the slop counts as a tap; a longer move does
            // nothing.
            m_press = static_cast<QMouseEvent*>(event)->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint d = static_cast<QMouseEvent*>(event)->position().toPoint() - m_press;
            if (d.manhattanLength() < PanGestureRecognizer::kSlop)
                tap();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
