#pragma once

#include "core/net/RequestListener.h"

#include <QStringList>

// Hears, in the wait toast's place, what net announces to the user: each form action's start and
// end and each message. Listens while it lives; the listener before it comes back after.
class Announcements : public RequestListener {
public:
    Announcements() : m_previous(RequestAnnouncer::listener()) {
        RequestAnnouncer::setListener(this);
    }
    ~Announcements() override { RequestAnnouncer::setListener(m_previous); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;

    void requestStarted() override { ++started; }
    void requestEnded() override { ++ended; }
    void requestMessage(const QString& text) override { messages << text; }

    // Started and not ended: the loading toasts the application shows now.
    int running() const { return started - ended; }

    int started = 0;
    int ended = 0;
    QStringList messages;

private:
    RequestListener* m_previous;
};
