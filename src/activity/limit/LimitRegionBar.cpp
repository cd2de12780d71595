/*
 * Fills a rounded shape, white by default, behind the label's own text, and turns a tap on the bar
 * into the tapped signal.
 */
#include "activity/limit/LimitRegionBar.h"

#include "platform/views/TapGestureRecognizer.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kCornerRadius = 5;
}

LimitRegionBar::LimitRegionBar(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A tap, not a drag that lifts on the bar.
    new TapGestureRecognizer(this, [this] { emit tapped(); });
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
    // The fill painter must end before QLabel paints, since a widget takes only one active painter
    // at a time.
    painter.end();
    QLabel::paintEvent(event);
}
