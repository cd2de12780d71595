#pragma once

#include <QRect>

class QBrush;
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
// A frame given in points, as the screens lay out their views.
QRect frame(double x, double y, double w, double h);
// Paints the view's background with brush (a scroll view's content area for a ScrollView).
void fillBackground(QWidget* view, const QBrush& brush);
// The device screen's size in points.
double screenW();
double screenH();
} // namespace ViewCommon
