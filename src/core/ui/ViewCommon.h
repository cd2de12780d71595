#pragma once

class QWidget;

// Frame accessors of every view, in points of its parent's coordinates.
namespace ViewCommon {
double left(const QWidget* view);
double top(const QWidget* view);
double right(const QWidget* view);
double bottom(const QWidget* view);
double width(const QWidget* view);
double height(const QWidget* view);
// Removes the last child view again and again until none is left.
void removeAllSubviews(QWidget* view);
} // namespace ViewCommon
