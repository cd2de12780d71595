/*
 * A table cell holding one label that shows its text in the system font at the given size, so the
 * text itself previews that size. The label is laid out again on each resize, 15 points in from
 * each side and over the full height.
 */
#include "account/settings/FontChoiceCell.h"

#include "platform/views/Fonts.h"
#include "platform/views/Label.h"

#include <QLabel>

FontChoiceCell::FontChoiceCell(const QString& text, double fontSize, QWidget* parent)
    : TableViewCell(QString(), parent), m_textLabel(new Label(text, contentView())) {
    m_textLabel->setFont(Fonts::system(fontSize));
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    setSelectionStyle(SelectionStyle::Gray);
}

void FontChoiceCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    // A cell 335 wide gets a label 305 wide starting at x 15.
    m_textLabel->setGeometry(15, 0, width() - 30, height());
}
