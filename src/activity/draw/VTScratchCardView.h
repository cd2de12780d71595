#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QVariant>
#include <QWidget>
#include <functional>

class ImageView;
class StrokeMaskView;

// A card that hides a picture under a dark grey surface; the finger's strokes uncover it.
// The owner hears "open" once the strokes span far enough to count as a play, then userInfo
// when the strokes cover the card's four probe points and the whole picture shows.
class VTScratchCardView : public QWidget {
    Q_OBJECT
public:
    explicit VTScratchCardView(const QRect& frame, QWidget* parent = nullptr);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    QPixmap surfaceImage() const { return m_surfaceImage; }
    void setSurfaceImage(const QPixmap& image);
    bool isOpen() const { return m_open; }
    void reset();

    std::function<void(const QVariant&)> completion;
    QVariant userInfo;

    ImageView* surfaceImageView() const { return m_surfaceImageView; }
    StrokeMaskView* imageLayer() const { return m_imageLayer; }
    QPainterPath path() const { return m_path; }

    static QPixmap imageByColor(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void touchBegan(QPointF at);
    void touchMoved(QPointF at);
    void checkForOpen();
    QList<QPointF> getPointsArray() const;

    ImageView* m_surfaceImageView;
    StrokeMaskView* m_imageLayer;
    QPixmap m_image;
    QPixmap m_surfaceImage;
    QPainterPath m_path;
    bool m_open = false;
};
