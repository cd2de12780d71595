#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

// Named notifications with a user-info map. An observer is tied to a context object and goes
// away with it. Posting from another thread delivers on the main thread.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariantMap& userInfo)>;

    static NotificationCenter& defaultCenter();

    void addObserver(QObject* context, const QString& name, Handler handler);
    // Removes the context's observers of name, or all of them when name is empty.
    void removeObserver(QObject* context, const QString& name = {});
    void post(const QString& name, const QVariantMap& userInfo = {});

private:
    struct Observer {
        QPointer<QObject> context;
        const QObject* key = nullptr;
        Handler handler;
        quint64 id = 0;
    };
    QHash<QString, QList<Observer>> m_observers;
    QSet<const QObject*> m_watched; // contexts whose destruction we already watch
    quint64 m_nextId = 1;
};
