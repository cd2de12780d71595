/*
 * Keeps the one listener in a function-local static and passes each announcement on to it; while
 * no listener is set, the announcements do nothing.
 */
#include "core/net/RequestListener.h"

namespace {
// Returns a reference so that setListener() writes the same static the announcers read.
RequestListener*& slot() {
    static RequestListener* listener = nullptr;
    return listener;
}
} // namespace

namespace RequestAnnouncer {

void setListener(RequestListener* listener) {
    slot() = listener;
}

RequestListener* listener() {
    return slot();
}

void started() {
    if (RequestListener* l = slot())
        l->requestStarted();
}

void ended() {
    if (RequestListener* l = slot())
        l->requestEnded();
}

void message(const QString& text) {
    if (RequestListener* l = slot())
        l->requestMessage(text);
}

} // namespace RequestAnnouncer
