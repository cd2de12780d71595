#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// A repeating timer whose next firing can be put off indefinitely, brought forward to now, or
// set to a delay from now; after each firing it repeats at its interval. Invalidated, it never
// fires again and the three controls do nothing.
class RepeatingTimer : public QObject {
    Q_OBJECT
public:
    // Scheduled: the first firing comes one interval from now.
    RepeatingTimer(double intervalSeconds, std::function<void()> action, QObject* parent = nullptr);

    void pauseTimer();
    void resumeTimer();
    void resumeTimerAfterTimeInterval(double seconds);
    void invalidate();

    bool isValid() const { return m_valid; }
    // Not paused: a firing is due.
    bool isScheduled() const { return m_timer.isActive(); }
    double timeInterval() const { return m_interval; }

private:
    void fire();

    double m_interval;
    std::function<void()> m_action;
    QTimer m_timer;
    bool m_valid = true;
};
