/*
 * Holds the process-wide application state and counters that let scripts wait for idleness.
 * setState emits only on a real change. Requests, delayed calls and hand-made motions are atomic
 * counters that never drop below zero. QAbstractAnimations are counted as a set of those running
 * now, kept current by their own signals.
 */
#include "platform/screens/AppEvents.h"

#include <QAbstractAnimation>
#include <QSet>
#include <atomic>

AppEvents& AppEvents::instance() {
    // Never deleted, so the reference stays valid for the whole process.
    static AppEvents* events = new AppEvents;
    return *events;
}

void AppEvents::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

namespace {
std::atomic<int> g_requests{0};
std::atomic<int> g_animations{0};
std::atomic<int> g_delays{0};

// Tracked animations that are running now; touched on the main thread only.
QSet<const QObject*>& running() {
    static QSet<const QObject*> set;
    return set;
}

void decrement(std::atomic<int>& counter) {
    // An unmatched finished call leaves the count at zero instead of making it negative.
    int v = counter.load();
    while (v > 0 && !counter.compare_exchange_weak(v, v - 1)) {
    }
}
} // namespace

namespace ActivityMonitor {
void requestStarted() {
    ++g_requests;
}
void requestFinished() {
    decrement(g_requests);
}
void delayStarted() {
    ++g_delays;
}
void delayFinished() {
    decrement(g_delays);
}
void animationStarted() {
    ++g_animations;
}
void animationFinished() {
    decrement(g_animations);
}
void track(QAbstractAnimation* animation) {
    if (!animation || animation->property("lfTracked").toBool())
        return;
    // The marker makes a second track call do nothing, so an animation is never connected twice.
    animation->setProperty("lfTracked", true);
    // The pointer serves only as a set key and is never dereferenced, so a destroyed animation can
    // still be removed.
    const QObject* key = animation;
    if (animation->state() == QAbstractAnimation::Running)
        running().insert(key);
    QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                     [key](QAbstractAnimation::State now, QAbstractAnimation::State) {
                         if (now == QAbstractAnimation::Running)
                             running().insert(key);
                         else
                             running().remove(key);
                     });
    QObject::connect(animation, &QObject::destroyed, [key] { running().remove(key); });
}
int requests() {
    return g_requests.load();
}
int animations() {
    return g_animations.load() + int(running().size());
}
int delays() {
    return g_delays.load();
}
bool idle() {
    return requests() == 0 && animations() == 0 && delays() == 0;
}
} // namespace ActivityMonitor
