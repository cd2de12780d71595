#pragma once

#include <QWidget>

// A translucent layer over the whole window (or a given parent) that keeps touches from the
// content beneath; alerts and sheets draw their box on it. It follows the host's size and
// deletes itself once closed.
class DimmingLayer : public QWidget {
    Q_OBJECT
public:
    // host: the widget to cover; Window::current() when null.
    explicit DimmingLayer(QWidget* host = nullptr);

    // Covers the host, raises itself over the host's other children and shows.
    void present();
    // Hides and deletes the layer (later, so that a caller on its stack is safe).
    void closeLayer();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Where the box goes after a size change.
    virtual void layoutBox() {}

private:
    bool m_closing = false;
};
