/*
 * Builds one row of the favourites list: a title label, a time label under it and a red delete
 * button at the right edge. The labels let mouse presses pass through to the cell, so a press on
 * the text still selects the row. setNight swaps the text colours for the day or night background.
 * resizeEvent places all three children again from the cell's current width.
 */
#include "news/favorites/FavoriteCell.h"

#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"

#include <QLabel>

namespace {
// Edits a copy of the label's palette and sets it back, so only this label's WindowText colour
// changes.
void setTextColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}
} // namespace

FavoriteCell::FavoriteCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    m_titleLabel = new Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(Fonts::system(16));
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timeLabel = new Label(contentView());
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setFont(Fonts::system(12));
    m_timeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_deleteBtn = new Button(contentView());
    m_deleteBtn->setObjectName(QStringLiteral("deleteBtn"));
    m_deleteBtn->setText(QStringLiteral("删除"));
    m_deleteBtn->setFont(Fonts::system(14));
    m_deleteBtn->setTitleColor(Qt::white);
    m_deleteBtn->setBackgroundColor(QColor(200, 22, 29));
    // Day colours are set here, so a new cell has readable text before its controller calls
    // setNight.
    setNight(false);
}

void FavoriteCell::setNight(bool night) {
    setTextColor(m_titleLabel, night ? Qt::white : Qt::black);
    // At night the time stays dimmer than the title, yet readable on the night grey.
    setTextColor(m_timeLabel, night ? QColor(240, 240, 240) : QColor(120, 120, 120));
}

void FavoriteCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = width();
    // For a width of 320 the title spans x 10 to 250, and the button spans 260 to 310, which
    // leaves a 10-point gap on each side of it. The button's 18 + 29 = 47 puts its centre at 32.5,
    // the middle of a 65-point row.
    m_titleLabel->setGeometry(10, 8, w - 80, 28);
    m_timeLabel->setGeometry(10, 38, w - 80, 18);
    m_deleteBtn->setGeometry(w - 60, 18, 50, 29);
}
