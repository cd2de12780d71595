/*
 * Builds the comment row's views once, in its constructor: a 40-point avatar at the left and three
 * plain-text labels stacked to its right (name, comment and a grey time) on a row 80 high.
 */
#include "news/cells/CommentCell.h"

#include "platform/screens/Device.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QLabel>

namespace {
// Each label shows its text as plain text, so server text is never read as markup; the caller
// gives its frame and font size.
QLabel* label(QWidget* parent, const char* name, const QRect& frame, double fontSize) {
    auto* l = new Label(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(Fonts::system(fontSize));
    return l;
}
} // namespace

CommentCell::CommentCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    // The row takes the screen's width, so each label runs from x 60 to 10 short of the right
    // edge: on a 375-wide screen, 305 wide.
    resize(int(Device::screenSize().width()), 80);
    const int w = width();
    m_headImageView = new ImageView(contentView());
    m_headImageView->setObjectName("headImageView");
    m_headImageView->setGeometry(10, 10, 40, 40);
    // Name and time each hold a whole line of their font.
    m_nameLabel = label(contentView(), "nameLabel",
                        QRect(60, 10, w - 70, Fonts::lineRoom(20, Fonts::system(14))), 14);
    m_commentLabel = label(contentView(), "commentLabel", QRect(60, 32, w - 70, 24), 14);
    m_commentLabel->setWordWrap(true);
    m_timeLabel = label(contentView(), "timeLabel",
                        QRect(60, 58, w - 70, Fonts::lineRoom(16, Fonts::system(12))), 12);
    m_timeLabel->setStyleSheet("color: gray");
}
