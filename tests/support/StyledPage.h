#pragma once

#include "support/WebPage.h"

#include <QHash>
#include <QImage>
#include <QStringList>
#include <utility>

// A page as an editor pastes it, holding every way a style keeps a line unbroken and every way it
// gives an element a background and its text a colour; one page holds all the cases, so that a
// suite checks them with one load. Only for suites that link the web view.
namespace StyledPage {

// The ways a style keeps a line unbroken, each a 200-character line in the element "ws<n>".
inline const QStringList& unbrokenLines() {
    static const QStringList lines = {
        "<p id='ws0' style='white-space:pre'>{line}</p>",
        "<p><span id='ws1' style='white-space:nowrap'>{line}</span></p>",
        "<table><tr><td id='ws2' style='white-space:nowrap'>{line}</td></tr></table>",
        "<table><tr><td id='ws3' nowrap>{line}</td></tr></table>",
        "<pre id='ws4'>{line}</pre>",
        "<p id='ws5' class='keep'>{line}</p>",
        "<p id='ws6' class='keepHard'>{line}</p>",
        "<div style='white-space:nowrap'><span id='ws7'>{line}</span></div>",
        "<p id='ws8' style='white-space:pre!important'>{line}</p>",
    };
    return lines;
}

// The ways a style gives an element a background and its text a colour, each a one-line box
// "c<n>" of large text; the first one is the editor's white-on-black box.
inline const QStringList& colouredBoxes() {
    static const QStringList boxes = {
        "<p id='c0' style='background:#000000;color:#ffffff'>{text}</p>",
        "<p id='c1' style='background-color:#000000'>{text}</p>",
        "<p id='c2' style='background-image:linear-gradient(#ffffff,#ffffff)'>{text}</p>",
        "<p id='c3' style='background-image:linear-gradient(#000000,#000000);color:#fff'>"
        "{text}</p>",
        "<table bgcolor='#000000' cellspacing='0' cellpadding='0'><tr><td><p id='c4'>"
        "<font color='#ffffff'>{text}</font></p></td></tr></table>",
        "<p id='c5' class='dark'>{text}</p>",
        "<p id='c6' style='background:#ffffff!important;color:#ffffff'>{text}</p>",
        "<p id='c7' style='background:#ffff00;color:#ff0000'>{text}</p>",
        "<p id='c8' style='color:#ffffff'>{text}</p>",
        "<table cellspacing='0' cellpadding='0'><tr><td bgcolor='#ffffff'><p id='c9' "
        "style='color:#ffffff'>{text}</p></td></tr></table>",
        "<p id='c10' style='background:#333333;color:#000000'>{text}</p>",
    };
    return boxes;
}

// The page; bodyStyle goes on its body (a suite showing the page itself gives it the ground a
// screen would).
inline QString html(const QString& bodyStyle = {}) {
    QString page = "<html><head><style>.keep{white-space:nowrap}"
                   ".keepHard{white-space:pre!important}"
                   ".dark{background:#112233;color:#ffffff}"
                   "p{margin:0 0 8px 0;font:bold 24px/40px sans-serif}</style></head><body";
    if (!bodyStyle.isEmpty())
        page += QString(" style='%1'").arg(bodyStyle);
    page += ">";
    for (const QString& box : colouredBoxes())
        page += QString(box).replace("{text}", "黑白文字");
    const QString line = QString("白天黑夜 ").repeated(40);
    for (const QString& unbroken : unbrokenLines())
        page += QString(unbroken).replace("{line}", line);
    page += "<div style='width:1000px'>为宽屏写的段落</div></body></html>";
    return page;
}

// What the page breaks of the rules, as the engine has styled it: a line that runs past the
// page's width, and a text that does not stand out from what is behind it (a contrast below 3;
// the page's own ground, where it has none, counts as white by day and black by night); at
// night also any background of an element's own and any dark text. Empty when it keeps them all;
// "<no result>" when the page does not answer.
inline QString faults(WebView* view, bool night, int waitMs = 30000) {
    return WebPage::eval(
        view,
        QStringLiteral("(function(){var f=[],night=%1,W=document.documentElement.clientWidth;"
                       "function rgba(t){var v=(t.match(/[\\d.]+/g)||[0,0,0,0]).map(Number);"
                       "return v.length<4?v.concat(1):v;}"
                       "function lum(c){var g=function(x){x/=255;"
                       "return x<=0.03928?x/12.92:Math.pow((x+0.055)/1.055,2.4);};"
                       "return 0.2126*g(c[0])+0.7152*g(c[1])+0.0722*g(c[2]);}"
                       "function contrast(a,c){var x=lum(a),y=lum(c);"
                       "return(Math.max(x,y)+0.05)/(Math.min(x,y)+0.05);}"
                       "for(var k=0;;k++){var e=document.getElementById('ws'+k);if(!e)break;"
                       "var r=document.createRange();r.selectNodeContents(e);"
                       "var R=Math.ceil(r.getBoundingClientRect().right);"
                       "if(!(R>0&&R<=W))f.push('ws'+k+' ends at '+R);}"
                       "if(document.documentElement.scrollWidth>W)"
                       "f.push('page '+document.documentElement.scrollWidth+' wide');"
                       "for(var k=0;;k++){var e=document.getElementById('c'+k);if(!e)break;"
                       "var t=e;while(t.firstElementChild)t=t.firstElementChild;"
                       "var fill=rgba(getComputedStyle(t).webkitTextFillColor),bg=null;"
                       "for(var a=t;a&&!bg;a=a.parentElement){var s=getComputedStyle(a),c=rgba("
                       "s.backgroundColor);var g=(s.backgroundImage.match(/rgba?\\([^)]*\\)/g)||[])"
                       ".map(rgba);if(c[3]>0)bg=c;else if(g.length)bg=g[0];"
                       "if(bg&&night&&a!==document.body)f.push('c'+k+' keeps a background');}"
                       "bg=bg||(night?[0,0,0]:[255,255,255]);"
                       "if(contrast(fill,bg)<3)f.push('c'+k+' text '+fill+' on '+bg);"
                       "if(night&&lum(fill)<0.5)f.push('c'+k+' dark text '+fill);}"
                       "return f.join('; ');})()")
            .arg(night ? "true" : "false"),
        waitMs);
}

// Within box of an image: the grey of the colour most points have (the ground) and how many
// points differ from it by more than 100 (the text drawn on it).
inline std::pair<int, int> groundAndInk(const QImage& shot, const QRect& box) {
    QHash<int, int> greys;
    QList<int> all;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const int g = qGray(shot.pixel(x, y));
            ++greys[g];
            all << g;
        }
    int ground = 0;
    for (auto it = greys.cbegin(); it != greys.cend(); ++it)
        if (it.value() > greys.value(ground))
            ground = it.key();
    int ink = 0;
    for (int g : all)
        ink += qAbs(g - ground) > 100;
    return {ground, ink};
}

// The start of box "c<k>" (its text's part) in the window view lies in; empty when it does not
// show.
inline QRect boxText(WebView* view, int k, int waitMs = 30000) {
    const QRect box = WebPage::elementBox(view, QString("#c%1").arg(k), waitMs);
    if (box.isEmpty())
        return {};
    const QRect text(box.topLeft() + view->mapTo(view->window(), QPoint(0, 0)),
                     QSize(qMin(box.width(), 120), box.height()));
    return text.intersected(QRect(QPoint(0, 0), view->window()->size()));
}

} // namespace StyledPage
