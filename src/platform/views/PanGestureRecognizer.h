#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class QMouseEvent;
class QWidget;

// Follows a finger that presses on a view (or anything inside it) and moves sideways past a
// small slop, as the phone's pan recogniser does. The action runs when the pan begins, on every
// move and when the finger lifts. Mostly vertical moves are left to the scroll views inside.
// Once the pan has begun, the pressed control no longer sees the touch.
class PanGestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended };

    // Attaches to view (which owns the recogniser from then on).
    PanGestureRecognizer(QWidget* view, std::function<void(PanGestureRecognizer*)> action);
    ~PanGestureRecognizer() override;

    QWidget* view() const { return m_view; }
    State state() const { return m_state; }
    // The finger's movement since the pan began or the translation was last set; points are the
    // same in every view of the window.
    QPointF translation() const { return m_translation; }
    void setTranslation(QPointF translation);

    // How far the finger moves before a pan begins.
    static constexpr int kSlop = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(QWidget* target, QMouseEvent* event);
    bool move(QMouseEvent* event);
    bool release(QMouseEvent* event);
    void cancelTarget(QMouseEvent* event);
    void report(State state);

    QPointer<QWidget> m_view;
    std::function<void(PanGestureRecognizer*)> m_action;
    State m_state = State::Possible;
    bool m_tracking = false;
    bool m_cancelling = false;
    QPointer<QWidget> m_target;
    QPointF m_start;
    QPointF m_last;
    QPointF m_translation;
    quint64 m_lastTime = 0;
    int m_lastType = 0;
};
