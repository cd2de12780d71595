#include "platform/views/Label.h"

#include <QFontMetrics>
#include <QPainter>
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
    if (wordWrap() || text().contains(QLatin1Char('\n')))
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect(this).width());
}

void Label::paintEvent(QPaintEvent* event) {
    // Wrapped, broken or rich text and pictures draw as a QLabel's own.
    if (wordWrap() || text().isEmpty() || text().contains(QLatin1Char('\n')) ||
        textFormat() == Qt::RichText ||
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
