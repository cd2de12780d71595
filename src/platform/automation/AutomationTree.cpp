/*
 * Turns a window's widget hierarchy into the JSON tree that scripts read, and answers the lookups
 * that taps rely on. visibleChildren is the single walk shared by node, find and findAll, so all
 * three see the same widgets in the same order. frameIn puts every frame in window coordinates,
 * and tapPoint clips those frames against each ancestor. text picks a widget's shown text from a
 * fixed order of sources, while takesTaps and tapTaker follow a press from the hit widget up
 * through its parents.
 */
#include "platform/automation/AutomationTree.h"

#include "platform/views/Tags.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace {
// Keeps QObject child order, which for widgets is stacking order, so later entries are drawn above
// earlier ones. A child that is a separate window is left out, because its frame does not belong
// to this window.
QList<QWidget*> visibleChildren(QWidget* widget) {
    QList<QWidget*> out;
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && w->isVisible())
            out << w;
    }
    return out;
}

// Depth-first, parent before children. With firstOnly the walk stops at the first match. Without
// it, the descendants of a match are still searched, so a button and a label inside it can both be
// found.
void findIn(QWidget* widget, const std::function<bool(QWidget*)>& match, QList<QWidget*>& found,
            bool firstOnly) {
    if (match(widget)) {
        found << widget;
        if (firstOnly)
            return;
    }
    for (QWidget* child : visibleChildren(widget)) {
        findIn(child, match, found, firstOnly);
        if (firstOnly && !found.isEmpty())
            return;
    }
}

QRect frameIn(QWidget* widget, QWidget* window) {
    // Frames are measured from the window's top-left corner, not from the widget's parent, and the
    // window's own frame starts at 0,0.
    const QPoint origin = widget == window ? QPoint(0, 0) : widget->mapTo(window, QPoint(0, 0));
    return QRect(origin, widget->size());
}
} // namespace

namespace AutomationTree {
std::optional<QString> text(QWidget* widget) {
    // An explicit property wins over every other source, even an empty string, because any valid
    // variant is returned.
    const QVariant custom = widget->property("automationText");
    if (custom.isValid())
        return custom.toString();
    // If the invocation fails, the lookup falls through to the widget-class cases below.
    if (widget->metaObject()->indexOfMethod("automationText()") >= 0) {
        QString value;
        if (QMetaObject::invokeMethod(widget, "automationText", Qt::DirectConnection,
                                      Q_RETURN_ARG(QString, value)))
            return value;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // AutoText counts as rich only when Qt's heuristic sees markup; such text is read without
        // tags, so "<b>Hi</b>" reads as "Hi".
        const bool rich =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->displayText(); // a password field shows its mask, never the secret
    if (auto* edit = qobject_cast<QTextEdit*>(widget))
        return edit->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    // Containers and self-drawn views with neither property nor method get no "text" key at all,
    // which differs from an empty text reported as "".
    return std::nullopt;
}

QJsonObject node(QWidget* widget, QWidget* window) {
    QJsonObject n;
    n["class"] = QString::fromLatin1(widget->metaObject()->className());
    n["name"] = widget->objectName();
    if (Tags::hasTag(widget))
        n["tag"] = Tags::tag(widget);
    const QRect f = frameIn(widget, window);
    // Example: a 100x44 button 20 points from the window's left and 64 from its top gives
    // [20,64,100,44].
    n["frame"] = QJsonArray{f.x(), f.y(), f.width(), f.height()};
    if (const auto t = text(widget))
        n["text"] = *t;
    n["enabled"] = widget->isEnabled();
    bool selected = widget->property("selected").toBool();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        selected = selected || button->isChecked();
    n["selected"] = selected;
    QJsonArray children;
    for (QWidget* child : visibleChildren(widget))
        children.append(node(child, window));
    n["children"] = children;
    return n;
}

QWidget* find(QWidget* window, const std::function<bool(QWidget*)>& match) {
    // A hidden window has nothing to touch, so it gives null, as when there is no match.
    if (!window || !window->isVisible())
        return nullptr;
    QList<QWidget*> found;
    findIn(window, match, found, true);
    return found.value(0);
}

QList<QWidget*> findAll(QWidget* window, const std::function<bool(QWidget*)>& match) {
    QList<QWidget*> found;
    if (window && window->isVisible())
        findIn(window, match, found, false);
    return found;
}

bool takesTaps(QWidget* widget) {
    if (!widget->isEnabled())
        return false; // a disabled widget passes the press on to its parent
    // Any one of these is enough: a button, a widget whose focus policy includes click focus, an
    // explicit opt-in, or a tap recogniser that is a direct child; a recogniser on a grandchild
    // does not count.
    return qobject_cast<QAbstractButton*>(widget) || (widget->focusPolicy() & Qt::ClickFocus) ||
           widget->property("automationTaps").toBool() ||
           widget->findChild<TapGestureRecognizer*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* tapTaker(QWidget* window, QPoint point) {
    // The climb stops below the window, so the window itself never counts as the widget that takes
    // the tap.
    QWidget* hit = window->childAt(point);
    for (QWidget* w = hit; w && w != window; w = w->parentWidget())
        if (takesTaps(w))
            return w;
    return nullptr;
}

QPoint tapPoint(QWidget* widget, QWidget* window) {
    // Intersects the widget's frame with every ancestor's frame and with the window. Example: a
    // 200-wide widget at x=300 in a 375-wide window keeps 300..374, so the tap lands at x=337.
    QRect visible = frameIn(widget, window);
    for (QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        visible &= frameIn(p, window);
    visible &= window->rect();
    // When the widget is clipped away entirely, its own centre is used, so the caller still gets a
    // point.
    if (visible.isEmpty())
        visible = frameIn(widget, window);
    return visible.center();
}
} // namespace AutomationTree
