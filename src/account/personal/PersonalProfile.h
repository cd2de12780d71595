#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// The member's record behind the personal centre's header: asked of the server as the screen
// opens. Only an accepted reply holding a member record is kept, stored (the full name) and
// handed on; anything else is told as a failed request. Once the screen is gone nothing is
// shown, but the full name is stored all the same.
class PersonalProfile {
public:
    using Received = std::function<void(const QVariantMap& record)>;
    PersonalProfile(QObject* screen, Received received);

    void request();
    // What a reply (parsed) does on screen.
    void reply(const QVariant& reply);
    // What an accepted reply stores, whether or not the screen is still there.
    static void keep(const QVariant& reply);
    const QVariantMap& record() const { return m_record; }

private:
    QPointer<QObject> m_screen;
    Received m_received;
    QVariantMap m_record;
};
