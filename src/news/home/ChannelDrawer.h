#pragma once

#include <QAbstractAnimation>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

class PanGestureRecognizer;

// The home screen's drawer as it slides: the panel, the dimming background beneath it, and the
// moves between open and closed (the top bar's button, a tap on the dimming, a drag). What the
// panel shows is the screen's.
class ChannelDrawer : public QObject {
    Q_OBJECT
public:
    explicit ChannelDrawer(QWidget* screen);

    // The panel ("leftView"), hidden and closed, as the screen builds its views.
    QWidget* createPanel();
    // The dimming background ("leftViewPushedBG") under the panel, then both raised.
    void createDimming();

    QWidget* panel() const { return m_panel; }
    QWidget* dimming() const { return m_dimming; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }

    // Slides the panel in over half a second while the background darkens.
    void open();
    // Slides the panel out over half a second.
    void close();
    // A tap on the dimming: out over a tenth of a second.
    void tap();
    // Follows a drag; on its end the panel snaps to the side its centre is on.
    void pan(PanGestureRecognizer* pan);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDimming(double alpha);
    void animate(int ms, std::optional<QRect> panel, std::optional<QRect> dimming,
                 std::optional<double> alpha, std::function<void()> done);

    QWidget* m_screen = nullptr;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_dimming;
    QPointer<QAbstractAnimation> m_animation;
    bool m_open = false;
    double m_alpha = 0.5;
    QPoint m_press;
};
