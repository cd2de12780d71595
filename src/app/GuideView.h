#pragma once

#include "platform/views/PagingScrollView.h"

#include <functional>

class Button;

// The three-page guide, paged sideways. Its last page holds the begin button at the bottom
// right; the button does nothing until a target is added.
class GuideView : public PagingScrollView {
    Q_OBJECT
public:
    explicit GuideView(const QRect& frame, QWidget* parent = nullptr);

    // Runs action (while target lives) when the begin button is tapped.
    void addBeginClick(std::function<void()> action, QObject* target);

    Button* button() const { return m_button; }

    // Kept for the screen that shows the guide; the view itself never calls it.
    std::function<void()> finishedGuide() const { return m_finishedGuide; }
    void setFinishedGuide(std::function<void()> block) { m_finishedGuide = std::move(block); }

    // The picture name of page n (1 to 3) on this screen.
    static QString pageImageName(int n);

private:
    Button* m_button = nullptr;
    std::function<void()> m_finishedGuide;
};
