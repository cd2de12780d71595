#pragma once

#include "platform/views/RefreshControl.h"

// Pull-to-refresh above a scroll view's content: pulling the content down past the header and
// letting go runs the action; the header then stays in view until endRefreshing().
class RefreshHeader : public RefreshControl {
    Q_OBJECT
public:
    // Attaches to scrollView (which owns the header from then on).
    RefreshHeader(ScrollView* scrollView, std::function<void()> action);

protected:
    int pulledDistance() const override;
    void place() override;
    void changeInset(int delta) override;
    bool pullsDown() const override { return true; }
};
