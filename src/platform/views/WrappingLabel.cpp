/*
 * A plain-text label that lays out and paints its own text with QTextLayout. The text is cut to
 * TextCut::kLong and its line breaks become U+2028, with every line placed at a whole-pixel
 * height. One cached layout, keyed by text, font, alignment and width, serves lineCount,
 * linesHeight, heightForWidth, sizeHint and paintEvent. Static helpers measure a text's height
 * without a widget and shorten a text with an ellipsis to fit a height.
 */
#include "platform/views/WrappingLabel.h"

#include "platform/views/TextCut.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {
QTextOption::WrapMode wrapMode(WrappingLabel::Breaks breaks) {
    // Words breaks at word boundaries and breaks a word only when it is longer than a line.
    return breaks == WrappingLabel::Breaks::Words ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                  : QTextOption::WrapAnywhere;
}
} // namespace

WrappingLabel::WrappingLabel(QWidget* parent, Breaks breaks) : QLabel(parent), m_breaks(breaks) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QString WrappingLabel::layoutText(const QString& text) {
    // QTextLayout breaks lines only at U+2028. "\r\n" keeps its two units: the "\r" becomes a
    // zero-width space, so every index (and every format range over it) still fits.
    QString s = TextCut::cut(text, TextCut::kLong);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\n')
            s[i] = QChar::LineSeparator;
        else if (s[i] == u'\r')
            s[i] = (i + 1 < s.size() && s[i + 1] == u'\n') ? QChar(0x200B) : QChar::LineSeparator;
    }
    return s;
}

qreal WrappingLabel::layOutLines(QTextLayout& layout, qreal width, QTextOption::WrapMode mode,
                                 Qt::Alignment horizontal) {
    QTextOption option;
    // A negative width lays out unwrapped, one line per separator; sizeHint passes -1.
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : mode);
    // Only the horizontal bits: paintEvent places the block vertically itself.
    option.setAlignment(horizontal & Qt::AlignHorizontal_Mask);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        if (width >= 0)
            line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        // Whole pixels: a frame rounded to pixels then holds exactly the lines measured for it.
        y += std::ceil(line.height());
    }
    layout.endLayout();
    return y;
}

qreal WrappingLabel::textHeight(const QString& text, const QFont& font, qreal width,
                                Breaks breaks) {
    QTextLayout layout(layoutText(text), font);
    // A negative width is measured as 0, never as unwrapped.
    return layOutLines(layout, std::max<qreal>(0, width), wrapMode(breaks));
}

bool WrappingLabel::holds(const QTextLine& line, qreal height) {
    // A line counts as shown when its bottom, less half its descent, is within the height. A line
    // at y 30, 14 high with descent 4, needs a height of at least 42.
    return line.y() + line.height() - line.descent() / 2 <= height;
}

int WrappingLabel::shownLines(const QTextLayout& layout, qreal height) {
    // The first line always counts, even when taller than the height. An empty layout gives 0.
    int shown = std::min(1, layout.lineCount());
    while (shown < layout.lineCount() && holds(layout.lineAt(shown), height))
        ++shown;
    return shown;
}

QString WrappingLabel::fitHeight(const QString& text, const QFont& font, qreal width, qreal height,
                                 Breaks breaks) {
    if (text.isEmpty())
        return text;
    // Where the last line shown ends, laying out no line below the first one past the frame.
    QTextLayout layout(layoutText(text), font);
    QTextOption option;
    option.setWrapMode(wrapMode(breaks));
    layout.setTextOption(option);
    qreal y = 0;
    int shown = 0;
    qsizetype end = 0;
    bool more = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max<qreal>(0, width));
        line.setPosition(QPointF(0, y));
        // As in shownLines, the first line is kept whatever its height. Layout stops at the first
        // line that does not fit.
        if (shown > 0 && !holds(line, height)) {
            more = true;
            break;
        }
        ++shown;
        // The index just past the last line shown. Layout text keeps the original indices up to
        // kLong.
        end = line.textStart() + line.textLength();
        y += std::ceil(line.height());
    }
    layout.endLayout();
    // Returned unchanged only when every line fit and the shown lines reach the text's end.
    if (!more && end >= text.size())
        return text;
    // Each call lays out the whole candidate again, so every chop costs a full layout.
    const auto lineCount = [&](const QString& s) {
        QTextLayout l(layoutText(s), font);
        layOutLines(l, std::max<qreal>(0, width), wrapMode(breaks));
        return l.lineCount();
    };
    // The ellipsis takes the place of the last characters shown.
    const auto chopOne = [](QString& s) {
        const bool pair =
            s.size() >= 2 && s.back().isLowSurrogate() && s[s.size() - 2].isHighSurrogate();
        s.chop(pair ? 2 : 1);
    };
    QString head = text.left(end);
    // Trailing whitespace is dropped, then one unit or whole surrogate pair at a time, until the
    // head and the ellipsis wrap to no more lines than were shown. An emptied head leaves just the
    // ellipsis.
    for (;;) {
        while (!head.isEmpty() && head.back().isSpace())
            head.chop(1);
        if (head.isEmpty() || lineCount(head + QChar(0x2026)) <= shown)
            break;
        chopOne(head);
    }
    return head + QChar(0x2026);
}

WrappingLabel::Fitted WrappingLabel::fitRoom(const QString& text, const QFont& measureFont,
                                             qreal measureWidth, const QFont& font, qreal width,
                                             qreal room, Breaks breaks) {
    // A text that fits whole when measured with the measure font and width keeps that measurement.
    // Otherwise it is fitted with the drawing font and width. Both heights are capped at the room.
    if (fitHeight(text, measureFont, measureWidth, room, breaks) == text)
        return {text, std::min(textHeight(text, measureFont, measureWidth, breaks), room)};
    const QString shown = fitHeight(text, font, width, room, breaks);
    return {shown, std::min(textHeight(shown, font, width, breaks), room)};
}

QRect WrappingLabel::textRect() const {
    const int m = margin();
    // The label's margin comes off all four sides of the contents rect.
    return contentsRect().adjusted(m, m, -m, -m);
}

const QTextLayout& WrappingLabel::laidOut(qreal width, qreal* height) const {
    Cache& c = m_cache;
    const QString t = text();
    // The data pointer check spares a full comparison of a long unchanged text that still shares
    // its data.
    const bool sameText =
        t.size() == c.text.size() && (t.constData() == c.text.constData() || t == c.text);
    // Any change rebuilds the single layout, so alternating widths rebuild it each time.
    if (!c.layout || !sameText || c.font != font() || c.alignment != alignment() ||
        c.width != width) {
        c.text = t;
        c.font = font();
        c.alignment = alignment();
        c.width = width;
        c.layout = std::make_unique<QTextLayout>(layoutText(t), font());
        c.height = layOutLines(*c.layout, width, wrapMode(m_breaks), alignment());
    }
    if (height)
        *height = c.height;
    return *c.layout;
}

int WrappingLabel::lineCount() const {
    return laidOut(textRect().width(), nullptr).lineCount();
}

qreal WrappingLabel::linesHeight() const {
    qreal h = 0;
    laidOut(textRect().width(), &h);
    return h;
}

int WrappingLabel::heightForWidth(int width) const {
    // Frame and margins around the text.
    const QSize chrome = size() - textRect().size();
    qreal h = 0;
    // The width given minus the chrome, never below 0.
    laidOut(std::max(0, width - chrome.width()), &h);
    return int(std::ceil(h)) + chrome.height();
}

QSize WrappingLabel::sizeHint() const {
    qreal h = 0;
    // Unwrapped, so the hint is the widest line's width.
    const QTextLayout& layout = laidOut(-1, &h);
    const QSize chrome = size() - textRect().size();
    return QSize(int(std::ceil(layout.maximumWidth())), int(std::ceil(h))) + chrome;
}

void WrappingLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    drawFrame(&painter);
    // An empty text draws only the frame.
    if (text().isEmpty())
        return;
    const QRect rect = textRect();
    qreal h = 0;
    const QTextLayout& layout = laidOut(rect.width(), &h);
    qreal top = rect.top();
    // A block shorter than its frame sits as the alignment says; a taller one keeps its start.
    if (alignment() & Qt::AlignVCenter)
        top += std::max<qreal>(0, std::floor((rect.height() - h) / 2));
    else if (alignment() & Qt::AlignBottom)
        top += std::max<qreal>(0, rect.height() - h);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // Only the lines in the repainted area are drawn: a long text scrolls line by line.
    layout.draw(&painter, QPointF(rect.left(), top), {}, QRectF(event->rect()));
}
