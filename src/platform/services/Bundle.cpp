/*
 * Resolves names to files under the resource root and loads them as pixmaps, trying PNG, then
 * JPEG, then rendering an SVG at twice its default size. Each result is cached by name for the
 * rest of the run, including a null pixmap for a name that has no file.
 */
#include "platform/services/Bundle.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {
const QString kRoot = QStringLiteral(":/resources/images/");
}

namespace Bundle {
QString path(const QString& name, const QString& type) {
    // Names that contain a slash are refused, so a lookup stays directly inside kRoot.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString p = kRoot + name + QLatin1Char('.') + type;
    return QFile::exists(p) ? p : QString();
}

QPixmap image(const QString& name) {
    static QHash<QString, QPixmap> cache;
    if (name.isEmpty())
        return {};
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QPixmap pixmap;
    for (const char* type : {"png", "jpg"}) {
        const QString p = path(name, QString::fromLatin1(type));
        if (!p.isEmpty() && pixmap.load(p))
            break;
    }
    if (pixmap.isNull()) {
        const QString p = path(name, QStringLiteral("svg"));
        if (!p.isEmpty()) {
            QSvgRenderer svg(p);
            if (svg.isValid()) {
                QSize size = svg.defaultSize();
                // For example, a 24x24 SVG renders into a 48x48 pixmap with device pixel ratio 2,
                // so it still lays out as 24x24 logical pixels.
                pixmap = QPixmap(size * 2);
                pixmap.setDevicePixelRatio(2);
                pixmap.fill(Qt::transparent);
                QPainter painter(&pixmap);
                svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
            }
        }
    }
    // Failures are cached too, so a missing name does not probe the files again.
    cache.insert(name, pixmap);
    return pixmap;
}
} // namespace Bundle
