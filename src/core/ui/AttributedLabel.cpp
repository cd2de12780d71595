#include "core/ui/AttributedLabel.h"

#include "platform/views/WrappingLabel.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextOption>
#include <cmath>

AttributedLabel::AttributedLabel(QWidget* parent) : QWidget(parent) {
    textChanged();
}

void AttributedLabel::setText(const QString& text) {
    m_text = text;
    if (text.isNull())
        m_attString.reset();
    else
        m_attString = AttributedString{text, {}};
    textChanged();
}

void AttributedLabel::setAttString(const std::optional<AttributedString>& attString) {
    m_attString = attString;
    textChanged();
}

bool AttributedLabel::setColor(const QColor& color, int location, int length) {
    QTextCharFormat f;
    f.setForeground(color);
    return addFormat(f, location, length);
}

bool AttributedLabel::setFont(const QFont& font, int location, int length) {
    QTextCharFormat f;
    f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    return addFormat(f, location, length);
}

bool AttributedLabel::setStyle(int style, int location, int length) {
    QTextCharFormat f;
    f.setUnderlineStyle(style == 0 ? QTextCharFormat::NoUnderline
                                   : QTextCharFormat::SingleUnderline);
    return addFormat(f, location, length);
}

bool AttributedLabel::addFormat(const QTextCharFormat& format, int location, int length) {
    // 64-bit sum: location + length may not overflow into an accepted range.
    const qint64 end = qint64(location) + qint64(length);
    if (location < 0 || length < 0 || end > m_text.size())
        return false;
    // Past the last character; an empty text still takes the empty range at 0.
    if (location >= m_text.size() && !m_text.isEmpty())
        return false;
    if (!m_attString || end > m_attString->string.size())
        return false;
    if (length > 0) {
        m_attString->formats.append({location, length, format});
        update();
    }
    return true;
}

qreal AttributedLabel::layOut(QTextLayout& layout, qreal width) const {
    layout.setFont(font());
    layout.setText(m_attString ? WrappingLabel::layoutText(m_attString->string) : QString());
    layout.setFormats(m_attString ? m_attString->formats : QList<QTextLayout::FormatRange>{});
    return WrappingLabel::layOutLines(layout, width, QTextOption::WrapAtWordBoundaryOrAnywhere);
}

int AttributedLabel::heightForWidth(int width) const {
    if (!m_attString || m_attString->string.isEmpty())
        return 0;
    QTextLayout layout;
    return int(std::ceil(layOut(layout, qMax(0, width))));
}

QSize AttributedLabel::sizeHint() const {
    if (!m_attString || m_attString->string.isEmpty())
        return QSize(0, 0);
    QTextLayout layout;
    const qreal height = layOut(layout, -1);
    return QSize(int(std::ceil(layout.maximumWidth())), int(std::ceil(height)));
}

void AttributedLabel::paintEvent(QPaintEvent*) {
    if (!m_attString || m_attString->string.isEmpty())
        return;
    QTextLayout layout;
    layOut(layout, width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(0, 0));
}

void AttributedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void AttributedLabel::textChanged() {
    setProperty("automationText", m_attString ? m_attString->string : m_text);
    updateGeometry();
    update();
}
