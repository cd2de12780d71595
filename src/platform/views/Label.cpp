#include "platform/views/Label.h"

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
    return label->contentsRect().adjusted(m, m, -m, -m);
}
} // namespace

QString Label::shownText() const {
    if (wordWrap())
        return text();
    // One line, as the phone draws it: the text's first line, and "…" when more follows.
    const qsizetype lineBreak = text().indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    const QString line = lineBreak < 0 ? text() : text().left(lineBreak) + QChar(0x2026);
    return fontMetrics().elidedText(line, Qt::ElideRight, textRect(this).width());
}

void Label::paintEvent(QPaintEvent* event) {
    // Wrapped or rich text and pictures draw as a QLabel's own.
    if (wordWrap() || text().isEmpty() || textFormat() == Qt::RichText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()))) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(this),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}
