/*
 * Measures the pull as how far the content's top is dragged below its resting place, sits just
 * above the content's top edge, and grows the top inset while refreshing; the constructor sets
 * titles, places the header and shows it.
 */
#include "platform/views/RefreshHeader.h"

#include "platform/views/ScrollView.h"

RefreshHeader::RefreshHeader(ScrollView* scrollView, std::function<void()> action)
    : RefreshControl(scrollView, std::move(action)) {
    setObjectName(QStringLiteral("refreshHeader"));
    setTitle(QStringLiteral("下拉可以刷新了"), State::Idle);
    setTitle(QStringLiteral("松开马上刷新了"), State::Pulling);
    setTitle(QStringLiteral("正在加载中"), State::Refreshing);
    place();
    show();
}

int RefreshHeader::pulledDistance() const {
    const ScrollView* sv = scrollView();
    if (!sv)
        return 0;
    const int restingTop = sv->contentInset().top() - addedInset();
    // Example: with no inset of the view's own, y = -60 means 60 points pulled; while refreshing
    // the added 54 is left out, so the measure does not change.
    return -restingTop - sv->contentOffset().y();
}

void RefreshHeader::place() {
    const ScrollView* sv = scrollView();
    if (!sv)
        return;
    // Right above the content's top edge.
    setGeometry(0, -sv->contentOffset().y() - kHeight, sv->width(), kHeight);
    raise();
}

void RefreshHeader::changeInset(int delta) {
    ScrollView* sv = scrollView();
    QMargins m = sv->contentInset();
    m.setTop(m.top() + delta);
    sv->setContentInset(m);
}
