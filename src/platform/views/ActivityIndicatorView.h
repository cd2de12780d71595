#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// The spinning activity indicator: twelve spokes, the brightest one turning.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // Hidden whenever stopped (the default, as on the phone).
    void setHidesWhenStopped(bool hides);

    static int sideFor(Style style) { return style == Style::WhiteLarge ? 37 : 20; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QTimer m_timer;
    int m_step = 0;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};
