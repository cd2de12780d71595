#pragma once

#include <QLabel>
#include <QMargins>

// Shows a picture stretched to its frame, as the phone's image view does by default.
class ImageView : public QLabel {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    // Only the picture's middle stretches: the bands of these widths (in points) along its edges
    // keep their size, as a picture made resizable with cap insets does. None by default.
    QMargins capInsets() const { return m_capInsets; }
    void setCapInsets(const QMargins& insets);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins m_capInsets;
};
