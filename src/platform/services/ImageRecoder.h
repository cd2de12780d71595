#pragma once

#include <QByteArray>
#include <QString>

// Writes a picture again in one of the two forms the application keeps: JPEG at full quality or
// PNG. The file is replaced atomically; nothing is written when the data is not a picture or
// the folder is missing.
namespace ImageRecoder {
enum class Format { Jpeg, Png };
// Jpeg when the name ends in "jpg" or "jpeg" (as it stands, case and all), else Png.
Format formatForName(const QString& name);
bool write(const QByteArray& pictureData, const QString& path, Format format);
} // namespace ImageRecoder
