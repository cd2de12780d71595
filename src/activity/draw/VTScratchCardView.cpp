/*
 * Shows a picture under a surface image that the finger's strokes scratch away. Touches on the
 * mask layer grow one painter path shared with that layer. When a touch ends on a closed card,
 * checkForOpen takes the box of every point since the last reset. It reports "open" if that box is
 * wide or tall enough, and it unmasks the picture and reports userInfo once the box holds all four
 * probe points.
 */
#include "activity/draw/VTScratchCardView.h"

#include "platform/services/Log.h"
#include "platform/views/ImageView.h"
#include "platform/views/StrokeMaskView.h"

#include <QGuiApplication>

namespace {
// The box of the path's points; the stroke's width does not count.
QRectF pointsBox(const QPainterPath& path) {
    if (path.elementCount() == 0)
        return {};
    qreal left = path.elementAt(0).x, right = left, top = path.elementAt(0).y, bottom = top;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        left = std::min(left, e.x);
        right = std::max(right, e.x);
        top = std::min(top, e.y);
        bottom = std::max(bottom, e.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}
} // namespace

VTScratchCardView::VTScratchCardView(const QRect& frame, QWidget* parent)
    : QWidget(parent), m_surfaceImageView(new ImageView(this)),
      m_imageLayer(new StrokeMaskView(this)) {
    setObjectName(QStringLiteral("scratchCard"));
    setGeometry(frame);
    m_surfaceImageView->setPixmap(imageByColor(Qt::darkGray));
    m_imageLayer->setLineWidth(10);
    m_imageLayer->setMasked(true);
    m_imageLayer->touchBegan = [this](QPointF at) { touchBegan(at); };
    m_imageLayer->touchMoved = [this](QPointF at) { touchMoved(at); };
    m_imageLayer->touchEnded = [this] {
        if (!m_open)
            checkForOpen();
    };
    // A hidden widget gets its resize event only when shown, so this direct call lays both layers
    // over the frame now.
    resizeEvent(nullptr);
}

void VTScratchCardView::resizeEvent(QResizeEvent*) {
    m_surfaceImageView->setGeometry(rect());
    m_imageLayer->setGeometry(rect());
}

QPixmap VTScratchCardView::imageByColor(const QColor& color) {
    const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // At a device ratio of 2 this is 2 by 2 pixels, drawn as one point.
    QPixmap pixmap(QSize(1, 1) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(color);
    return pixmap;
}

void VTScratchCardView::setImage(const QPixmap& image) {
    m_image = image;
    m_imageLayer->setImage(image);
}

void VTScratchCardView::setSurfaceImage(const QPixmap& image) {
    m_surfaceImage = image;
    m_surfaceImageView->setPixmap(image);
}

void VTScratchCardView::reset() {
    m_path = QPainterPath();
    m_open = false;
    m_imageLayer->setPath(m_path);
    m_imageLayer->setMasked(true);
}

void VTScratchCardView::touchBegan(QPointF at) {
    if (m_open)
        return;
    // moveTo starts a new subpath without clearing the old ones, so strokes add up until reset.
    m_path.moveTo(at);
    m_imageLayer->setPath(m_path);
}

void VTScratchCardView::touchMoved(QPointF at) {
    if (m_open)
        return;
    m_path.lineTo(at);
    m_imageLayer->setPath(m_path);
}

QList<QPointF> VTScratchCardView::getPointsArray() const {
    const qreal w = width(), h = height();
    // Each point lies a sixth of the way in from the middle of an edge: on a 120 by 120 card they
    // are (60,20), (20,60), (60,100) and (100,60).
    return {{w / 2, h / 6}, {w / 6, h / 2}, {w / 2, h - h / 6}, {w - w / 6, h / 2}};
}

void VTScratchCardView::checkForOpen() {
    const QRectF box = pointsBox(m_path);
    qCDebug(lcDiag, "%f  %f", box.width(), box.height());
    if (box.width() >= 70.0 || box.height() >= 16.0) {
        if (completion)
            completion(QStringLiteral("open"));
    }
    for (const QPointF& p : getPointsArray()) {
        // Right and bottom edges count as outside, so on that card the box must reach from x ≤ 20
        // to x > 100, and the same in y.
        const bool inside = p.x() >= box.left() && p.x() < box.right() && p.y() >= box.top() &&
                            p.y() < box.bottom();
        if (!inside)
            return;
    }
    qCDebug(lcDiag) << "完成";
    m_open = true;
    m_imageLayer->setMasked(false);
    if (completion)
        completion(userInfo);
}
