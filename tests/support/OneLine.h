#pragma once

#include "platform/views/Label.h"
#include "support/WindowShot.h"

#include <QLabel>
#include <QString>

// What is wrong with a one-line label holding a text too wide for it, as the user sees it; empty
// when nothing is: the text it draws is the start of its text and "…", no wider than the label,
// and the label lies inside the window.
inline QString oneLineFault(QLabel* label) {
    auto* one = qobject_cast<Label*>(label);
    if (!one)
        return QStringLiteral("not a one-line label");
    const QString shown = one->shownText();
    if (!shown.endsWith(QChar(0x2026)) || !label->text().startsWith(shown.chopped(1)))
        return QStringLiteral("draws \"%1\"").arg(shown);
    if (label->fontMetrics().horizontalAdvance(shown) > label->contentsRect().width())
        return QStringLiteral("\"%1\" is wider than the label").arg(shown);
    const QRect frame = frameInWindow(label);
    if (!label->window()->rect().contains(frame))
        return QStringLiteral("the label lies at %1,%2 %3x%4, outside the window")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    return {};
}
