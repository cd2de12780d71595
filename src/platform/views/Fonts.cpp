/*
 * Makes fonts from the application font at a pixel size and works out how much height a line of
 * them needs.
 */
#include "platform/views/Fonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>

namespace Fonts {
QFont system(double size) {
    QFont f = QGuiApplication::font();
    // Rounded to whole pixels, at least 1: 16.5 becomes 17, and 0.3 becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    return f;
}

QFont boldSystem(double size) {
    QFont f = system(size);
    f.setBold(true);
    return f;
}

QFont named(const QString& family, double size) {
    QFont f = system(size);
    f.setFamilies({family, QGuiApplication::font().family()});
    return f;
}

int lineHeight(const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).lineSpacing()));
}

int lineRoom(double height, const QFont& font) {
    return std::max(int(std::ceil(height)), lineHeight(font));
}
// A frame 15 high for a 19-high line grows by 4, 2 up and 2 down; an odd growth of 5 goes 2 up and
// 3 down.
QRect lineFrame(const QRectF& frame, const QFont& font) {
    const QRect r = frame.toRect();
    if (r.height() <= 0 || r.height() >= lineHeight(font))
        return r;
    const int grow = lineHeight(font) - r.height();
    return r.adjusted(0, -(grow / 2), 0, grow - grow / 2);
}
} // namespace Fonts
