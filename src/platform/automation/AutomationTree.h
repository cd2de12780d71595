#pragma once

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The view tree as scripts see it: only visible widgets, children in drawing order (what is
// drawn over the screens comes last), frames in window points.
namespace AutomationTree {
// {"class","name","tag"?,"frame","text"?,"enabled","selected","children"}
QJsonObject node(QWidget* widget, QWidget* window);

// What the widget shows as text: an "automationText" property or Q_INVOKABLE automationText()
// (for views that draw their own text, such as a web page), else the text of a label, button,
// text field or text view. No value for widgets that show no text.
std::optional<QString> text(QWidget* widget);

// The first visible widget, in tree order, for which match is true.
QWidget* find(QWidget* window, const std::function<bool(QWidget*)>& match);
// Every visible widget, in tree order, for which match is true.
QList<QWidget*> findAll(QWidget* window, const std::function<bool(QWidget*)>& match);

// Whether the widget acts on a tap: an enabled button or text input, a view with a tap
// recogniser, or a view that takes taps in its own mouse handlers and says so with a true
// "automationTaps" property (a table's rows, a carousel).
bool takesTaps(QWidget* widget);
// The widget that acts on a tap at the window point: the first, from the topmost widget there
// up through its parents, that takes taps, as a press travels; null when the tap does nothing.
QWidget* tapTaker(QWidget* window, QPoint point);

// The window point a user would touch to hit the widget: the centre of its unclipped part.
QPoint tapPoint(QWidget* widget, QWidget* window);
} // namespace AutomationTree
