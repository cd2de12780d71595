/*
 * Draws a label's picture stretched over its frame, or, when cap insets are set, as a nine-part
 * picture whose edge bands keep their size while its middle stretches over the contents rect.
 */
#include "platform/views/ImageView.h"

#include <QPainter>
#include <qdrawutil.h>

ImageView::ImageView(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
}

void ImageView::setCapInsets(const QMargins& insets) {
    m_capInsets = insets;
    update();
}

void ImageView::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap();
    if (m_capInsets.isNull() || picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    // The source's bands are in the picture's own pixels.
    const qreal scale = picture.devicePixelRatio();
    const QMargins source(qRound(m_capInsets.left() * scale), qRound(m_capInsets.top() * scale),
                          qRound(m_capInsets.right() * scale),
                          qRound(m_capInsets.bottom() * scale));
    // The target margins are in the widget's units and the source margins in the picture's pixels:
    // an inset of 10 on a picture with a ratio of 2 takes 20 source pixels.
    qDrawBorderPixmap(&painter, contentsRect(), m_capInsets, picture, picture.rect(), source);
}
