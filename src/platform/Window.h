#pragma once

#include <QWidget>

// The application's one window, sized to the configured screen (points = logical pixels).
// Screens fill it; toasts, alerts and sheets are children drawn over them.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The window most recently created and still alive, or nullptr.
    static Window* current();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
