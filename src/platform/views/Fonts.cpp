#include "platform/views/Fonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>

namespace Fonts {
QFont system(double size) {
    QFont f = QGuiApplication::font();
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
} // namespace Fonts
