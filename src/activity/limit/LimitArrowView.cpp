/*
 * Draws the image's pixmap stretched over the view and turned about its centre, and draws nothing
 * when there is no pixmap; setRotation repaints, so a property animation on rotation turns it
 * frame by frame.
 */
#include "activity/limit/LimitArrowView.h"

#include <QPainter>
#include <QtMath>

LimitArrowView::LimitArrowView(QWidget* parent) : ImageView(parent) {}

void LimitArrowView::setRotation(qreal radians) {
    m_rotation = radians;
    update();
}

void LimitArrowView::paintEvent(QPaintEvent*) {
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(qRadiansToDegrees(m_rotation));
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.drawPixmap(rect(), picture);
}
