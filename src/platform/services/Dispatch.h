#pragma once

#include <QObject>
#include <functional>

// The main thread is the Qt GUI thread. These helpers queue work onto it, delay it, or run it
// on the shared background pool. A context object cancels the call when it is destroyed first.
namespace Dispatch {
void main(std::function<void()> fn); // queued to the main thread
void main(QObject* context, std::function<void()> fn);
void after(int ms, QObject* context, std::function<void()> fn); // main-thread timer
void background(std::function<void()> fn);                      // QThreadPool::globalInstance()
bool isMainThread();
} // namespace Dispatch
