#pragma once

// The fixed waits of the network layer and the toast.
namespace Timeouts {
constexpr int kRequestSeconds = 30; // a request with no data for this long fails
constexpr int kCacheSeconds = 3600; // a reply cache file older than this is not used
constexpr int kToastSeconds = 2;    // a text toast stays this long between its fades

int requestMs();
int toastMs();
double cacheSeconds();

// Test-only: multiplies every wait above by factor (1 restores them), so that tests need not
// wait real seconds.
void setScaleForTesting(double factor);
} // namespace Timeouts
