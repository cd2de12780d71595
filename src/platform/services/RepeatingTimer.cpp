/*
 * Repeats by re-arming a single-shot precise timer at each firing, so pause, resume and delayed
 * resume only stop or restart that timer. Once the valid flag is cleared, every restart is
 * blocked.
 */
#include "platform/services/RepeatingTimer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
int toMs(double seconds) {
    // Rounds seconds to milliseconds and clamps the result into QTimer's range: 0.0004 s gives 0,
    // negatives give 0, and huge values give INT_MAX.
    return int(std::clamp(std::lround(seconds * 1000.0), 0L, long(INT_MAX)));
}
} // namespace

RepeatingTimer::RepeatingTimer(double intervalSeconds, std::function<void()> action,
                               QObject* parent)
    : QObject(parent), m_interval(intervalSeconds), m_action(std::move(action)) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RepeatingTimer::fire);
    m_timer.start(toMs(m_interval));
}

void RepeatingTimer::fire() {
    if (!m_valid)
        return;
    // Re-armed before the action runs, so an action that pauses or invalidates the timer overrides
    // this rescheduling.
    m_timer.start(toMs(m_interval));
    if (m_action)
        m_action();
}

void RepeatingTimer::pauseTimer() {
    if (m_valid)
        m_timer.stop();
}

void RepeatingTimer::resumeTimer() {
    if (m_valid)
        m_timer.start(0);
}

void RepeatingTimer::resumeTimerAfterTimeInterval(double seconds) {
    if (m_valid)
        m_timer.start(toMs(seconds));
}

void RepeatingTimer::invalidate() {
    m_valid = false;
    m_timer.stop();
}
