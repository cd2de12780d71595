#pragma once

#include "platform/views/ScrollView.h"

// A scroll view that comes to rest on pages of its own size. Its end-of-deceleration callback
// (the delegate's scrollViewDidEndDecelerating and the didEndDecelerating signal) fires once the
// page a user's drag, fling or wheel turned to has settled; programmatic scrolls never fire it.
class PagingScrollView : public ScrollView {
    Q_OBJECT
public:
    explicit PagingScrollView(QWidget* parent = nullptr);

    // The page at the current horizontal offset, cut to an integer.
    int currentPage() const;
};
