/*
 * Draws a plain-text label as the phone does: text that does not wrap shows its first line, elided
 * at the right edge, and a long plain text is cut by TextCut to kFewLines before it is measured or
 * drawn. Sizing and painting both work from shownText, so the label is as big as what it draws.
 * Rich text, and wrapped text short enough to lay out whole, fall back to QLabel's own sizing and
 * painting.
 */
#include "platform/views/Label.h"

#include "platform/views/TextCut.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

namespace {
QRect textRect(const QLabel* label) {
    const int m = label->margin();
    // The label's margin is taken off each side of the contents rect; what that leaves out is
    // added back to sizes as chrome.
    return label->contentsRect().adjusted(m, m, -m, -m);
}
} // namespace

QString Label::shownText() const {
    const QString head = TextCut::cut(text(), TextCut::kFewLines);
    if (wordWrap())
        return head;
    // One line, as the phone draws it: the text's first line, and "…" when more follows.
    const qsizetype lineBreak = head.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // For example, "Hi\nthere" becomes "Hi…" before it is elided to the text width.
    const QString line = lineBreak < 0 ? head : head.left(lineBreak) + QChar(0x2026);
    return fontMetrics().elidedText(line, Qt::ElideRight, textRect(this).width());
}

bool Label::isCut() const {
    // Only plain or auto text longer than kFewLines characters counts as cut.
    return text().size() > TextCut::kFewLines && textFormat() != Qt::RichText;
}

namespace {
int wrapFlags(const QLabel* label) {
    return int(QStyle::visualAlignment(label->layoutDirection(), label->alignment())) |
           Qt::TextWordWrap;
}
} // namespace

int Label::heightForWidth(int width) const {
    if (!isCut() || !wordWrap())
        return QLabel::heightForWidth(width);
    const QSize chrome = size() - textRect(this).size();
    const QRect lines = fontMetrics().boundingRect(
        QRect(0, 0, std::max(0, width - chrome.width()), 1 << 24), wrapFlags(this), shownText());
    return lines.height() + chrome.height();
}

QSize Label::sizeHint() const {
    if (!isCut())
        return QLabel::sizeHint();
    const QSize chrome = size() - textRect(this).size();
    if (wordWrap()) {
        // A label that has no real width yet is measured at 200 plus its chrome.
        const int w = width() > chrome.width() ? width() : 200 + chrome.width();
        return {w, heightForWidth(w)};
    }
    return fontMetrics().size(Qt::TextSingleLine, shownText()) + chrome;
}

QSize Label::minimumSizeHint() const {
    return isCut() ? sizeHint() : QLabel::minimumSizeHint();
}

void Label::paintEvent(QPaintEvent* event) {
    // Rich text and pictures, and wrapped text it lays out whole, draw as a QLabel's own.
    if ((wordWrap() && !isCut()) || text().isEmpty() || textFormat() == Qt::RichText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()))) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    // Wrapped text adds word wrap to the label's alignment, mirrored for right-to-left layouts.
    const int flags =
        wordWrap() ? wrapFlags(this) : int(QStyle::visualAlignment(layoutDirection(), alignment()));
    style()->drawItemText(&painter, textRect(this), flags, palette(), isEnabled(), shownText(),
                          foregroundRole());
}
