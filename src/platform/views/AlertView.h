#pragma once

#include "platform/views/ChoiceLayer.h"

#include <QStringList>

class QFrame;
class QLabel;
class ScrollView;
class WrappingLabel;

// A centred alert drawn over the window: title, message and buttons. A tap on a button closes
// the alert and answers with the button's index (the order given). An alert without buttons
// stays until dismiss() is called. The box is as tall as its wrapped title and message; when
// that is taller than the window, they scroll inside the box and the buttons stay on screen.
class AlertView : public ChoiceLayer {
    Q_OBJECT
public:
    AlertView(const QString& title, const QString& message, const QStringList& buttons,
              QWidget* host = nullptr);

    // Builds, shows and returns an alert; the handler (may be empty) gets the tapped index.
    static AlertView* showAlert(const QString& title, const QString& message,
                                const QStringList& buttons, Handler handler = {},
                                QWidget* host = nullptr);

    // Closes without a tap; the handler is not called.
    void dismiss() { closeLayer(); }

    QString title() const;
    QString message() const;

protected:
    void layoutBox() override;

private:
    QFrame* m_box = nullptr;
    ScrollView* m_texts = nullptr;
    WrappingLabel* m_title = nullptr;
    WrappingLabel* m_message = nullptr;
};
