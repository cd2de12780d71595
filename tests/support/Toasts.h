#pragma once

#include "core/ui/WaitVC.h"
#include "platform/views/HudView.h"
#include "platform/views/Tags.h"

#include <QStringList>
#include <QWidget>

// The wait toasts (WaitVC's boxes) a window shows: its direct children that carry the toast tag.
namespace Toasts {

inline QList<HudView*> all(QWidget* window) {
    QList<HudView*> out;
    for (HudView* hud : window->findChildren<HudView*>(Qt::FindDirectChildrenOnly))
        if (Tags::tag(hud) == WaitVC::kHudTag)
            out << hud;
    return out;
}

// Their texts, oldest first; visibleOnly leaves out the ones fading away hidden.
inline QStringList texts(QWidget* window, bool visibleOnly = false) {
    QStringList out;
    for (HudView* hud : all(window))
        if (!visibleOnly || hud->isVisible())
            out << hud->detailsLabelText();
    return out;
}

// How many say a request is loading.
inline int loading(QWidget* window) {
    return int(texts(window).count(QStringLiteral("加载中..")));
}

} // namespace Toasts
