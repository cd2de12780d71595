/*
 * Lays out a 140-wide menu row at fixed frames inside the content view: a top line, an icon, a
 * 14-point title and a bottom line.
 */
#include "news/home/LeftCell.h"

#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QLabel>

LeftCell::LeftCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent), m_titleLabel(new Label(contentView())),
      m_iconImageView(new ImageView(contentView())), m_topImageView(new ImageView(contentView())),
      m_footImageView(new ImageView(contentView())) {
    m_topImageView->setGeometry(0, 0, 140, 1);
    m_iconImageView->setGeometry(12, 8, 14, 14);
    m_titleLabel->setObjectName("titleLabel");
    m_titleLabel->setGeometry(35, 0, 100, 30);
    m_titleLabel->setFont(Fonts::system(14));
    m_footImageView->setGeometry(0, 29, 140, 1);
    // Every child ignores the mouse, so a tap anywhere on the row reaches the cell itself.
    for (QWidget* w : contentView()->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}
