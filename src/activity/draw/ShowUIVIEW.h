#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

class ImageView;
class QLabel;

// The wheel's result pop-up: a framed box with a red heading and a line below, shown over
// everything on the window. A text longer than its line wraps below the heading and the box
// grows to hold it.
class ShowUIVIEW : public QWidget {
    Q_OBJECT
public:
    // title and block are taken for the caller's convenience and not used.
    ShowUIVIEW(const QRect& frame, const QString& title, std::function<void()> block,
               QWidget* parent = nullptr);

    void refreshInfo(const QString& title, const QString& info);
    void showInWindow();
    void cancelAction();

    QLabel* title() const { return m_title; }
    QLabel* theInfo() const { return m_theInfo; }

private:
    ImageView* m_bgview;
    QLabel* m_title;
    QLabel* m_theInfo;
    QRect m_frame;
};
