#pragma once

#include <QPixmap>
#include <QString>

// Pictures shipped with the application, looked up by name (no extension), as the phone's
// bundle lookup does. PNG, JPEG and SVG are tried in that order.
namespace Bundle {
QPixmap image(const QString& name);
// The path of a bundle resource with the given name and type ("png"), or empty when absent.
QString path(const QString& name, const QString& type);
} // namespace Bundle
