/*
 * Draws the translucent cover that alerts and sheets sit on. The constructor attaches it, hidden,
 * to a host and watches the host's resizes. present sizes it, lets the subclass place its box and
 * raises it. closeLayer takes effect only once.
 */
#include "platform/screens/DimmingLayer.h"

#include "platform/screens/Device.h"
#include "platform/screens/ViewController.h" // Window.h needs it complete
#include "platform/screens/Window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
QWidget* hostOr(QWidget* host) {
    return host ? host : Window::current();
}
} // namespace

DimmingLayer::DimmingLayer(QWidget* host) : QWidget(hostOr(host)) {
    // The layer's lifetime is ended by the deleteLater in closeLayer, not by a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
    } else {
        // No window yet: stand alone at the screen's size rather than not show at all.
        qWarning("DimmingLayer: no window to draw over; showing on its own");
        resize(Device::screenSize().toSize());
    }
    hide();
}

void DimmingLayer::present() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    layoutBox();
    show();
    raise();
}

void DimmingLayer::closeLayer() {
    // A second call, such as one from a handler of closed, does nothing, so closed is emitted only
    // once.
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

bool DimmingLayer::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the host covered after any resize, and places the box again.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutBox();
    }
    // The event is never consumed, so the host still gets its own resize.
    return QWidget::eventFilter(watched, event);
}

void DimmingLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at alpha 102 of 255.
    p.fillRect(rect(), QColor(0, 0, 0, 102));
}

void DimmingLayer::mousePressEvent(QMouseEvent* event) {
    // Touches on the dimmed area go nowhere.
    event->accept();
}
