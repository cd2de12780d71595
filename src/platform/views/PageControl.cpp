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

void PageControl::paintEvent(QPaintEvent* event) {
    (void)event;
    if (m_pages <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int total = m_pages * kDotSize + (m_pages - 1) * kDotSpacing;
    const qreal x0 = (width() - total) / 2.0;
    const qreal y0 = (height() - kDotSize) / 2.0;
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentTint : m_tint);
        p.drawEllipse(QRectF(x0 + i * (kDotSize + kDotSpacing), y0, kDotSize, kDotSize));
    }
}
