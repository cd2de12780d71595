/*
 * Blocks by running a local event loop until FormClient's callback stores the reply and quits the
 * loop, or the request's time-out ends it.
 */
#include "platform/services/SyncFetch.h"

#include <QEventLoop>

namespace SyncFetch {
FormReply post(const QUrl& url, int timeoutMs) {
    FormClient client;
    QEventLoop loop;
    FormReply result;
    bool done = false;
    client.post(
        url, {}, FormClient::Raw, &loop,
        [&](const FormReply& r) {
            result = r;
            done = true;
            loop.quit();
        },
        timeoutMs);
    // If the callback already ran inside post, its quit came before exec and would not end the
    // loop, so the loop is not started.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}
} // namespace SyncFetch
