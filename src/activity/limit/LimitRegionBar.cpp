#include "activity/limit/LimitRegionBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kCornerRadius = 5;
}

LimitRegionBar::LimitRegionBar(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("automationTaps", true);
}

void LimitRegionBar::setFill(const QColor& color) {
    m_fill = color;
    update();
}

void LimitRegionBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(corners, m_fill);
    painter.end();
    QLabel::paintEvent(event);
}

void LimitRegionBar::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void LimitRegionBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}
