/*
 * Builds a table cell whose single label holds the region's title over the cell's whole content
 * area; title() reads it back.
 */
#include "activity/limit/LimitRegionCell.h"

#include "core/ui/QXBaseViewController.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"

#include <QLabel>

LimitRegionCell::LimitRegionCell(const QString& title, bool night, QWidget* parent)
    : TableViewCell(QString(), parent), m_title(new Label(contentView())) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(night ? QXBaseViewController::nightGrey() : QColor(Qt::white));
    m_title->setObjectName(QStringLiteral("regionTitle"));
    m_title->setFont(Fonts::system(14));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setText(title);
}

QString LimitRegionCell::title() const {
    return m_title->text();
}

void LimitRegionCell::resizeEvent(QResizeEvent* event) {
    // The base resize runs first so that the content view has its new size before the title is
    // fitted to it.
    TableViewCell::resizeEvent(event);
    m_title->setGeometry(contentView()->rect());
}
