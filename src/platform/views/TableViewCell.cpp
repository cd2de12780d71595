/*
 * A row widget whose content view always fills its bounds. Selection style, selection and
 * separator setters repaint only when a value changes. Painting draws a gray fill when the cell is
 * selected with a style other than None, then a one-pixel separator line along the bottom edge,
 * starting at the inset.
 */
#include "platform/views/TableViewCell.h"

#include <QPainter>

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier), m_contentView(new QWidget(this)) {
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // Starts white, so a new cell fills its own background.
    setBackgroundColor(Qt::white);
}

void TableViewCell::setSelectionStyle(SelectionStyle style) {
    if (style == m_selectionStyle)
        return;
    m_selectionStyle = style;
    update();
}

void TableViewCell::setSelected(bool selected, bool animated) {
    (void)animated;
    if (selected == m_selected)
        return;
    m_selected = selected;
    // A cell with style None looks the same selected or not, so it skips the repaint.
    if (m_selectionStyle != SelectionStyle::None)
        update();
}

void TableViewCell::setBackgroundColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // Fills the background only for a valid color with some alpha. With a transparent or invalid
    // color, whatever is behind the cell shows through.
    setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

void TableViewCell::setSeparator(bool visible, const QColor& color, int inset) {
    if (visible == m_separatorVisible && color == m_separatorColor && inset == m_separatorInset)
        return;
    m_separatorVisible = visible;
    m_separatorColor = color;
    m_separatorInset = inset;
    update();
}

void TableViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The content view follows the cell's whole rect on every resize.
    m_contentView->setGeometry(rect());
}

void TableViewCell::paintEvent(QPaintEvent* event) {
    (void)event;
    const bool highlight = m_selected && m_selectionStyle != SelectionStyle::None;
    if (!highlight && !m_separatorVisible)
        return;
    QPainter p(this);
    if (highlight)
        p.fillRect(rect(), QColor(217, 217, 217));
    if (m_separatorVisible)
        p.fillRect(QRect(m_separatorInset, height() - 1, width() - m_separatorInset, 1),
                   m_separatorColor);
}
