#pragma once

#include <QImage>

class QWidget;

// A picture of a view as it would draw now, whether or not it is on screen.
namespace ViewSnapshot {
// The view's bounds at scale 1, transparent where the view draws nothing.
QImage imageWithView(QWidget* view);
} // namespace ViewSnapshot
