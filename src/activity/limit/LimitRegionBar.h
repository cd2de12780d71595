#pragma once

#include <QLabel>

// The rounded bar that holds the chosen region's title and the arrow; a tap on it anywhere
// says so.
class LimitRegionBar : public QLabel {
    Q_OBJECT
public:
    explicit LimitRegionBar(QWidget* parent = nullptr);

    void setFill(const QColor& color);
    QColor fill() const { return m_fill; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::white;
};
