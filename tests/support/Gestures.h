#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// A finger on the glass: press on w at from, move in even steps, lift at to (both in w's
// coordinates at the press). The press goes straight to w, even where another view is drawn over
// it; the moves go to the window, as the finger stays put while the content under it scrolls.
// stepMs is the time between events; restMs the time the finger rests before lifting (past about
// 100 ms nothing is flung).
inline void drag(QWidget* w, QPoint from, QPoint to, int steps = 10, int stepMs = 16,
                 int restMs = 0) {
    QWidget* top = w->window();
    const QPoint a = top->mapFromGlobal(w->mapToGlobal(from));
    const QPoint b = a + (to - from);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(top, a + (b - a) * i / steps, stepMs);
    QTest::mouseRelease(top, Qt::LeftButton, {}, b, std::max(1, restMs));
}

// A slow drag that ends at rest: no fling.
inline void slowDrag(QWidget* w, QPoint from, QPoint to) {
    drag(w, from, to, 10, 16, 300);
}

// A slow drag as the screen's own input delivers it: every event goes to the window, so that the
// press reaches whatever is drawn at from (w's coordinates) and the application's rules for a
// touch (which control takes focus, which view scrolls) apply as they do to a finger.
inline void swipe(QWidget* w, QPoint from, QPoint to, int steps = 10) {
    QWindow* window = w->window()->windowHandle();
    const QPoint a = window->mapFromGlobal(w->mapToGlobal(from));
    const QPoint b = a + (to - from);
    QTest::mousePress(window, Qt::LeftButton, {}, a);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, a + (b - a) * i / steps, 16);
    QTest::mouseRelease(window, Qt::LeftButton, {}, b, 300);
}
