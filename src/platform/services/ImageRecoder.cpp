/*
 * Decodes picture data with QImage and writes it to the path through QSaveFile, as JPEG at quality
 * 100 or as PNG, so a failed save leaves any existing file unchanged.
 */
#include "platform/services/ImageRecoder.h"

#include "platform/services/Paths.h"

#include <QImage>
#include <QSaveFile>

namespace ImageRecoder {
Format formatForName(const QString& name) {
    return name.endsWith(QLatin1String("jpg")) || name.endsWith(QLatin1String("jpeg"))
               ? Format::Jpeg
               : Format::Png;
}

bool write(const QByteArray& pictureData, const QString& path, Format format) {
    const QImage image = QImage::fromData(pictureData);
    // Undecodable data or an empty path fails before any file is touched.
    if (image.isNull() || path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!Paths::claim(path) || !file.open(QIODevice::WriteOnly))
        return false;
    const bool saved =
        format == Format::Jpeg ? image.save(&file, "JPEG", 100) : image.save(&file, "PNG");
    // The target is replaced only when both the save and the commit succeed; otherwise the
    // temporary file is discarded.
    return saved && file.commit();
}
} // namespace ImageRecoder
