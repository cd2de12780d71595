#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <utility>
#include <vector>

class QMouseEvent;
class QWidget;
class QWindow;
class ScrollView;

// What a finger does, for the whole application: one filter watches every touch, so that a
// touch acts as a finger does on the phone, on every view alike (scroll views, tables, web
// pages, which scroll through a scroll view of their own).
//
// A drag that starts on any widget inside a scroll view (a button in a cell, a text field, a
// page) scrolls it: presses reach the widgets as usual, but the pointer's moves are held back
// until it has gone past the tap slop; then the innermost scroll view that can move that way
// takes the gesture, the pressed widget gets a release far outside itself (so a button does not
// click, a page opens no link) and the rest of the gesture is not delivered. A view that stops
// at its ends and stands at the end the finger pushes it to leaves the drag to the next one out
// that can still move, so that a page inside a scrolling screen scrolls first and the screen
// after it. And a control takes focus (a text field brings the keyboard) only on a tap, a press
// that lifts in place, never on a touch that becomes a drag.
class TouchRules : public QObject {
public:
    // Installed from the application's start, so that a screen without a scroll view of its own
    // (the sign-in) follows the same rules; every scroll view makes sure of it too.
    static void ensureInstalled();
    // How far a finger may move and still tap, in points.
    static int tapSlop();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    using QObject::QObject;

    struct Sample {
        quint64 t;
        QPointF p;
    };

    bool press(QWidget* target, QMouseEvent* me);
    bool move(QMouseEvent* me);
    bool release(QMouseEvent* me);
    ScrollView* takerOf(QPointF distance) const;
    void cancelTarget(QMouseEvent* me);
    void cancelButtonPastSlop(QMouseEvent* me);
    void holdFocus(QWindow* window, QMouseEvent* me);
    void giveBackFocusPolicies();
    void followForFocus(QMouseEvent* me);
    void addSample(quint64 t, QPointF p);
    QPointF velocity() const;
    void reset();

    bool m_pressed = false;
    bool m_undecided = true;
    bool m_buttonCancelled = false;
    bool m_cancelling = false;
    QPointer<QWidget> m_focusOnTap;
    QPointF m_focusPress;
    QList<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> m_heldPolicies;
    quint64 m_pressTime = 0;
    QPointF m_pressGlobal;
    QPointer<QWidget> m_target;
    QPointer<ScrollView> m_active;
    QList<QPointer<ScrollView>> m_chain;
    std::vector<Sample> m_samples;
};
