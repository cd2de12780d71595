#pragma once

#include "platform/automation/AutomationTree.h"

#include <QString>
#include <QWidget>

// A text a server sends or a user types that looks like markup: tags, an entity, a picture, a
// script and a line break. Every label shows it as it stands.
namespace Markup {
inline const QString kText =
    QStringLiteral("X<b>粗</b><i>斜</i>&amp;<img src=\"none.png\">Y<script>go()</script>\n末");

// The view's text in the automation channel's tree holds text as it stands. A label that took
// the text as markup reports it without its tags. The reply clean-up reads "&amp;" as "&" in the
// replies it passes, and nothing else.
inline bool holds(QWidget* view, const QString& text = kText) {
    const QString cleaned = QString(text).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const auto shown = AutomationTree::text(view);
    return shown && (shown->contains(text) || shown->contains(cleaned));
}

// The view is shown and holds text as it stands.
inline bool showsAsItStands(QWidget* view, const QString& text = kText) {
    return view && view->isVisible() && holds(view, text);
}

// The first visible view under root (itself included) that holds text as it stands; nullptr
// when none does.
inline QWidget* shownAsItStands(QWidget* root, const QString& text = kText) {
    return AutomationTree::find(root, [&](QWidget* view) { return holds(view, text); });
}
} // namespace Markup
