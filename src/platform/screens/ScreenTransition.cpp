/*
 * Plays one slide at a time. start puts each widget at its start point and animates its pos to its
 * end point in one parallel group, or, when not animated, goes straight to complete. complete is
 * the single way a slide ends, whether the group finishes, finish is called or a new start cuts
 * in: it drops the group, puts every widget still alive at its end point and runs done once. The
 * destructor drops the group without running done.
 */
#include "platform/screens/ScreenTransition.h"

#include "platform/screens/AppEvents.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

ScreenTransition::ScreenTransition(QObject* parent) : QObject(parent) {}

ScreenTransition::~ScreenTransition() {
    if (m_group) {
        // The owner is going away: nothing more to call, but the slide no longer runs.
        m_group->disconnect(this);
        delete m_group;
        m_group = nullptr;
    }
}

void ScreenTransition::start(const QList<Move>& moves, bool animated, std::function<void()> done) {
    // A slide still playing is completed first, so its done runs before m_moves and m_done are
    // replaced.
    finish();
    m_moves = moves;
    m_done = std::move(done);
    if (!animated) {
        complete();
        return;
    }
    m_group = new QParallelAnimationGroup(this);
    for (const Move& m : moves) {
        if (!m.widget)
            continue;
        // The widget sits at its start point at once, before the group's first tick.
        m.widget->move(m.from);
        auto* anim = new QPropertyAnimation(m.widget, "pos", m_group);
        anim->setDuration(kDurationMs);
        anim->setStartValue(m.from);
        anim->setEndValue(m.to);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        m_group->addAnimation(anim);
    }
    ActivityMonitor::track(m_group);
    connect(m_group, &QAbstractAnimation::finished, this, &ScreenTransition::complete);
    m_group->start();
}

void ScreenTransition::finish() {
    if (m_group)
        complete();
}

void ScreenTransition::complete() {
    if (m_group) {
        // Disconnected first so the group's finished signal cannot reach complete a second time;
        // deleteLater because complete may be running inside that signal.
        m_group->disconnect(this);
        m_group->stop();
        m_group->deleteLater();
        m_group = nullptr;
    }
    for (const Move& m : std::as_const(m_moves)) {
        if (m.widget)
            m.widget->move(m.to);
    }
    m_moves.clear();
    // done is taken out and cleared before it runs, so a done that starts another slide neither
    // loses its own callback nor runs this one twice.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done();
}
