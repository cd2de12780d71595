/*
 * Feeds mouse and key events into QtGui's window-system entry points, so they go through the same
 * dispatch that a real input would take. All mouse events share one clock whose timestamps only go
 * up, and each press is stamped past the double-click interval after the previous press. key sends
 * a press and a release of one key; type splits text into characters and sends each one through
 * key. The mouse and key functions return false when the window is not visible or has no native
 * window.
 */
#include "platform/automation/SyntheticInput.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

// Entry points of QtGui into its window-system event queue (synchronous delivery); the same
// ones Qt's own test library drives. Declared here because no public header carries them.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace {
int g_lastTimestamp = 0;
// Starts far in the past, so the first press is never pushed forward.
int g_lastPress = -100000;

int nextTimestamp(bool press) {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // At least one more than the previous stamp, so two events in the same millisecond still get
    // increasing times.
    int ts = std::max(g_lastTimestamp + 1, int(clock.elapsed()));
    // Separate taps never merge into a double click, however fast a script sends them.
    if (press)
        ts = std::max(ts,
                      g_lastPress + QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    // Example: with a 400 ms interval and the last press at 1000, a press at clock 1100 is stamped
    // 1401, and the release after it gets 1402.
    g_lastTimestamp = ts;
    if (press)
        g_lastPress = ts;
    return ts;
}

// windowHandle is null until the widget has been shown as a native window.
QWindow* handle(QWidget* window) {
    if (!window || !window->isVisible())
        return nullptr;
    return window->windowHandle();
}

bool mouse(QWidget* window, QPoint point, QEvent::Type type, Qt::MouseButtons buttons) {
    QWindow* w = handle(window);
    if (!w)
        return false;
    const QPointF local(point);
    // The changing button is always the left one; buttons is the state after the event, which is
    // why a release passes NoButton.
    qt_handleMouseEvent(w, local, window->mapToGlobal(point), buttons, Qt::LeftButton, type,
                        Qt::NoModifier, nextTimestamp(type == QEvent::MouseButtonPress));
    return true;
}
} // namespace

namespace SyntheticInput {
bool press(QWidget* window, QPoint point) {
    return mouse(window, point, QEvent::MouseButtonPress, Qt::LeftButton);
}

bool move(QWidget* window, QPoint point) {
    // A move is always sent as a drag with the left button held.
    return mouse(window, point, QEvent::MouseMove, Qt::LeftButton);
}

bool release(QWidget* window, QPoint point) {
    return mouse(window, point, QEvent::MouseButtonRelease, Qt::NoButton);
}

bool tap(QWidget* window, QPoint point) {
    return press(window, point) && release(window, point);
}

bool key(QWidget* window, int key, const QString& text) {
    QPointer<QWindow> w = handle(window);
    if (!w)
        return false;
    qt_handleKeyEvent(w, QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
    if (w) // the press may have closed the window
        qt_handleKeyEvent(w, QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
    // True once the press has gone out, even when the release was skipped.
    return true;
}

bool type(QWidget* window, const QString& text) {
    // Walks UTF-16 units; a surrogate pair goes out as one event that carries both units, with the
    // code Key_unknown.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch = text.at(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch += text.at(++i);
        int code = Qt::Key_unknown;
        const QChar c = ch.at(0);
        if (c == u'\n' || c == u'\r') {
            // Both line endings become one Return with text "\r", so "\r\n" types two Returns.
            code = Qt::Key_Return;
            ch = QStringLiteral("\r");
        } else if (c == u'\t') {
            code = Qt::Key_Tab;
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            // "a" and "A" both give Key_A; the sent text keeps its case.
            code = c.toUpper().unicode(); // Qt::Key values match printable ASCII
        }
        // Stops at the first character that cannot be delivered; the earlier characters have
        // already gone out.
        if (!key(window, code, ch))
            return false;
    }
    return true;
}

int keyFromName(const QString& name) {
    if (name.isEmpty())
        return 0;
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    bool ok = false;
    // Names are the enum's own spellings and are matched as written: "Backspace" gives
    // Key_Backspace, and an unknown name gives 0.
    const int value = keys.keyToValue(("Key_" + name).toLatin1().constData(), &ok);
    return ok ? value : 0;
}
} // namespace SyntheticInput
