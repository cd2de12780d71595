#pragma once

#include "platform/services/FormClient.h"

// A blocking fetch for the few places that wait for their data on the main thread (the
// launch image). Runs a nested event loop, without user input, until the answer or the
// time-out. Only http and https addresses are fetched.
namespace SyncFetch {
// POSTs an empty form; ok with the body on any 2xx answer.
FormReply post(const QUrl& url, int timeoutMs);
} // namespace SyncFetch
