#pragma once

#include "platform/views/ImageView.h"

// The region bar's arrow: its picture turned by an angle (radians) about its centre, so that
// the bar can show whether the region list is open.
class LimitArrowView : public ImageView {
    Q_OBJECT
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
public:
    explicit LimitArrowView(QWidget* parent = nullptr);

    qreal rotation() const { return m_rotation; }
    void setRotation(qreal radians);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_rotation = 0;
};
