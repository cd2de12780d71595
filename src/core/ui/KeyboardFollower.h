#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

// A view that moves with the on-screen keyboard: a screen's reply bar or comment box. The screen
// says where the view goes as the keyboard rises (given the keyboard's height) and as it falls.
class KeyboardFollower {
public:
    struct Move {
        std::function<QRect(double keyboardHeight)> to; // the view's frame; none keeps it
        int ms = 0;                                     // animated over ms, or at once
        int delayMs = 0;            // the move waits this long after the keyboard's notice
        bool raise = false;         // the view comes above its siblings
        std::function<void()> then; // after the move is set off, also with no view
    };

    // Watches the keyboard from now on. The observers are the screen's, so that its
    // removeObserver(this) on closing ends them with its own.
    void follow(QObject* screen, Move rise, Move fall);
    // The view that moves; a screen that builds it again gives the new one.
    void setView(QWidget* view) { m_view = view; }

    // Moves view to frame over ms (at once for 0); the activity monitor waits for the motion.
    static void move(QWidget* view, const QRect& frame, int ms);

private:
    void apply(const Move& move, double keyboardHeight);

    QPointer<QWidget> m_view;
};
