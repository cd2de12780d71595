#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// Touches and keys delivered through the platform input path of the window, as the windowing
// system would deliver a user's input: hit-testing, mouse grab, focus on press, shortcuts.
namespace SyntheticInput {
// Points are in window coordinates; false when the window is not on screen.
bool press(QWidget* window, QPoint point);
bool move(QWidget* window, QPoint point);
bool release(QWidget* window, QPoint point);
bool tap(QWidget* window, QPoint point);

// A press and release of one key (Qt::Key) with the text it would produce.
bool key(QWidget* window, int key, const QString& text = QString());
// Types text into the focused input, one character at a time.
bool type(QWidget* window, const QString& text);

// The Qt::Key for a Qt key name without its "Key_" prefix ("Return", "Backspace", "A").
int keyFromName(const QString& name);
} // namespace SyntheticInput
