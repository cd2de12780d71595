#pragma once

#include "platform/views/ScrollView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class RepeatingTimer;

// An endless paging view: three slots (previous, current, next page) in a scroll view three
// pages wide, brought back to the middle slot after every page change; turns by itself every
// animationDuration seconds and pauses while dragged. The caller supplies the pages.
class CycleScrollView : public QWidget, public ScrollViewDelegate {
    Q_OBJECT
public:
    // No timer when animationDuration is 0 or less; otherwise it waits, paused, for pages.
    CycleScrollView(const QRect& frame, double animationDuration, QWidget* parent = nullptr);
    ~CycleScrollView() override;

    // The page views stay the caller's; a page view may be handed out again and again.
    void setFetchContentViewAtIndex(std::function<QWidget*(int)> block);
    // Asks the count once, lays out the pages and starts the timer; with no pages the slots
    // empty and the timer stops.
    void setTotalPagesCount(const std::function<int()>& block);
    void setTapActionBlock(std::function<void(int)> block);
    void setCurrPageBlock(std::function<void(int)> block);

    int totalPageCount() const { return m_totalPageCount; }
    int currentPageIndex() const { return m_currentPageIndex; }
    ScrollView* scrollView() const { return m_scrollView; }
    RepeatingTimer* animationTimer() const { return m_animationTimer; }
    double animationDuration() const { return m_animationDuration; }
    // The views now in the three slots.
    QList<QWidget*> contentViews() const;
    // Lays the current page and its neighbours out again as they look now (a page shown in two
    // slots is pictured afresh).
    void reloadPages();

    void animationTimerDidFired();
    void contentViewTapAction();

    void scrollViewDidScroll(ScrollView* scrollView) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

private:
    int getValidNextPageIndexWithPageIndex(int index) const;
    void setScrollViewContentDataSource();
    void configContentViews();
    void clearSlots();

    ScrollView* m_scrollView;
    int m_totalPageCount = 0;
    int m_currentPageIndex = 0;
    QList<QPointer<QWidget>> m_contentViews;
    // Pictures of pages that sit in two slots at once (fewer than three pages).
    QList<QWidget*> m_copies;
    std::function<QWidget*(int)> m_fetchContentViewAtIndex;
    std::function<void(int)> m_tapActionBlock;
    std::function<void(int)> m_currPageBlock;
    RepeatingTimer* m_animationTimer = nullptr;
    double m_animationDuration = 0;
};
