#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// A screenshot of the window that view lies in, as the user sees it, and view's frame in it.
inline QImage windowShot(const QWidget* view) {
    return const_cast<QWidget*>(view->window())->grab().toImage();
}
inline QRect frameInWindow(const QWidget* view) {
    return QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size());
}
