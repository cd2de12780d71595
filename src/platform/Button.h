#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

// A flat button as the phone draws a custom-type button: an optional background picture
// stretched to the frame, an optional picture, and a title, with no bevel.
class Button : public QAbstractButton {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    void setBackgroundImage(const QPixmap& pixmap);
    QPixmap backgroundImage() const { return m_background; }
    void setImage(const QPixmap& pixmap);
    QPixmap image() const { return m_image; }
    void setTitleColor(const QColor& color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleAlignment(Qt::Alignment alignment);
    void setBackgroundColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_image;
    QColor m_titleColor = QColor(0, 122, 255);
    QColor m_backgroundColor = Qt::transparent;
    Qt::Alignment m_titleAlignment = Qt::AlignCenter;
};
