/*
 * Keeps one Keyboard, owned by the application, that watches focus changes and posts will-show and
 * will-hide notifications through the default NotificationCenter, each with the keyboard's end
 * frame and animation duration. install must run once the QApplication exists; until then
 * isVisible reports false.
 */
#include "platform/views/Keyboard.h"

#include "platform/screens/Device.h"
#include "platform/services/NotificationCenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRectF>
#include <QTextEdit>

namespace {
QPointer<Keyboard>& instance() {
    // A QPointer, so it reads null once the application has deleted the keyboard, and install
    // makes no second one while it lives.
    static QPointer<Keyboard> k;
    return k;
}

constexpr double kDuration = 0.25; // seconds, as the phone animates its keyboard

QVariantMap userInfo() {
    const QSizeF screen = Device::screenSize();
    const double height = Device::keyboardHeight();
    // The frame spans the screen's width at its bottom: a 375 x 667 screen with a keyboard 216
    // high gives (0, 451, 375, 216).
    return {{Keyboard::FrameEndKey, QRectF(0, screen.height() - height, screen.width(), height)},
            {Keyboard::DurationKey, kDuration}};
}
} // namespace

Keyboard::Keyboard(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, &Keyboard::focusChanged);
}

void Keyboard::install() {
    if (!instance() && qApp)
        instance() = new Keyboard(qApp);
}

bool Keyboard::isVisible() {
    return instance() && instance()->m_visible;
}

bool Keyboard::isTextInput(const QWidget* widget) {
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

void Keyboard::focusChanged(QWidget* old, QWidget* now) {
    Q_UNUSED(old);
    if (isTextInput(now)) {
        // Moving from one input to another announces the keyboard again, as the phone does.
        m_visible = true;
        NotificationCenter::defaultCenter().post(WillShowNotification, userInfo());
    } else if (m_visible) {
        m_visible = false;
        NotificationCenter::defaultCenter().post(WillHideNotification, userInfo());
    }
}
