/*
 * A list row with a text label and an icon in its content view; setItem fills both for a row and
 * resizeEvent stretches the label across the cell. The background follows night mode only at
 * construction.
 */
#include "core/ui/DZxialaListCell.h"

#include "core/ui/QXBaseViewController.h"
#include "platform/services/Bundle.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QLabel>

DZxialaListCell::DZxialaListCell()
    : TableViewCell(kIdentifier), m_textLabel(new Label(contentView())),
      m_icon(new ImageView(contentView())) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(QXBaseViewController::isNight() ? QXBaseViewController::nightGrey()
                                                       : QColor(Qt::white));
    m_textLabel->setFont(Fonts::system(12));
    // At y 9 the 12-point icon is centred in a 30-point row.
    m_icon->setGeometry(2, 9, 12, 12);
}

void DZxialaListCell::setItem(const QString& text, int row) {
    static const char* const icons[] = {"评论a", "分享a", "收藏a"};
    m_textLabel->setText(text);
    // A reused cell may carry an icon of the first rows.
    m_icon->setPixmap(row >= 0 && row < 3 ? Bundle::image(QString::fromUtf8(icons[row]))
                                          : QPixmap());
}

void DZxialaListCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    // Starts at x 15, past the icon; the width is clamped at 0 for cells under 15 wide.
    m_textLabel->setGeometry(15, 0, qMax(0, width() - 15), height());
}
