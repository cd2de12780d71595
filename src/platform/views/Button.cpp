/*
 * Paints a flat button itself instead of through a style: a fill colour, a stretched background
 * picture, a centred picture, then a one-line title. Each setter stores its value and schedules a
 * repaint. The selected state swaps in the selected picture, background or title colour only where
 * one is set. Otherwise the normal one is used.
 */
#include "platform/views/Button.h"

#include "platform/views/TextCut.h"

#include <QPainter>

Button::Button(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

void Button::setBackgroundImage(const QPixmap& pixmap) {
    m_background = pixmap;
    update();
}

void Button::setImage(const QPixmap& pixmap) {
    m_image = pixmap;
    update();
}

void Button::setTitleColor(const QColor& color) {
    m_titleColor = color;
    update();
}

void Button::setTitleAlignment(Qt::Alignment alignment) {
    m_titleAlignment = alignment;
    update();
}

void Button::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void Button::setSelected(bool selected) {
    m_selected = selected;
    update();
}

void Button::setSelectedBackgroundImage(const QPixmap& pixmap) {
    m_selectedBackground = pixmap;
    update();
}

void Button::setSelectedImage(const QPixmap& pixmap) {
    m_selectedImage = pixmap;
    update();
}

void Button::setSelectedTitleColor(const QColor& color) {
    m_selectedTitleColor = color;
    update();
}

// The text is first cut by TextCut at kFewLines, then line breaks become spaces so it fits one
// line, then it is elided on the right to the button's width.
QString Button::shownTitle() const {
    QString line = TextCut::cut(text(), TextCut::kFewLines);
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r')
            c = u' ';
    }
    return fontMetrics().elidedText(line, Qt::ElideRight, width());
}

// Takes the larger of the title's one-line size and the picture's size on each side, plus 4 all
// round: a 40×18 title and a 32×32 picture give 48×40.
QSize Button::sizeHint() const {
    const QString title = TextCut::cut(text(), TextCut::kFewLines);
    const QSize label = fontMetrics().size(Qt::TextSingleLine, title);
    return label.expandedTo(m_image.deviceIndependentSize().toSize()) + QSize(8, 8);
}

void Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A fully transparent colour, the default, skips the fill.
    if (m_backgroundColor.alpha() > 0)
        p.fillRect(rect(), m_backgroundColor);
    const QPixmap& background =
        m_selected && !m_selectedBackground.isNull() ? m_selectedBackground : m_background;
    if (!background.isNull())
        p.drawPixmap(rect(), background);
    const QPixmap& image = m_selected && !m_selectedImage.isNull() ? m_selectedImage : m_image;
    if (!image.isNull()) {
        // The picture is drawn at its device-independent size, so a high-DPI pixmap keeps its
        // logical size, centred in the frame.
        const QSizeF s = image.deviceIndependentSize();
        const QRectF r((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(),
                       s.height());
        p.drawPixmap(r.toRect(), image);
    }
    if (!text().isEmpty()) {
        QColor c =
            m_selected && m_selectedTitleColor.isValid() ? m_selectedTitleColor : m_titleColor;
        // While the button is held down, the title is drawn at half opacity.
        if (isDown())
            c.setAlphaF(0.5);
        p.setPen(c);
        p.setFont(font());
        p.drawText(rect(), int(m_titleAlignment | Qt::TextSingleLine), shownTitle());
    }
}
