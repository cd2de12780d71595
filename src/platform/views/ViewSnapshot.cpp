/*
 * Renders a widget into a new transparent image of its size at ratio 1, with background and
 * children. A null or empty widget gives a null image.
 */
#include "platform/views/ViewSnapshot.h"

#include <QWidget>

namespace ViewSnapshot {
QImage imageWithView(QWidget* view) {
    if (!view || view->width() <= 0 || view->height() <= 0)
        return {};
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    // Polishing first applies the style to a view that has never been shown.
    view->ensurePolished();
    view->render(&image, QPoint(), QRegion(),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}
} // namespace ViewSnapshot
