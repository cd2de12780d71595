#pragma once

#include "support/Contrast.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

// What a view draws on the window as a user sees it: the pixels of a window grab that change
// when the view is hidden, and how far they stand out from what lies behind them.
namespace DrawnInk {

// The contrast ratio of two colours (1 to 21).
inline double contrast(const QColor& a, const QColor& b) {
    return Contrast::ratio(a, b);
}

struct Trace {
    QRect bounds;        // in window coordinates; empty when the view draws nothing
    double contrast = 1; // the strongest of its pixels against the same pixel without it
    double lighter = 1;  // the same, of the pixels lighter than what lies behind them
    double darker = 1;   // and of those darker
    int pixels = 0;
};

inline QImage grabWindow(QWidget* window) {
    QApplication::processEvents();
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image.scaled(window->size());
}

// The ink within frame (window coordinates) of a window grabbed with and without what draws it:
// the pixels that differ, and how far they stand out from the same pixels without it.
inline Trace traceBetween(const QImage& with, const QImage& without, const QRect& frame) {
    Trace trace;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            if (a == b)
                continue;
            ++trace.pixels;
            trace.bounds |= QRect(x, y, 1, 1);
            const double c = contrast(QColor(a), QColor(b));
            trace.contrast = qMax(trace.contrast, c);
            double& side = Contrast::luminance(QColor(a)) > Contrast::luminance(QColor(b))
                               ? trace.lighter
                               : trace.darker;
            side = qMax(side, c);
        }
    return trace;
}

// The ink of view, found by grabbing its window with and without it; only within part (in the
// view's coordinates) when one is given. Wait for the toasts to go first: one over the view
// would hide its ink.
inline Trace of(QWidget* view, const QRect& part = QRect()) {
    QWidget* window = view->window();
    const QImage with = grabWindow(window);
    const bool wasHidden = view->isHidden();
    view->hide();
    const QImage without = grabWindow(window);
    view->setHidden(wasHidden);
    // A view draws only inside its own frame; what changes elsewhere (a toast fading) is not it.
    const QRect area = part.isNull() ? view->rect() : part.intersected(view->rect());
    return traceBetween(
        with, without,
        QRect(view->mapTo(window, area.topLeft()), area.size()).intersected(with.rect()));
}

} // namespace DrawnInk
