#pragma once

#include <QString>

// Hears what net has to tell the user: that a form action started or ended, and messages of its
// own. Net shows nothing itself; the wait toast (WaitVC::followRequests()) listens in the app.
class RequestListener {
public:
    virtual ~RequestListener() = default;
    virtual void requestStarted() = 0;
    virtual void requestEnded() = 0;
    virtual void requestMessage(const QString& text) = 0;
};

// The one listener, and the announcements net makes to it. Main thread only.
namespace RequestAnnouncer {

// Not owned; nullptr (the default) leaves requests silent.
void setListener(RequestListener* listener);
RequestListener* listener();

void started();
void ended();
void message(const QString& text);

} // namespace RequestAnnouncer
