#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

// Calls its action when the view is tapped: a press and a release inside the view with little
// movement between. Lives as long as the view.
class TapGestureRecognizer : public QObject {
    Q_OBJECT
public:
    TapGestureRecognizer(QWidget* view, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_action;
    QPoint m_pressPos;
    bool m_pressed = false;
};
