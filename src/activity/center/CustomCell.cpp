/*
 * Builds a list row's picture and name label inside the cell's content view and places them again
 * on every resize, both inset 10 points from each side.
 */
#include "activity/center/CustomCell.h"

#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QLabel>

CustomCell::CustomCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent), m_imageview(new ImageView(contentView())),
      m_titlename(new Label(contentView())) {
    m_imageview->setObjectName(QStringLiteral("activityImage"));
    m_titlename->setObjectName(QStringLiteral("activityName"));
    m_titlename->setFont(Fonts::system(16));
    m_titlename->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titlename->setIndent(4);
}

void CustomCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    // The picture fills the row above a one-line name.
    const int w = width();
    // With a 320-wide cell both views are 300 wide; the picture spans 8 to 132 and the name 134 to
    // 164, inside the 170-point row.
    m_imageview->setGeometry(10, 8, w - 20, 124);
    m_titlename->setGeometry(10, 134, w - 20, 30);
}
