#pragma once

#include "platform/views/ImageView.h"

#include <QEasingCurve>
#include <QList>
#include <QPointer>
#include <functional>

class QVariantAnimation;

// A picture that spins about its centre, as a rotation animation added to a layer: the angle
// runs from 0 to the given end, then the view shows its starting angle again (the animation is
// not kept). A spin started while another runs shows over it; each tells its own didStop,
// with true when it ran to its end.
class RotatingImageView : public ImageView {
    Q_OBJECT
public:
    explicit RotatingImageView(QWidget* parent = nullptr);
    ~RotatingImageView() override;

    // Radians shown now (0 at rest).
    double angle() const { return m_angle; }
    bool isSpinning() const { return !m_spins.isEmpty(); }

    void spin(double toRadians, int durationMs, QEasingCurve::Type easing,
              std::function<void(bool finished)> didStop);
    // Stops every spin; each didStop hears false.
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Spin {
        QPointer<QVariantAnimation> animation;
        std::function<void(bool)> didStop;
    };
    void ended(QVariantAnimation* animation, bool finished);

    double m_angle = 0;
    QList<Spin> m_spins;
};
