#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <functional>

// A picture shown only along a stroked path (round caps and joins), as a layer masked by a
// shape layer; without the mask the whole picture shows. Follows one finger: began, moved and
// ended (also when the touch is taken away) are reported in the view's coordinates.
class StrokeMaskView : public QWidget {
    Q_OBJECT
public:
    explicit StrokeMaskView(QWidget* parent = nullptr);

    void setImage(const QPixmap& image);
    QPixmap image() const { return m_image; }
    void setPath(const QPainterPath& path);
    QPainterPath path() const { return m_path; }
    void setLineWidth(qreal width);
    void setMasked(bool masked);
    bool isMasked() const { return m_masked; }

    std::function<void(QPointF)> touchBegan;
    std::function<void(QPointF)> touchMoved;
    std::function<void()> touchEnded;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void endTouch();

    QPixmap m_image;
    QPainterPath m_path;
    qreal m_lineWidth = 10;
    bool m_masked = true;
    bool m_tracking = false;
};
