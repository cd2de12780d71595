/*
 * Turns the fixed waits into milliseconds or seconds, each multiplied by one shared test factor.
 */
#include "core/net/Timeouts.h"

#include <atomic>

namespace {
std::atomic<double> g_scale{1.0};
}

namespace Timeouts {
int requestMs() {
    return int(kRequestSeconds * 1000 * g_scale.load());
}
int toastMs() {
    return int(kToastSeconds * 1000 * g_scale.load());
}
double cacheSeconds() {
    return kCacheSeconds * g_scale.load();
}
void setScaleForTesting(double factor) {
    // A zero or negative factor restores 1.
    g_scale = factor > 0 ? factor : 1.0;
}
} // namespace Timeouts
