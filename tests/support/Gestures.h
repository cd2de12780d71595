#pragma once

#include <QTest>
#include <QWidget>

// A finger on the glass: press on w at from, move in even steps, lift at to (both in w's
// coordinates at the press). The moves go to the window, as the finger stays put while the
// content under it scrolls. stepMs is the time between events; restMs the time the finger rests
// before lifting (past about 100 ms nothing is flung).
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
