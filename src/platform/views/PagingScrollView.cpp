/*
 * Turns paging on at construction and reports the page as offset over width, truncated.
 */
#include "platform/views/PagingScrollView.h"

PagingScrollView::PagingScrollView(QWidget* parent) : ScrollView(parent) {
    setPagingEnabled(true);
}

int PagingScrollView::currentPage() const {
    return width() > 0 ? contentOffset().x() / width() : 0;
}
