#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch as the phone draws it: a rounded track with a round knob, 51 x 31. A tap
// flips it and emits toggled (the phone's value-changed event).
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    void setOnTintColor(const QColor& color);
    void setTintColor(const QColor& color);

    QSize sizeHint() const override { return {51, 31}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_onTint = QColor(76, 217, 100);
    QColor m_tint = QColor(229, 229, 229);
};
