#pragma once

#include "support/DrawnInk.h"
#include "support/WindowShot.h"

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

// What a user cannot read on a screen, as a screenshot shows it: every label under root shown
// whole with a text inside the window (a row scrolled partly out is not), and every other view
// given, draws ink standing out from what lies behind it by floor (3, the floor for large or bold
// text); at night the ink is the lighter one, as the night colours draw light text on the dark.
// Empty when all can be read; a screen showing no text cannot be. Wait for the toasts to go
// first: one over a text would hide it.
inline QStringList unreadableTexts(QWidget* root, bool night, QList<QWidget*> views = {},
                                   double floor = 3) {
    const QRect window = root->window()->rect();
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().trimmed().isEmpty() &&
            label->visibleRegion().boundingRect() == label->rect() &&
            window.contains(frameInWindow(label)))
            views << label;
    if (views.isEmpty())
        return {QStringLiteral("no text shown")};
    QStringList faults;
    for (QWidget* view : views) {
        const DrawnInk::Trace ink = DrawnInk::of(view);
        const double seen = night ? ink.lighter : ink.contrast;
        if (seen < floor) {
            const auto* label = qobject_cast<const QLabel*>(view);
            faults << QStringLiteral("%1 \"%2\": %3 %4")
                          .arg(view->objectName(), label ? label->text().left(16) : QString(),
                               night ? QStringLiteral("lighter by") : QStringLiteral("contrast"))
                          .arg(seen, 0, 'f', 2);
        }
    }
    return faults;
}
