#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

// How readable drawn text is, measured in a screenshot as a reader's eye would: the contrast
// ratio of two colours by their relative luminance (1 for the same colour, 21 for black on
// white; 4.5 is the usual floor for body text, 3 for large or bold text).
namespace Contrast {
inline double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

enum class Ink { Any, Lighter, Darker };

// Calls seen with each pixel of part of image whose ink (lighter or darker than background, or
// either) the caller asked for, and that pixel's contrast against background.
template <typename Seen>
inline void eachInk(const QImage& image, const QRect& part, const QColor& background, Ink ink,
                    Seen seen) {
    const double lb = luminance(background);
    const QRect r = part.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double l = luminance(c);
            if ((ink == Ink::Lighter && l <= lb) || (ink == Ink::Darker && l >= lb))
                continue;
            seen(ratio(c, background));
        }
}

// The strongest contrast any pixel of part of image has against background (ink lighter or
// darker than it, or either).
inline double best(const QImage& image, const QRect& part, const QColor& background,
                   Ink ink = Ink::Any) {
    double strongest = 1;
    eachInk(image, part, background, ink,
            [&](double contrast) { strongest = std::max(strongest, contrast); });
    return strongest;
}

// How many pixels of part stand out from background by at least floor.
inline int pixelsAbove(const QImage& image, const QRect& part, const QColor& background,
                       double floor, Ink ink = Ink::Any) {
    int n = 0;
    eachInk(image, part, background, ink, [&](double contrast) {
        if (contrast >= floor)
            ++n;
    });
    return n;
}

} // namespace Contrast

// The application's font for the life of a test, as the application sets it at start: text
// measures and draws as the user sees it.
class AppFont {
public:
    AppFont() : m_old(QApplication::font()) {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    }
    ~AppFont() { QApplication::setFont(m_old); }
    AppFont(const AppFont&) = delete;
    AppFont& operator=(const AppFont&) = delete;

private:
    QFont m_old;
};
