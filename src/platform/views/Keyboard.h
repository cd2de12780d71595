#pragma once

#include <QObject>

class QWidget;

// Stands in for the phone's on-screen keyboard: when a text input gains focus the keyboard
// "will show", when focus leaves text inputs it "will hide". Observers get the keyboard's end
// frame (QRectF, points, at the bottom of the screen) and the animation's duration (seconds).
class Keyboard : public QObject {
    Q_OBJECT
public:
    static inline const QString WillShowNotification =
        QStringLiteral("UIKeyboardWillShowNotification");
    static inline const QString WillHideNotification =
        QStringLiteral("UIKeyboardWillHideNotification");
    static inline const QString FrameEndKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
    static inline const QString DurationKey =
        QStringLiteral("UIKeyboardAnimationDurationUserInfoKey");

    // Starts watching the application's focus; call once the QApplication exists.
    static void install();
    static bool isVisible();

    // Whether focus on this widget brings the keyboard up.
    static bool isTextInput(const QWidget* widget);

private:
    explicit Keyboard(QObject* parent);
    void focusChanged(QWidget* old, QWidget* now);

    bool m_visible = false;
};
