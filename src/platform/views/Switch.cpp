/*
 * Paints a checkable button as a rounded track filled with the on or off tint, with a white knob
 * at the right end when checked and at the left end when not.
 */
#include "platform/views/Switch.h"

#include <QPainter>

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    resize(sizeHint());
}

void Switch::setOnTintColor(const QColor& color) {
    m_onTint = color;
    update();
}

void Switch::setTintColor(const QColor& color) {
    m_tint = color;
    update();
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    p.setPen(QPen(QColor(220, 220, 220), 1));
    p.setBrush(isOn() ? m_onTint : m_tint);
    p.drawRoundedRect(track, radius, radius);
    // The knob is 2 smaller than the track's height, and placing it at top + 1 leaves a 1-point
    // gap above and below; x leaves the same gap at either end.
    const double knob = track.height() - 2;
    const double x = isOn() ? track.right() - knob - 1 : track.left() + 1;
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
}
