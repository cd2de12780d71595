#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/screens/ViewController.h"

// The application's one window, sized to the configured screen (points = logical pixels).
// Screens (the root and what is presented over it) fill it; every other child is an overlay
// (toast, alert, sheet) and stays above the screens, later overlays on top.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The window most recently created and still alive, or nullptr.
    static Window* current();

    // Replaces the root screen. The old root and everything presented over it are taken down;
    // the old root is deleted later unless the caller gives it a new parent first. A screen
    // already presented in the chain keeps its place as it is shown; only what it covers goes.
    void setRootViewController(ViewController* vc);
    ViewController* rootViewController() const { return m_root; }
    // The top of the presented chain, or of the root; for a navigation stack, its top screen.
    ViewController* visibleViewController() const;

    // Parents w to the window and raises it above the screens and earlier overlays. Showing it
    // stays with the caller. Parenting to the window and calling raise() does the same.
    void addOverlay(QWidget* w);
    // Raises a screen above the other screens but keeps it under every overlay.
    void stackScreen(QWidget* screen);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ViewController* topScreen() const;
    // Takes down an old root and everything presented over it, telling the application first.
    void letGo(ViewController* old);

    QPointer<ViewController> m_root;
};
