#include "platform/services/Dispatch.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace Dispatch {
void main(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void main(QObject* context, std::function<void()> fn) {
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void after(int ms, QObject* context, std::function<void()> fn) {
    QObject* owner = context ? context : QCoreApplication::instance();
    if (QThread::currentThread() != owner->thread()) {
        QMetaObject::invokeMethod(
            owner,
            [ms, owner, fn = std::move(fn)]() mutable {
                QTimer::singleShot(ms, owner, std::move(fn));
            },
            Qt::QueuedConnection);
        return;
    }
    QTimer::singleShot(ms, owner, std::move(fn));
}

void background(std::function<void()> fn) {
    QThreadPool::globalInstance()->start(std::move(fn));
}

bool isMainThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}
} // namespace Dispatch
