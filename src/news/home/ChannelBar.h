#pragma once

#include "news/home/SecondIndexItem.h"

#include <QList>
#include <QPointer>
#include <functional>

class Button;
class QWidget;
class ScrollView;
class ScrollViewDelegate;

// The home screen's channel bar ("btnScrollView"): a button per channel under the top bar, the
// current one marked.
class ChannelBar {
public:
    // Builds the bar on screen with a button for each of the first count channels, the first
    // marked. tapped is told the button tapped.
    ScrollView* create(QWidget* screen, const QList<SecondIndexItem>& channels, int count,
                       ScrollViewDelegate* delegate, std::function<void(Button*)> tapped);
    ScrollView* view() const { return m_view; }
    Button* button(int channel) const;

    // A tap: marks sender unless it is marked already.
    void select(Button* sender);
    // A swipe or a menu choice: marks the channel's button.
    void mark(int channel);
    // Scrolls the bar so that the channel's button stands third.
    void reveal(int channel, bool animated);

private:
    QPointer<ScrollView> m_view;
    QPointer<Button> m_lastSecondIndexBtn;
    int m_barGap = 0;
};
