#pragma once

#include <QPointer>
#include <QSizeF>
#include <QWidget>

class QLabel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

// A view over its whole parent that draws a dark rounded box in the middle holding an optional
// spinning indicator, a main label and a detail label, and fades in and out.
class HudView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Text };

    static constexpr int kMargin = 20; // around the content, inside the box
    static constexpr int kPadding = 4; // between indicator and labels
    static constexpr int kCornerRadius = 10;
    static constexpr double kBoxOpacity = 0.8; // black
    static constexpr int kFadeMs = 300;

    explicit HudView(QWidget* parent);
    ~HudView() override;

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    void setLabelText(const QString& text);
    QString labelText() const;
    // The detail label shows what fits in the box, wrapped; a text too long for it ends in "…".
    void setDetailsLabelText(const QString& text);
    QString detailsLabelText() const; // as set, whole
    // The box is never smaller than this.
    void setMinSize(const QSizeF& size);

    // The box, in this view's coordinates.
    QRect boxRect() const { return m_box; }
    QLabel* label() const { return m_label; }
    QLabel* detailsLabel() const { return m_details; }
    QWidget* indicator() const { return m_indicator; }

    // Shows the view over its parent, raised above its siblings.
    void showAnimated(bool animated);
    // Hides the view; emits hidden() when it is gone.
    void hideAnimated(bool animated);
    // The same after a delay (a toast's life); the box's own timer, gone with it.
    void hideAnimated(bool animated, int afterMs);

signals:
    void hidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutContent();
    void fadeTo(double opacity, bool thenHidden);
    void stopFade();

    Mode m_mode = Mode::Indeterminate;
    QSizeF m_minSize;
    QRect m_box;
    QLabel* m_label = nullptr;
    QLabel* m_details = nullptr;
    QString m_detailsText;
    QWidget* m_indicator = nullptr;
    QGraphicsOpacityEffect* m_effect = nullptr;
    QPointer<QPropertyAnimation> m_fade;
};
