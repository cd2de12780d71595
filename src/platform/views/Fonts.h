#pragma once

#include <QFont>
#include <QRect>

// The system font at a size in points (points are logical pixels here).
namespace Fonts {
QFont system(double size);
QFont boldSystem(double size);
QFont named(const QString& family, double size); // falls back to the system font's family
// The height of one whole line of font, by its own metrics, in whole points.
int lineHeight(const QFont& font);
// A text frame's height given for the phone's system font, grown to hold a whole line of font:
// the font drawn here may set taller lines.
int lineRoom(double height, const QFont& font);
// A one-line text's frame given for the phone's system font, grown about its centre to hold a
// whole line of font (a frame with no height stays so).
QRect lineFrame(const QRectF& frame, const QFont& font);
} // namespace Fonts
