/*
 * Runs an endless carousel of caller-supplied pages. The scroll view is three pages wide, and the
 * previous, current and next pages sit in its slots. Scrolling to either edge steps the page
 * index, wrapping at both ends, then lays the slots out again and recentres on the middle one. The
 * fetch block must be set before setTotalPagesCount, because only that call (or reloadPages) lays
 * pages out. When there are fewer than three pages, one view fills several slots, so the extra
 * slots get a grabbed picture of it.
 */
#include "news/home/carousel/CycleScrollView.h"

#include "core/ui/ViewCommon.h"
#include "platform/services/Log.h"
#include "platform/services/RepeatingTimer.h"

#include <QLabel>

namespace {
// Taps on the pages come back to the carousel.
class CycleScroller : public ScrollView {
public:
    CycleScroller(QWidget* parent, std::function<void()> tap)
        : ScrollView(parent), m_tap(std::move(tap)) {
        setProperty("automationTaps", true);
    }

protected:
    // The tap point is ignored: the carousel reports its current page, not the spot touched.
    void tapped(QPoint) override { m_tap(); }

private:
    std::function<void()> m_tap;
};
} // namespace

CycleScrollView::CycleScrollView(const QRect& frame, double animationDuration, QWidget* parent)
    : QWidget(parent), m_scrollView(new CycleScroller(this, [this] { contentViewTapAction(); })) {
    setGeometry(frame);
    const int w = int(ViewCommon::screenW());
    m_scrollView->setObjectName(QStringLiteral("cycleScroller"));
    m_scrollView->setGeometry(0, 0, w, frame.height());
    // Content is 3 × w wide and starts at offset w, so the middle slot shows and a full page is
    // available on both sides.
    m_scrollView->setContentSize(QSize(3 * w, frame.height()));
    m_scrollView->setContentOffset(QPoint(w, 0));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(this);
    m_scrollView->show();
    if (animationDuration > 0) {
        m_animationDuration = animationDuration;
        m_animationTimer = new RepeatingTimer(
            animationDuration, [this] { animationTimerDidFired(); }, this);
        // The timer starts paused and runs only once setTotalPagesCount finds pages.
        m_animationTimer->pauseTimer();
    }
}

CycleScrollView::~CycleScrollView() {
    // The scroll view is a child and lives on until QWidget's destructor deletes it, so unhooking
    // the delegate here keeps it from calling back into a partly destroyed carousel.
    m_scrollView->setDelegate(nullptr);
}

void CycleScrollView::setFetchContentViewAtIndex(std::function<QWidget*(int)> block) {
    m_fetchContentViewAtIndex = std::move(block);
}

void CycleScrollView::setTapActionBlock(std::function<void(int)> block) {
    m_tapActionBlock = std::move(block);
}

void CycleScrollView::setCurrPageBlock(std::function<void(int)> block) {
    m_currPageBlock = std::move(block);
}

void CycleScrollView::setTotalPagesCount(const std::function<int()>& block) {
    // A missing block or a negative count both give 0 pages.
    m_totalPageCount = block ? std::max(0, block()) : 0;
    // A shorter list than before must not leave the index past its end.
    if (m_currentPageIndex >= m_totalPageCount)
        m_currentPageIndex = 0;
    if (m_totalPageCount > 0) {
        configContentViews();
        if (m_animationTimer)
            m_animationTimer->resumeTimerAfterTimeInterval(m_animationDuration);
    } else {
        clearSlots();
        if (m_animationTimer)
            m_animationTimer->pauseTimer();
    }
}

QList<QWidget*> CycleScrollView::contentViews() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& view : m_contentViews)
        out << view.data();
    return out;
}

int CycleScrollView::getValidNextPageIndexWithPageIndex(int index) const {
    // Wraps one step past either end: with 4 pages, -1 gives 3 and 4 gives 0. Other out-of-range
    // values pass through unchanged.
    if (index == -1)
        return m_totalPageCount - 1;
    if (index == m_totalPageCount)
        return 0;
    return index;
}

void CycleScrollView::setScrollViewContentDataSource() {
    // With 1 page, previous and next both wrap to 0. With 2 pages at index 0, both are 1. The same
    // view then fills more than one slot.
    const int previous = getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1);
    const int next = getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1);
    m_contentViews.clear();
    if (!m_fetchContentViewAtIndex)
        return;
    for (int index : {previous, m_currentPageIndex, next})
        m_contentViews << m_fetchContentViewAtIndex(index);
}

void CycleScrollView::clearSlots() {
    // Copies belong to the carousel and are deleted. Real page views are only hidden and
    // unparented, so the caller keeps them and they survive the scroll view.
    qDeleteAll(m_copies);
    m_copies.clear();
    for (QWidget* child :
         m_scrollView->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
    }
    m_contentViews.clear();
}

void CycleScrollView::configContentViews() {
    clearSlots();
    setScrollViewContentDataSource();
    const int w = m_scrollView->width();
    QWidget* content = m_scrollView->contentView();
    // The current page keeps the real view; a page that also fills another slot shows its
    // picture there.
    for (int slot : {1, 0, 2}) {
        QWidget* view = slot < m_contentViews.size() ? m_contentViews.at(slot).data() : nullptr;
        if (!view)
            continue;
        QWidget* placed = view;
        if (view->parentWidget() == content) {
            auto* copy = new QLabel(content);
            copy->setPixmap(view->grab());
            copy->resize(view->size());
            m_copies << copy;
            placed = copy;
        } else {
            view->setParent(content);
        }
        placed->move(slot * w, 0);
        placed->show();
    }
    // Recentring after every layout keeps a page of room on both sides, which makes the loop
    // endless.
    m_scrollView->setContentOffset(QPoint(w, 0));
}

void CycleScrollView::reloadPages() {
    if (m_totalPageCount > 0)
        configContentViews();
}

void CycleScrollView::scrollViewDidScroll(ScrollView* scrollView) {
    const int w = scrollView->width();
    const int x = scrollView->contentOffset().x();
    // The index moves only when a whole page has turned. For example, 3 pages at index 2 scrolled
    // right give 0, then the relayout puts the view back at offset w.
    if (x >= 2 * w) {
        m_currentPageIndex = getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1);
    } else if (x <= 0) {
        m_currentPageIndex = getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1);
    } else {
        return;
    }
    if (m_currPageBlock)
        m_currPageBlock(m_currentPageIndex);
    configContentViews();
}

void CycleScrollView::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    // Animates back to the middle slot in case the scroll settled off it.
    scrollView->setContentOffset(QPoint(scrollView->width(), 0), true);
}

void CycleScrollView::animationTimerDidFired() {
    if (m_totalPageCount < 1)
        return;
    const QPoint offset = m_scrollView->contentOffset();
    // An animated one-page step; reaching 2w fires scrollViewDidScroll, which advances the index
    // and recentres.
    m_scrollView->setContentOffset(QPoint(offset.x() + m_scrollView->width(), offset.y()), true);
}

void CycleScrollView::scrollViewWillBeginDragging(ScrollView*) {
    if (m_animationTimer)
        m_animationTimer->pauseTimer();
}

void CycleScrollView::scrollViewDidEndDragging(ScrollView*, bool) {
    // Resuming after a full interval puts the next automatic turn one period after the finger
    // lifts.
    if (m_animationTimer)
        m_animationTimer->resumeTimerAfterTimeInterval(m_animationDuration);
}

void CycleScrollView::contentViewTapAction() {
    qCDebug(lcDiag).noquote() << QStringLiteral("+++++++++++++++");
    if (m_tapActionBlock)
        m_tapActionBlock(m_currentPageIndex);
}
