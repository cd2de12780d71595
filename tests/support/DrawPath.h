#pragma once

#include "platform/views/GestureLockView.h"

#include <QList>
#include <QTest>
#include <QWindow>

// A finger drawn over a gesture-lock view through the nodes in order (none: a press and lift
// beside the grid).
inline void drawPath(GestureLockView* view, const QList<int>& nodes) {
    QWidget* top = view->window();
    const auto at = [&](int node) {
        return node < 0 ? QPoint(2, view->height() - 2) : view->nodeCenter(node);
    };
    const QList<int> points = nodes.isEmpty() ? QList<int>{-1} : nodes;
    // Through the window, as a finger: the view keeps the touch while it moves.
    QWindow* handle = top->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, view->mapTo(top, at(points.first())));
    for (int i = 1; i < points.size(); ++i) {
        const QPoint from = view->mapTo(top, at(points.at(i - 1)));
        const QPoint to = view->mapTo(top, at(points.at(i)));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(handle, from + (to - from) * step / 4, 5);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, view->mapTo(top, at(points.last())), 5);
}
