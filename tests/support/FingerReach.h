#pragma once

#include "support/Gestures.h"

#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>

// How far a finger gets through content longer than its frame: pages of many lines whose last
// line is easy to find on a screenshot, and swipes repeated until what the test waits for shows.
namespace FingerReach {

// Text of about height points, its last line "末行到了" in large type with the id "last".
inline QString tallPage(int height) {
    QString html = QStringLiteral("<body style='margin:0 8px;font-size:16px;line-height:20px'>");
    for (int y = 0; y < height - 60; y += 20)
        html += QStringLiteral("<div>第%1行 岚峰汽车报</div>").arg(y / 20 + 1);
    return html + QStringLiteral("<div id='last' style='font-size:28px;line-height:40px;"
                                 "font-weight:bold'>末行到了</div></body>");
}

// A finger's slow swipe over the part of w the window shows, along o, three fifths of that part
// long, moving the content on (up or left) or back (down or right).
inline void swipeOnce(QWidget* w, Qt::Orientation o, bool on = true) {
    const QRect shown =
        QRect(w->mapTo(w->window(), QPoint()), w->size()).intersected(w->window()->rect());
    const QRect part(w->mapFrom(w->window(), shown.topLeft()), shown.size());
    const QPoint c = part.center();
    const int reach = (o == Qt::Vertical ? part.height() : part.width()) * 3 / 10;
    const QPoint half = o == Qt::Vertical ? QPoint(0, reach) : QPoint(reach, 0);
    if (on)
        swipe(w, c + half, c - half);
    else
        swipe(w, c - half, c + half);
}

// Swipes until reached() says so, at most `most` times; settled() is waited for after each swipe
// (the content has come to rest where the finger left it). True once reached.
inline bool swipeUntil(QWidget* w, Qt::Orientation o, const std::function<bool()>& reached,
                       const std::function<bool()>& settled, int most = 30) {
    for (int i = 0; i < most; ++i) {
        if (!settled())
            return false;
        if (reached())
            return true;
        swipeOnce(w, o);
    }
    return settled() && reached();
}

} // namespace FingerReach
