/*
 * Draws a spinner of twelve spokes. A timer advances m_step every 80 ms and triggers a repaint,
 * and paintEvent fades each spoke by how far it trails the leading one. The view starts hidden and
 * shows itself when animation starts.
 */
#include "platform/views/ActivityIndicatorView.h"

#include <QPainter>

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget* parent)
    : QWidget(parent), m_style(style) {
    // 37 pixels square for WhiteLarge, 20 for the other styles.
    const int side = sideFor(style);
    resize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one full turn every 960 ms.
        m_step = (m_step + 1) % 12;
        update();
    });
    setVisible(false);
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    m_timer.start();
    setVisible(true);
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    m_timer.stop();
    if (m_hidesWhenStopped)
        setVisible(false);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    // Changing the setting while stopped shows or hides the view at once.
    if (!m_animating)
        setVisible(!hides);
}

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const QColor base = m_style == Style::Gray ? QColor(120, 120, 120) : QColor(Qt::white);
    const double pen = side / 10.0;
    for (int i = 0; i < 12; ++i) {
        QColor c = base;
        const int behind = (i + 12 - m_step) % 12; // 0 = the leading spoke
        // Alpha runs from 1.0 for the leading spoke down to 0.25 + 0.75/12 = 0.3125 for the one
        // eleven steps behind.
        c.setAlphaF(0.25 + 0.75 * (12 - behind) / 12.0);
        p.setPen(QPen(c, pen, Qt::SolidLine, Qt::RoundCap));
        // With a 20-pixel side the pen is 2 px wide. Each spoke runs from just inside the edge
        // (inset by half the pen, so the round cap is not clipped) in to a quarter of the side
        // from the centre.
        p.drawLine(QPointF(0, -side / 2.0 + pen / 2 + 0.5), QPointF(0, -side / 4.0));
        p.rotate(30);
    }
}
