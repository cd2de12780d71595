#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// What keeps a label that should show its whole text from showing all of it; empty when nothing
// does. A label that wraps is at least as tall as its text measured at its width; one that does
// not is at least as tall and as wide as its text. The ink drawn cannot tell this: a text drawn
// clipped to its label always fits it.
inline QString wholeTextFault(const QWidget* view) {
    const auto* label = qobject_cast<const QLabel*>(view);
    const QString what =
        label ? QStringLiteral("\"%1\"").arg(label->text().left(24)) : view->objectName();
    if (label && label->text().isEmpty())
        return {};
    QSize needed;
    if (view->hasHeightForWidth() || (label && label->wordWrap()))
        needed = QSize(view->width(), view->heightForWidth(view->width()));
    else if (label)
        needed = label->sizeHint();
    else
        return QStringLiteral("%1 cannot be measured").arg(what);
    if (needed.height() > view->height())
        return QStringLiteral("%1 needs %2 points of height, its label has %3")
            .arg(what)
            .arg(needed.height())
            .arg(view->height());
    if (needed.width() > view->width())
        return QStringLiteral("%1 needs %2 points of width, its label has %3")
            .arg(what)
            .arg(needed.width())
            .arg(view->width());
    return {};
}
