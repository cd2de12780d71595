#pragma once

#include "platform/WebView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <optional>

// A web view's page as the engine shows it: what a script reads there, a finger's tap on an
// element, and the pictures the window shows of it. Only for suites that link the web view.
namespace WebPage {

// What script gives, or "<no result>" when the engine does not answer within waitMs. An answer
// after that lands in the result it shares with the callback, which outlives this call, and
// goes unread.
inline QString eval(WebView* view, const QString& script, int waitMs = 30000) {
    const auto result = std::make_shared<std::optional<QString>>();
    view->stringByEvaluatingJavaScript(script, [result](const QString& r) { *result = r; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, waitMs))
        return QStringLiteral("<no result>");
    return **result;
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

// The box of the first element the CSS selector finds, in the view's coordinates; empty when
// there is none or the page does not answer.
inline QRect elementBox(WebView* view, const QString& selector, int waitMs = 30000) {
    const QStringList box =
        eval(view,
             QStringLiteral("(function(){var e=document.querySelector('%1');if(!e)return '';"
                            "var r=e.getBoundingClientRect();"
                            "return [r.left,r.top,r.width,r.height].map(Math.round).join(',');})()")
                 .arg(selector),
             waitMs)
            .split(QLatin1Char(','));
    if (box.size() != 4)
        return {};
    return QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
}

// How much of what the window shows in the box of the element selector is picture, scaled to
// the box: the share of points of a 10 x 10 grid over the box's part inside the view whose
// colour lies within 32 of the picture's own there. 0 when none of the box shows.
inline double pictureShown(WebView* view, const QString& selector, const QImage& picture,
                           int waitMs = 30000) {
    const QRect box = elementBox(view, selector, waitMs);
    const QRect visible = box.intersected(view->rect());
    if (visible.width() < 10 || visible.height() < 10 || picture.isNull())
        return 0;
    const QImage scaled =
        picture.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage shot = view->window()->grab().toImage();
    const QPoint origin = view->mapTo(view->window(), QPoint(0, 0));
    int alike = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const QPoint at(visible.left() + (2 * i + 1) * visible.width() / 20,
                            visible.top() + (2 * j + 1) * visible.height() / 20);
            const QColor drawn = shot.pixelColor(origin + at);
            const QColor own = scaled.pixelColor(at - box.topLeft());
            if (qAbs(drawn.red() - own.red()) <= 32 && qAbs(drawn.green() - own.green()) <= 32 &&
                qAbs(drawn.blue() - own.blue()) <= 32)
                ++alike;
        }
    return alike / 100.0;
}

} // namespace WebPage
