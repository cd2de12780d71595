/*
 * Draws a quiz option row by hand. paintEvent writes the letter in the rect from
 * titleRectForContentRect and draws a tick image, chosen by isSelected, in the rect from
 * imageRectForContentRect. Two one-point line images are child views. resizeEvent keeps them at
 * the top and 6 points above the bottom, so they follow the row as the question view grows it.
 */
#include "activity/quiz/SelectedButton.h"

#include "platform/services/Bundle.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"

#include <QPainter>

SelectedButton::SelectedButton(QWidget* parent)
    : Button(parent), m_topLine(new ImageView(this)), m_bottomLine(new ImageView(this)) {
    setTitleColor(Qt::black);
    for (QWidget* line : {m_topLine, m_bottomLine})
        static_cast<ImageView*>(line)->setPixmap(Bundle::image(QStringLiteral("横线line")));
}

QRect SelectedButton::titleRectForContentRect(const QRect& contentRect) const {
    // The rect is a fixed 34 high from the top, so a taller row keeps its letter at the top. It
    // stops 50 short of the right edge, clear of the tick.
    return QRect(10, 1, contentRect.width() - 50, 34);
}

QRect SelectedButton::imageRectForContentRect(const QRect& contentRect) const {
    // Centred on the text's room, the 5 points under the bottom line left out: 10 down in the
    // usual row of 40.
    return QRect(contentRect.width() - 30, (contentRect.height() - 5 - 15) / 2, 15, 15);
}

void SelectedButton::resizeEvent(QResizeEvent* event) {
    Button::resizeEvent(event);
    m_topLine->setGeometry(0, 0, width(), 1);
    // Sits just above the 5 points the question view adds below each option's text.
    m_bottomLine->setGeometry(0, height() - 6, width(), 1);
}

void SelectedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(font());
    p.setPen(titleColor());
    p.drawText(titleRectForContentRect(rect()), Qt::AlignLeft | Qt::AlignVCenter, text());
    const QPixmap tick = Bundle::image(isSelected() ? QStringLiteral("selectedItem")
                                                    : QStringLiteral("selectedNomal"));
    p.drawPixmap(imageRectForContentRect(rect()), tick);
}
