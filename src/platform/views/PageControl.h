#pragma once

#include <QColor>
#include <QWidget>

// A row of page dots, centred in the view; the current page's dot has its own colour. Dots that
// would not fit the view's width at their spacing move closer together.
class PageControl : public QWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page); // kept within 0 .. numberOfPages - 1

    void setPageIndicatorTintColor(const QColor& color);
    void setCurrentPageIndicatorTintColor(const QColor& color);

    static constexpr int kDotSize = 7;
    static constexpr int kDotSpacing = 9;

    // The size the dots of pages take at their spacing.
    static QSize sizeForNumberOfPages(int pages);
    // Where page's dot is drawn.
    QRectF dotRect(int page) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    QColor m_tint{255, 255, 255, 128};
    QColor m_currentTint{Qt::white};
};
