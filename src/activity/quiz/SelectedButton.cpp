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
    return QRect(10, 1, contentRect.width() - 50, 34);
}

QRect SelectedButton::imageRectForContentRect(const QRect& contentRect) const {
    return QRect(contentRect.width() - 30, 10, 15, 15);
}

void SelectedButton::resizeEvent(QResizeEvent* event) {
    Button::resizeEvent(event);
    m_topLine->setGeometry(0, 0, width(), 1);
    m_bottomLine->setGeometry(0, 34, width(), 1);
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
