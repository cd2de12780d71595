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
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setBackgroundColor(const QColor& color);

    // The phone's selected state: set by the code, never by a tap. When selected, the button
    // draws its selected background picture and title colour where these are set.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setSelectedBackgroundImage(const QPixmap& pixmap);
    void setSelectedImage(const QPixmap& pixmap);
    QPixmap selectedImage() const { return m_selectedImage; }
    void setSelectedTitleColor(const QColor& color);

    // The title as drawn: on one line, ending in "…" where it is wider than the button.
    QString shownTitle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_image;
    QColor m_titleColor = QColor(0, 122, 255);
    QColor m_backgroundColor = Qt::transparent;
    Qt::Alignment m_titleAlignment = Qt::AlignCenter;
    bool m_selected = false;
    QPixmap m_selectedBackground;
    QPixmap m_selectedImage;
    QColor m_selectedTitleColor;
};
