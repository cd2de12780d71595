/*
 * Hands out the application's progress bar and percent label through one provider, set by
 * setProvider, and moves them between screens. The wanted visibility is stored as a dynamic
 * property on each widget, so it survives while the widgets have no parent. setShown records it,
 * placeIn reparents both into a view and restores it, and detachFrom unparents them before a
 * screen is destroyed. isShown reads only the bar's property.
 */
#include "core/ui/ProgressWidgets.h"

#include "platform/views/ProgressBar.h"

namespace ProgressWidgets {
namespace {
Provider& provider() {
    static Provider p;
    return p;
}

bool inside(QWidget* widget, QWidget* view) {
    return widget && view && (widget == view || view->isAncestorOf(widget));
}
} // namespace

void setProvider(Provider p) {
    provider() = std::move(p);
}

Widgets get() {
    // With no provider set, both pointers come back empty, and every function below then does
    // nothing.
    return provider() ? provider()() : Widgets{};
}

namespace {
constexpr const char* kShown = "lf_progressShown";
}

void setShown(bool shown) {
    const Widgets w = get();
    for (QWidget* widget : {static_cast<QWidget*>(w.bar.data()), static_cast<QWidget*>(w.label)})
        if (widget) {
            widget->setProperty(kShown, shown);
            // A parentless widget is only marked, not shown, because showing it would open it as a
            // top-level window of its own.
            if (widget->parentWidget())
                widget->setVisible(shown);
        }
}

bool isShown() {
    const Widgets w = get();
    return w.bar && w.bar->property(kShown).toBool();
}

void placeIn(QWidget* view) {
    const Widgets w = get();
    for (QWidget* widget : {static_cast<QWidget*>(w.label.data()), static_cast<QWidget*>(w.bar)})
        if (widget) {
            widget->setParent(view);
            widget->setVisible(widget->property(kShown).toBool());
            // The bar is raised after the label, so it ends up above the label, and both sit above
            // the view's other children.
            widget->raise();
        }
}

void detachFrom(QWidget* view) {
    const Widgets w = get();
    for (QWidget* widget : {static_cast<QWidget*>(w.bar.data()), static_cast<QWidget*>(w.label)})
        if (inside(widget, view)) {
            widget->hide();
            widget->setParent(nullptr);
        }
}
} // namespace ProgressWidgets
