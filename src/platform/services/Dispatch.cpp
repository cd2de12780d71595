#include "platform/services/Dispatch.h"

#include "platform/screens/AppEvents.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <memory>

namespace Dispatch {
void main(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void main(QObject* context, std::function<void()> fn) {
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

namespace {
// Counts a delayed call as pending until it runs or is dropped with its context, so that the
// idle check waits for it.
struct Pending {
    Pending() { ActivityMonitor::delayStarted(); }
    ~Pending() { ActivityMonitor::delayFinished(); }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
};

// A timer of the owner's own: it goes with the owner, so that nothing of a gone screen waits on
// (the idle check no longer counts it) or runs.
void startOwnTimer(int ms, QObject* owner, std::function<void()> fn) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, fn = std::move(fn)] {
        timer->deleteLater();
        fn();
    });
    timer->start(ms);
}
} // namespace

void after(int ms, QObject* context, std::function<void()> call) {
    QObject* owner = context ? context : QCoreApplication::instance();
    // Released before the call runs: what the call itself schedules counts on its own.
    auto fn = [pending = std::make_shared<Pending>(), call = std::move(call)]() mutable {
        pending.reset();
        call();
    };
    if (QThread::currentThread() != owner->thread()) {
        QMetaObject::invokeMethod(
            owner, [ms, owner, fn = std::move(fn)]() mutable { startOwnTimer(ms, owner, fn); },
            Qt::QueuedConnection);
        return;
    }
    startOwnTimer(ms, owner, std::move(fn));
}

void background(std::function<void()> fn) {
    QThreadPool::globalInstance()->start(std::move(fn));
}

bool isMainThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}
} // namespace Dispatch
