#pragma once

#include "support/WebPage.h"

#include <QHash>
#include <QImage>
#include <QStringList>
#include <utility>

// A page as an editor pastes it, holding every way a style keeps a line unbroken and every way it
// gives an element a background and its text a colour, a frame with text and an unbroken line of
// its own, boxes fixed and sticking to the screen's bottom, a box placed past the page's width
// and a wide SVG picture; one page holds all the cases, so that a suite checks them with one
// load. Only for suites that link the web view.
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
    page += QString("<iframe id='fr' width='600' height='240' srcdoc=\"<p id='f0' "
                    "style='font:bold 24px sans-serif'>框里的文字</p><pre id='f1'>%1</pre>\">"
                    "</iframe>")
                .arg(line);
    page += "<div id='sk' style='position:sticky;bottom:0;font:bold 24px/40px sans-serif'>"
            "粘在底部的框</div>"
            "<svg id='sv' width='900' height='300'><rect width='900' height='300' "
            "fill='#3366cc'/><rect id='svEnd' x='860' width='40' height='300' fill='#00aa00'/>"
            "</svg>"
            "<div id='ab' style='position:absolute;left:600px;width:200px'>放在页外的框</div>"
            "<div style='width:1000px'>为宽屏写的段落</div>"
            "<div id='fx' style='position:fixed;left:0;right:0;bottom:0;"
            "font:bold 24px/40px sans-serif'>固定在底部的框</div></body></html>";
    return page;
}

// A long body pasted from a word processor: paragraphs each carrying the inline styles such a
// paste brings, about 1.6 MB as UTF-8 for 3600 of them, past what the engine takes as a page's
// text. Its first and last paragraphs ("first", "last") hold these lines.
inline const QString kFirstLine = QStringLiteral("粘贴正文的第一行");
inline const QString kLastLine = QStringLiteral("粘贴正文的最后一行");
inline QString longPaste(int paragraphs = 3600) {
    const QString paragraph = QStringLiteral(
        "<p class=MsoNormal %1style='margin:0cm;margin-bottom:.0001pt;text-indent:21.0pt;"
        "line-height:150%;mso-pagination:widow-orphan;background:white'><span lang=EN-US "
        "style='font-size:12.0pt;line-height:150%;font-family:宋体;mso-ascii-font-family:"
        "Calibri;mso-hansi-font-family:Calibri;color:#333333;mso-font-kerning:0pt'>%2"
        "<o:p></o:p></span></p>\n");
    QString html = QStringLiteral("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
                                  "<head><meta charset=utf-8></head><body lang=ZH-CN>");
    html.reserve(paragraphs * 520);
    for (int k = 0; k < paragraphs; ++k) {
        const QString text = k == 0 ? kFirstLine
                             : k == paragraphs - 1
                                 ? kLastLine
                                 : QStringLiteral("第%1段：文字处理软件里写好再粘贴进来的正文，"
                                                  "每段都带着它自己的样式。")
                                       .arg(k);
        const QString id = k == 0                ? QStringLiteral("id=first ")
                           : k == paragraphs - 1 ? QStringLiteral("id=last ")
                                                 : QString();
        html += paragraph.arg(id, text);
    }
    return html + QStringLiteral("</body></html>");
}

// What the page breaks of the rules, as the engine has styled it: a line that runs past the
// page's or its frame's width, and a text that does not stand out from what is behind it (a
// contrast below 3; the page's own ground, where it has none, counts as white by day and black
// by night), the frame's text included; at night also any background of an element's own and
// any dark text; a fixed or sticky box over another, a box or an SVG picture's right end past
// the width, an SVG picture out of its proportions. Empty when it keeps them all; "<no result>"
// when the page does not answer.
inline QString faults(WebView* view, bool night, int waitMs = 30000) {
    return WebPage::eval(
        view,
        QStringLiteral(
            "(function(){var f=[],night=%1,W=document.documentElement.clientWidth;"
            "function rgba(t){var v=(t.match(/[\\d.]+/g)||[0,0,0,0]).map(Number);"
            "return v.length<4?v.concat(1):v;}"
            "function lum(c){var g=function(x){x/=255;"
            "return x<=0.03928?x/12.92:Math.pow((x+0.055)/1.055,2.4);};"
            "return 0.2126*g(c[0])+0.7152*g(c[1])+0.0722*g(c[2]);}"
            "function contrast(a,c){var x=lum(a),y=lum(c);"
            "return(Math.max(x,y)+0.05)/(Math.min(x,y)+0.05);}"
            "function style(e){return e.ownerDocument.defaultView.getComputedStyle(e);}"
            "function ends(name,e,width){if(!e){f.push(name+' missing');return;}"
            "var r=e.ownerDocument.createRange();r.selectNodeContents(e);"
            "var R=Math.ceil(r.getBoundingClientRect().right);"
            "if(!(R>0&&R<=width))f.push(name+' ends at '+R);}"
            "function reads(name,t){if(!t){f.push(name+' missing');return;}"
            "while(t.firstElementChild)t=t.firstElementChild;"
            "var fill=rgba(style(t).webkitTextFillColor),bg=null;"
            "for(var a=t;a&&!bg;a=a.parentElement||a.ownerDocument.defaultView.frameElement){"
            "var s=style(a),c=rgba(s.backgroundColor);"
            "var g=(s.backgroundImage.match(/rgba?\\([^)]*\\)/g)||[]).map(rgba);"
            "if(c[3]>0)bg=c;else if(g.length)bg=g[0];"
            "if(bg&&night&&a!==document.body)f.push(name+' keeps a background');}"
            "bg=bg||(night?[0,0,0]:[255,255,255]);"
            "if(contrast(fill,bg)<3)f.push(name+' text '+fill+' on '+bg);"
            "if(night&&lum(fill)<0.5)f.push(name+' dark text '+fill);}"
            "for(var k=0;document.getElementById('ws'+k);k++)"
            "ends('ws'+k,document.getElementById('ws'+k),W);"
            "if(document.documentElement.scrollWidth>W)"
            "f.push('page '+document.documentElement.scrollWidth+' wide');"
            "for(var k=0;document.getElementById('c'+k);k++)"
            "reads('c'+k,document.getElementById('c'+k));"
            "var fr=document.getElementById('fr'),fd=fr&&fr.contentDocument;"
            "if(!fd||!fd.getElementById('f0'))f.push('frame not shown');else{"
            "reads('frame',fd.getElementById('f0'));"
            "ends('frame line',fd.getElementById('f1'),fd.documentElement.clientWidth);}"
            "['fx','sk'].forEach(function(id){var e=document.getElementById(id);"
            "if(!e){f.push(id+' missing');return;}var r=e.getBoundingClientRect();"
            "Array.prototype.forEach.call(document.body.children,function(o){"
            "if(o===e||o.contains(e))return;var q=o.getBoundingClientRect();"
            "if(Math.min(r.right,q.right)-Math.max(r.left,q.left)>1&&"
            "Math.min(r.bottom,q.bottom)-Math.max(r.top,q.top)>1)"
            "f.push(id+' covers '+(o.id||o.tagName));});});"
            "['ab','svEnd'].forEach(function(id){var e=document.getElementById(id);"
            "var r=e?e.getBoundingClientRect():{left:-1,right:-1};"
            "if(r.left<0||r.right>W+1)f.push(id+' at '+r.left+'..'+r.right);});"
            "var sv=document.getElementById('sv').getBoundingClientRect();"
            "if(Math.abs(sv.height-sv.width/3)>2)f.push('svg '+sv.width+'x'+sv.height);"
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

// Whether the window draws text in the box of the element selector (its part the window
// shows): enough points stand out from the ground there.
inline bool drawsText(WebView* view, const QString& selector, int waitMs = 30000) {
    const QRect box = WebPage::elementBox(view, selector, waitMs)
                          .translated(view->mapTo(view->window(), QPoint(0, 0)))
                          .intersected(view->window()->rect());
    return box.height() >= 10 && groundAndInk(view->window()->grab().toImage(), box).second >= 20;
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
