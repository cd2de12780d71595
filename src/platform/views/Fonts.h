#pragma once

#include <QFont>

// The system font at a size in points (points are logical pixels here).
namespace Fonts {
QFont system(double size);
QFont boldSystem(double size);
QFont named(const QString& family, double size); // falls back to the system font's family
} // namespace Fonts
