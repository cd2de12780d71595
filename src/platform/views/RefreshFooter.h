#pragma once

#include "platform/views/RefreshControl.h"

// Load-more below a scroll view's content: pulling up past the end of the content and letting go
// runs the action; the footer stays in view until endRefreshing(). A hidden footer
// (setHidden(true)) does nothing.
class RefreshFooter : public RefreshControl {
    Q_OBJECT
public:
    // Attaches to scrollView (which owns the footer from then on).
    RefreshFooter(ScrollView* scrollView, std::function<void()> action);

protected:
    int pulledDistance() const override;
    void place() override;
    void changeInset(int delta) override;
    bool pullsDown() const override { return false; }
    int insetWhileRefreshing() const override;

private:
    int restingBottomOffset() const;
};
