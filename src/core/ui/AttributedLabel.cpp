/*
 * Keeps the plain text and an optional attributed copy to which the set* calls append format
 * ranges through addFormat. Painting, size queries and shownText each rebuild a QTextLayout
 * through layOut, which cuts the text through WrappingLabel and clips the ranges to it. When
 * fittingLines reports fewer lines than were laid out, the last visible line is replaced by
 * layOutTail's ellipsis line. textChanged follows every text change to refresh geometry, painting
 * and the automation property.
 */
#include "core/ui/AttributedLabel.h"

#include "platform/views/TextCut.h"
#include "platform/views/WrappingLabel.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextOption>
#include <cmath>

AttributedLabel::AttributedLabel(QWidget* parent) : QWidget(parent) {
    textChanged();
}

void AttributedLabel::setText(const QString& text) {
    m_text = text;
    // A null text clears the attributed copy, while an empty one keeps an empty copy, so the empty
    // range at 0 is still accepted.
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
    // With text "abc" (size 3), range (1, 2) ends at 3 and passes; (2, 2) ends at 4 and is
    // refused.
    if (location < 0 || length < 0 || end > m_text.size())
        return false;
    // Past the last character; an empty text still takes the empty range at 0.
    if (location >= m_text.size() && !m_text.isEmpty())
        return false;
    // setAttString can leave the attributed string a different length from m_text, so the end is
    // checked against both.
    if (!m_attString || end > m_attString->string.size())
        return false;
    // A zero-length range passes but stores nothing and needs no repaint.
    if (length > 0) {
        m_attString->formats.append({location, length, format});
        update();
    }
    return true;
}

namespace {
// The parts of ranges that lie in [start, start + length), counted from start.
QList<QTextLayout::FormatRange> formatsWithin(const QList<QTextLayout::FormatRange>& ranges,
                                              qsizetype start, qsizetype length) {
    QList<QTextLayout::FormatRange> within;
    for (QTextLayout::FormatRange range : ranges) {
        // Example: range (2, 5) within start 4, length 10 gives from 4, to 7, kept as (0, 3); a
        // range outside gives to <= from and is dropped.
        const qsizetype from = std::max<qsizetype>(range.start, start);
        const qsizetype to =
            std::min<qsizetype>(qsizetype(range.start) + range.length, start + length);
        if (to > from)
            within << QTextLayout::FormatRange{int(from - start), int(to - from), range.format};
    }
    return within;
}
} // namespace

qreal AttributedLabel::layOut(QTextLayout& layout, qreal width) const {
    layout.setFont(font());
    const QString text = m_attString ? WrappingLabel::layoutText(m_attString->string) : QString();
    layout.setText(text);
    // A text cut for layout keeps the formats over what is laid out.
    layout.setFormats(m_attString ? formatsWithin(m_attString->formats, 0, text.size())
                                  : QList<QTextLayout::FormatRange>{});
    return WrappingLabel::layOutLines(layout, width, QTextOption::WrapAtWordBoundaryOrAnywhere);
}

int AttributedLabel::fittingLines(const QTextLayout& layout) const {
    return WrappingLabel::shownLines(layout, height());
}

void AttributedLabel::layOutTail(QTextLayout& tail, const QTextLayout& layout, int index) const {
    // The line's text and "…", one character shorter until it fits the width.
    const QTextLine line = layout.lineAt(index);
    QString text = layout.text().mid(line.textStart(), line.textLength());
    // Trailing spaces and separators are dropped so they take no width before the ellipsis.
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar::LineSeparator))
        text.chop(1);
    // Clipped to the line and rebased to 0, since the tail's text starts at the line's first
    // character.
    const QList<QTextLayout::FormatRange> formats =
        formatsWithin(layout.formats(), line.textStart(), line.textLength());
    tail.setFont(font());
    tail.setFormats(formats);
    // Each pass either returns or chops at least one unit, and an empty text returns even if the
    // lone ellipsis is too wide; a low surrogate goes with its high one so no half pair is left.
    forever {
        tail.setText(text + QChar(0x2026));
        WrappingLabel::layOutLines(tail, -1, QTextOption::NoWrap);
        if (text.isEmpty() || tail.lineAt(0).naturalTextWidth() <= width())
            return;
        text.chop(text.size() > 1 && text.back().isLowSurrogate() ? 2 : 1);
    }
}

QString AttributedLabel::shownText() const {
    if (!m_attString)
        return {};
    QTextLayout layout;
    layOut(layout, width());
    const int fit = fittingLines(layout);
    if (fit == layout.lineCount())
        return TextCut::cut(m_attString->string, TextCut::kLong);
    if (fit == 0)
        return {};
    QTextLayout tail;
    layOutTail(tail, layout, fit - 1);
    // Example: with lines starting at 0 and 10 and two fitting, the result is string.left(10)
    // followed by the cut second line and its ellipsis.
    return m_attString->string.left(layout.lineAt(fit - 1).textStart()) + tail.text();
}

int AttributedLabel::heightForWidth(int width) const {
    if (!m_attString || m_attString->string.isEmpty())
        return 0;
    QTextLayout layout;
    // Clamped so a negative width does not switch layOut to unwrapped layout.
    return int(std::ceil(layOut(layout, qMax(0, width))));
}

QSize AttributedLabel::sizeHint() const {
    if (!m_attString || m_attString->string.isEmpty())
        return QSize(0, 0);
    QTextLayout layout;
    const qreal height = layOut(layout, -1);
    // Laid out unwrapped, so the hint is the widest line by the total height, each rounded up.
    return QSize(int(std::ceil(layout.maximumWidth())), int(std::ceil(height)));
}

void AttributedLabel::paintEvent(QPaintEvent* event) {
    if (!m_attString || m_attString->string.isEmpty())
        return;
    QTextLayout layout;
    layOut(layout, width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int fit = fittingLines(layout);
    if (fit == layout.lineCount()) {
        layout.draw(&painter, QPointF(0, 0), {}, QRectF(event->rect()));
        return;
    }
    // Lines past the frame are not drawn: the last one shown ends with "…".
    for (int i = 0; i + 1 < fit; ++i)
        layout.lineAt(i).draw(&painter, QPointF(0, 0));
    if (fit > 0) {
        QTextLayout tail;
        layOutTail(tail, layout, fit - 1);
        tail.draw(&painter, QPointF(0, layout.lineAt(fit - 1).y()));
    }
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
