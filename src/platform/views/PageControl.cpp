/*
 * Draws a centred row of round page dots, the current page's dot in its own tint, and lets mouse
 * events through. The page count is kept at zero or more and the current page clamped into range,
 * so a change of count clamps the current page again.
 */
#include "platform/views/PageControl.h"

#include <QPainter>

PageControl::PageControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageControl::setNumberOfPages(int pages) {
    m_pages = std::max(0, pages);
    setCurrentPage(m_current);
    update();
}

void PageControl::setCurrentPage(int page) {
    // For example, with 3 pages, page 5 becomes 2; with no pages, every page becomes 0.
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor& color) {
    m_tint = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& color) {
    m_currentTint = color;
    update();
}

QSize PageControl::sizeForNumberOfPages(int pages) {
    if (pages <= 0)
        return {0, 0};
    return {pages * kDotSize + (pages - 1) * kDotSpacing, kDotSize};
}

QRectF PageControl::dotRect(int page) const {
    qreal step = kDotSize + kDotSpacing;
    if (m_pages > 1 && sizeForNumberOfPages(m_pages).width() > width())
        step = std::max<qreal>(0, qreal(width() - kDotSize) / (m_pages - 1));
    const qreal total = (m_pages - 1) * step + kDotSize;
    // The row is centred; a single dot sits in the middle whatever the width.
    const qreal x0 = (width() - total) / 2.0;
    const qreal y0 = (height() - kDotSize) / 2.0;
    return {x0 + page * step, y0, qreal(kDotSize), qreal(kDotSize)};
}

void PageControl::paintEvent(QPaintEvent* event) {
    (void)event;
    // With no pages nothing is drawn, so the control shows nothing.
    if (m_pages <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentTint : m_tint);
        p.drawEllipse(dotRect(i));
    }
}
