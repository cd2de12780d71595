/*
 * Keeps observers per notification name, each with a unique id and a guarded pointer to its
 * context. post() runs their handlers synchronously, in the order they were added, on the center's
 * thread. One destroyed connection per context purges all of that context's observers, and
 * removeObserver() removes them by context on demand.
 */
#include "platform/services/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(QObject* context, const QString& name, Handler handler) {
    if (!context || !handler)
        return;
    Observer o;
    o.context = context;
    // key keeps the raw address, so observers can still be matched after the QPointer has gone
    // null during destruction.
    o.key = context;
    o.handler = std::move(handler);
    // The id tells apart two observers of the same context and name, which post() needs in order
    // to check that each one is still registered.
    o.id = m_nextId++;
    m_observers[name].append(std::move(o));
    // One clean-up per context (a lambda cannot be a unique connection).
    const QObject* key = context;
    if (!m_watched.contains(key)) {
        m_watched.insert(key);
        connect(context, &QObject::destroyed, this, [this, key]() {
            // Forgetting the key lets a new object at the same address get its own destroyed
            // connection.
            m_watched.remove(key);
            for (auto& list : m_observers)
                list.removeIf([key](const Observer& ob) { return ob.key == key; });
        });
    }
}

void NotificationCenter::removeObserver(QObject* context, const QString& name) {
    if (name.isEmpty()) {
        for (auto& list : m_observers)
            list.removeIf([context](const Observer& ob) { return ob.key == context; });
        return;
    }
    auto it = m_observers.find(name);
    if (it != m_observers.end())
        it->removeIf([context](const Observer& ob) { return ob.key == context; });
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo) {
    // A post from another thread is re-queued to the center's thread, carrying copies of name and
    // userInfo.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, name, userInfo]() { post(name, userInfo); }, Qt::QueuedConnection);
        return;
    }
    // Copy: a handler may add or remove observers while we deliver.
    const QList<Observer> observers = m_observers.value(name);
    for (const Observer& o : observers) {
        // A context that is already gone is skipped even if its destroyed handler has not yet run.
        if (!o.context)
            continue;
        // Skip observers removed by an earlier handler of this post.
        const auto& live = m_observers.value(name);
        const bool stillThere =
            std::any_of(live.begin(), live.end(), [&](const Observer& l) { return l.id == o.id; });
        if (stillThere)
            o.handler(userInfo);
    }
}
