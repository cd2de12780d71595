/*
 * Builds a menu row: a 24-point icon at x 20, centred vertically in the 44-point row, and a
 * 16-point title from x 60 that fills the row's height.
 */
#include "account/personal/RightCell.h"

#include "platform/views/Label.h"

RightCell::RightCell(QWidget* parent)
    : TableViewCell(QString(), parent), m_signImageView(new ImageView(contentView())),
      m_infoLabel(new Label(contentView())) {
    m_signImageView->setObjectName(QStringLiteral("signImageView"));
    m_signImageView->setGeometry(20, 10, 24, 24);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setGeometry(60, 0, 220, 44);
    QFont font = m_infoLabel->font();
    font.setPointSizeF(16);
    m_infoLabel->setFont(font);
}
