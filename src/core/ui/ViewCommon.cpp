/*
 * Geometry helpers that accept a null view, plus small view utilities. Each accessor reads
 * geometry(), the frame in the parent's coordinates, and returns 0 for null.
 */
#include "core/ui/ViewCommon.h"

#include "platform/screens/Device.h"
#include "platform/views/ScrollView.h"

#include <QRectF>
#include <QWidget>

namespace ViewCommon {
double left(const QWidget* v) {
    return v ? v->geometry().x() : 0;
}
double top(const QWidget* v) {
    return v ? v->geometry().y() : 0;
}
double right(const QWidget* v) {
    // x + width rather than QRect::right(), which is one less; e.g. x 10 and width 100 give 110.
    return v ? v->geometry().x() + v->geometry().width() : 0;
}
double bottom(const QWidget* v) {
    return v ? v->geometry().y() + v->geometry().height() : 0;
}
double width(const QWidget* v) {
    return v ? v->geometry().width() : 0;
}
double height(const QWidget* v) {
    return v ? v->geometry().height() : 0;
}

void removeAllSubviews(QWidget* view) {
    if (!view)
        return;
    // The child list is fetched again after each delete, because a deleted widget leaves its
    // parent's list. The loop ends once no direct child widget remains.
    for (;;) {
        const QList<QWidget*> children =
            view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (children.isEmpty())
            return;
        delete children.last();
    }
}

QRect frame(double x, double y, double w, double h) {
    return QRectF(x, y, w, h).toRect();
}

void fillBackground(QWidget* view, const QBrush& brush) {
    if (!view)
        return;
    // A ScrollView takes the brush through its own setBackground and skips the palette path.
    if (auto* scroll = qobject_cast<ScrollView*>(view)) {
        scroll->setBackground(brush);
        return;
    }
    // Without auto-fill, a child widget does not paint its Window brush.
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setBrush(QPalette::Window, brush);
    view->setPalette(p);
}

double screenW() {
    return Device::screenSize().width();
}

double screenH() {
    return Device::screenSize().height();
}
} // namespace ViewCommon
