#pragma once

#include <QSize>
#include <QString>

// Pictures of the sample data: simple shapes and colours drawn for this server.
namespace SamplePictures {
// Draws a PNG of the given size at filesDir + relPath (relPath starts with "/"), unless it is
// there already. The seed picks colours and shapes. Returns false when it cannot be written.
bool draw(const QString& filesDir, const QString& relPath, QSize size, int seed);
} // namespace SamplePictures
