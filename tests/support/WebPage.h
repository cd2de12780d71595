#pragma once

#include "platform/WebView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <optional>

// A web view's page as the engine shows it: what a script reads there, and a finger's tap on an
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

// A finger's tap on the element with this id, carried out by the page itself, so that a busy
// engine cannot drop it: the view takes a release on its surface as the user's touch (its own
// filter sees it before the engine does), and the element's click() then follows the link as the
// engine follows a tapped one. false when the page has no such element or does not answer.
inline bool clickElement(WebView* view, const QString& id, int waitMs = 30000) {
    QWidget* target = surface(view);
    if (!target)
        return false;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0),
                        target->mapToGlobal(QPointF(0, 0)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return eval(view,
                QStringLiteral("(function(){var e=document.getElementById('%1');"
                               "if(!e)return 'none';e.click();return 'clicked';})()")
                    .arg(id),
                waitMs) == QStringLiteral("clicked");
}

} // namespace WebPage
