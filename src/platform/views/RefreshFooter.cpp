/*
 * Measures the pull from the offset where the content's bottom rests, sits just under the content
 * or at the view's bottom when the content is shorter, and grows the bottom inset while loading.
 * The constructor sets the three titles, places the footer and shows it.
 */
#include "platform/views/RefreshFooter.h"

#include "platform/views/ScrollView.h"

RefreshFooter::RefreshFooter(ScrollView* scrollView, std::function<void()> action)
    : RefreshControl(scrollView, std::move(action)) {
    setObjectName(QStringLiteral("refreshFooter"));
    setTitle(QStringLiteral("上拉可以加载更多数据"), State::Idle);
    setTitle(QStringLiteral("松开马上加载更多数据"), State::Pulling);
    setTitle(QStringLiteral("正在加载中"), State::Refreshing);
    place();
    show();
}

int RefreshFooter::restingBottomOffset() const {
    const ScrollView* sv = scrollView();
    const QMargins m = sv->contentInset();
    // The inset added while loading is left out, so the threshold is measured from the content's
    // own resting bottom.
    const int bottom = m.bottom() - addedInset();
    // Short content rests at its top: 300 points of content in a 500-point view with no insets
    // gives max(-200, 0) = 0.
    return std::max(sv->contentSize().height() + bottom - sv->height(), -m.top());
}

int RefreshFooter::pulledDistance() const {
    const ScrollView* sv = scrollView();
    return sv ? sv->contentOffset().y() - restingBottomOffset() : 0;
}

void RefreshFooter::place() {
    const ScrollView* sv = scrollView();
    if (!sv)
        return;
    // Below the content, or at the view's bottom when the content is shorter than the view.
    const QMargins m = sv->contentInset();
    const int bottomInset = m.bottom() - addedInset();
    // With no added inset, 300 points of content in a 500-point view puts the footer's top at 500.
    const int top = std::max(sv->contentSize().height(), sv->height() - m.top() - bottomInset);
    setGeometry(0, top - sv->contentOffset().y(), sv->width(), kHeight);
    raise();
}

void RefreshFooter::changeInset(int delta) {
    ScrollView* sv = scrollView();
    QMargins m = sv->contentInset();
    m.setBottom(m.bottom() + delta);
    sv->setContentInset(m);
}

int RefreshFooter::insetWhileRefreshing() const {
    // Below content shorter than the view the footer rests at the view's bottom edge.
    const ScrollView* sv = scrollView();
    const QMargins m = sv->contentInset();
    // Example: 300 points of content in a 500-point view with no insets leaves a 200 gap, so the
    // inset is 254 and the maximum offset of 54 brings the footer at 500 fully into view.
    const int gap = sv->height() - m.top() - m.bottom() - sv->contentSize().height();
    return kHeight + std::max(0, gap);
}
