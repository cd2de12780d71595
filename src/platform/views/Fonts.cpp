#include "platform/views/Fonts.h"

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
} // namespace Fonts
