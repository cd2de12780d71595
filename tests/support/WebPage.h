#pragma once

#include "platform/WebView.h"

#include <QTest>
#include <optional>

// A web view's page as the engine shows it: what a script reads there, and a finger's click on an
// element. Only for suites that link the web view.
namespace WebPage {

// What script gives, or "<no result>" when the engine does not answer within waitMs.
inline QString eval(WebView* view, const QString& script, int waitMs = 30000) {
    std::optional<QString> result;
    view->stringByEvaluatingJavaScript(script, [&](const QString& r) { result = r; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, waitMs))
        return QStringLiteral("<no result>");
    return *result;
}

// The widget the engine draws the page into; clicks go there.
inline QWidget* surface(WebView* view) {
    for (QWidget* w : view->findChildren<QWidget*>())
        if (w->inherits("QQuickWidget"))
            return w;
    return nullptr;
}

// A click at the centre of the element with this id; false when the page did not say where it is.
inline bool clickElement(WebView* view, const QString& id, int waitMs = 30000) {
    const QStringList xy = eval(view,
                                QStringLiteral("(function(){var r=document.getElementById('%1')"
                                               ".getBoundingClientRect();return (r.left+r.width/"
                                               "2)+','+(r.top+r.height/2);})()")
                                    .arg(id),
                                waitMs)
                               .split(',');
    QWidget* target = surface(view);
    if (xy.size() != 2 || !target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {},
                      QPoint(int(xy[0].toDouble()), int(xy[1].toDouble())));
    return true;
}

} // namespace WebPage
