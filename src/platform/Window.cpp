/*
 * Builds the window at Device::screenSize with a fixed size and a white filled background, and
 * records the newest one for Window::current.
 */
#include "platform/Window.h"

#include "platform/Device.h"

#include <QPointer>

namespace {
QPointer<Window>& currentWindow() {
    static QPointer<Window> w;
    return w;
}
} // namespace

Window::Window(QWidget* parent) : QWidget(parent) {
    const QSizeF size = Device::screenSize();
    setFixedSize(size.toSize());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Held in a QPointer, so current() yields nullptr once this window is destroyed.
    currentWindow() = this;
}

Window::~Window() = default;

Window* Window::current() {
    return currentWindow().data();
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
}
