/*
 * Shows a pixmap stretched over the view, clipped when masked to the outline of a stroked path,
 * and turns left-button mouse input into began, moved and ended callbacks for a single touch. The
 * m_tracking flag ties these together: a press starts a touch only when none is running, moves are
 * reported only while tracking, and endTouch clears the flag before calling touchEnded, so a touch
 * ends once however it ends.
 */
#include "platform/views/StrokeMaskView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

StrokeMaskView::StrokeMaskView(QWidget* parent) : QWidget(parent) {}

void StrokeMaskView::setImage(const QPixmap& image) {
    m_image = image;
    update();
}

void StrokeMaskView::setPath(const QPainterPath& path) {
    m_path = path;
    update();
}

void StrokeMaskView::setLineWidth(qreal width) {
    m_lineWidth = width;
    update();
}

void StrokeMaskView::setMasked(bool masked) {
    m_masked = masked;
    update();
}

void StrokeMaskView::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_masked) {
        // With the mask on but no path, nothing is painted, so the picture stays hidden until a
        // path is set.
        if (m_path.isEmpty())
            return;
        QPainterPathStroker stroker;
        stroker.setWidth(m_lineWidth);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        // The clip is the stroke's outline: a width of 10 reveals 5 on each side of the path, with
        // rounded ends and corners.
        p.setClipPath(stroker.createStroke(m_path));
    }
    p.drawPixmap(rect(), m_image);
}

void StrokeMaskView::mousePressEvent(QMouseEvent* event) {
    // A second press while a touch is being tracked is ignored, so touchBegan is never reported
    // twice in a row.
    if (event->button() != Qt::LeftButton || m_tracking)
        return;
    m_tracking = true;
    if (touchBegan)
        touchBegan(event->position());
}

void StrokeMaskView::mouseMoveEvent(QMouseEvent* event) {
    if (m_tracking && touchMoved)
        touchMoved(event->position());
}

void StrokeMaskView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        endTouch();
}

bool StrokeMaskView::event(QEvent* event) {
    // A touch taken away (grab lost, view hidden) is a cancelled touch.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::Hide)
        endTouch();
    return QWidget::event(event);
}

void StrokeMaskView::endTouch() {
    if (!m_tracking)
        return;
    m_tracking = false;
    if (touchEnded)
        touchEnded();
}
