#include "platform/screens/AppEvents.h"

#include <atomic>

AppEvents& AppEvents::instance() {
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

void decrement(std::atomic<int>& counter) {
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
void animationStarted() {
    ++g_animations;
}
void animationFinished() {
    decrement(g_animations);
}
int requests() {
    return g_requests.load();
}
int animations() {
    return g_animations.load();
}
} // namespace ActivityMonitor
