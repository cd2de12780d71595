#pragma once

#include <QWidget>

class QVariantAnimation;

// A badge in the top right corner of a view: a red dot that may breathe (its opacity pulses
// without end). One badge per view; showing again replaces the style and animation.
class BadgeView : public QWidget {
    Q_OBJECT
public:
    enum class Style { RedDot = 0 };
    enum class Animation { None = 0, Breathe = 4 };

    static BadgeView* showBadge(QWidget* view, Style style, int value, Animation animation);
    static void clearBadge(QWidget* view);
    static BadgeView* badgeOf(const QWidget* view);

    Style style() const { return m_style; }
    int value() const { return m_value; }
    Animation animation() const { return m_animation; }

    static constexpr int kDotSize = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit BadgeView(QWidget* view);
    void place();

    Style m_style = Style::RedDot;
    int m_value = 0;
    Animation m_animation = Animation::None;
    QVariantAnimation* m_breath = nullptr;
    qreal m_opacity = 1.0;
};
