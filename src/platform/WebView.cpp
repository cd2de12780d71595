#include "platform/WebView.h"

#include "platform/WebViewEngine.h"
#include "platform/services/Dispatch.h"
#include "platform/services/Paths.h"
#include "platform/views/ScrollView.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QResizeEvent>
#include <QtMath>
#include <unistd.h>
#include <utility>

namespace {
// How long the page may take to see a new size before it is measured anyway.
constexpr int kMeasureAttempts = 50;
constexpr int kMeasureRetryMs = 20;
// Layout reports closer together than this are told as one.
constexpr qint64 kLaidOutGapMs = 100;

// The engine wants shared GL contexts, set before the application object exists, and loads
// after it; setting the flag costs nothing in processes that never show a page.
[[maybe_unused]] const bool sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

WebViewEngineFactory* loadFactory() {
    // The engine's sandbox refuses to run as root.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QStringList dirs;
    const QString fromEnv = qEnvironmentVariable("LF_MODULE_DIR");
    if (!fromEnv.isEmpty())
        dirs << fromEnv;
    dirs << QCoreApplication::applicationDirPath() << QStringLiteral(LF_MODULE_DIR);
    for (const QString& dir : dirs) {
        QPluginLoader loader(QDir(dir).filePath(QStringLiteral("lanfeng_webview")));
        if (auto* factory = qobject_cast<WebViewEngineFactory*>(loader.instance()))
            return factory;
    }
    qWarning("WebView: the web engine module was not found; pages will not load");
    return nullptr;
}

// Fits every element of a page to the view's width, for pages written for any screen: an element
// never grows wider than its container, pictures and videos keep their proportions, and lines
// that would not break (preformatted text, long words, cells that must not wrap) do. The root
// and body take their content's height rather than the view's, so that the page can be
// measured at any height of the view. A drag over a page only scrolls it: no text of the page
// is selected (a form's own fields excepted) and no picture or link is picked up.
const QString kFitRules = QStringLiteral(
    "html,body{height:fit-content!important;min-height:0!important}"
    "body{width:auto!important;min-width:0!important;max-width:none!important;"
    "overflow-wrap:anywhere}"
    "body *{max-width:100%!important;min-width:0!important;box-sizing:border-box!important}"
    "img,video,canvas{height:auto!important}"
    "pre,xmp,listing,plaintext{white-space:pre-wrap!important}"
    "[nowrap]{white-space:normal!important}"
    "*{-webkit-user-select:none!important;user-select:none!important;"
    "-webkit-user-drag:none!important}"
    "input,textarea,[contenteditable]{-webkit-user-select:text!important;"
    "user-select:text!important}");
const QString kFitStyle = QStringLiteral("<style>") + kFitRules + QStringLiteral("</style>");

// The fitting rules go first, after a doctype, which must stay first for the page's mode; a
// base address goes with them as the page's base element.
QString withFitting(const QString& html, const QUrl& base = {}) {
    qsizetype at = 0;
    while (at < html.size() && (html.at(at).isSpace() || html.at(at) == QChar(0xFEFF)))
        ++at;
    if (html.mid(at, 9).compare(QLatin1String("<!doctype"), Qt::CaseInsensitive) == 0) {
        const qsizetype end = html.indexOf(QLatin1Char('>'), at);
        if (end >= 0)
            at = end + 1;
    }
    QString head = kFitStyle;
    if (!base.isEmpty())
        head.prepend(QStringLiteral("<base href=\"%1\">")
                         .arg(base.toString(QUrl::FullyEncoded).toHtmlEscaped()));
    QString out = html;
    out.insert(at, head);
    return out;
}

// Calls f(document, body) for the page and for every frame inside it that it can reach, so
// that the page's rules reach the text of its frames too.
const QString kEachDocument = QStringLiteral(
    "function each(d,f){if(d.body)f(d,d.body);"
    "Array.prototype.forEach.call(d.querySelectorAll('iframe,frame'),function(x){var c=null;"
    "try{c=x.contentDocument;}catch(e){}if(c)each(c,f);});}");

// Lines a style keeps unbroken, however it was set (attribute, style attribute, a stylesheet of
// the page), wrap within the width: the rule reads each element's computed white-space. Read
// first and written after, so that the page's style is worked out once.
// Boxes fixed to the screen or sticking to it flow with the text: the view may be as tall as
// the page, where a fixed box would sit over its last lines. Boxes placed out of the flow past
// the page's width join it, and an SVG picture shrunk to the width keeps its proportions, so
// that nothing is cut at the view's edge.
// A page the view was sent to by address (a link, a redirect) gets the fitting rules here.
const QString kWrapScript =
    QStringLiteral("(function(){%2each(document,function(d,b){"
                   "var v=d.defaultView,cs=function(e){return v.getComputedStyle(e);};"
                   "if(!d.getElementById('lanfeng-fit')){var f=d.createElement('style');"
                   "f.id='lanfeng-fit';f.textContent='%1';"
                   "(d.head||d.documentElement).appendChild(f);}"
                   "var all=[b].concat(Array.prototype.slice.call(b.getElementsByTagName('*')));"
                   "var st=all.map(function(e){var s=cs(e);return[s.whiteSpace,s.position];});"
                   "var put=function(e,p,x){e.style.setProperty(p,x,'important');};"
                   "all.forEach(function(e,i){"
                   "if(st[i][0]==='pre')put(e,'white-space','pre-wrap');"
                   "else if(st[i][0]==='nowrap')put(e,'white-space','normal');"
                   "if(st[i][1]==='fixed'||st[i][1]==='sticky')put(e,'position','static');});"
                   "var W=d.documentElement.clientWidth;"
                   "all.filter(function(e,i){if(st[i][1]!=='absolute')return false;"
                   "var r=e.getBoundingClientRect();return r.left<-1||r.right>W+1;})"
                   ".forEach(function(e){put(e,'position','static');});"
                   "Array.prototype.forEach.call(b.getElementsByTagName('svg'),function(e){"
                   "if(e.ownerSVGElement)return;var w=e.width.baseVal,h=e.height.baseVal,"
                   "r=e.getBoundingClientRect();if(w.unitType===2||w.value<=r.width+1)return;"
                   "if(!e.getAttribute('viewBox'))e.setAttribute('viewBox','0 0 '+w.value+' '+"
                   "(h.unitType===2?r.height:h.value));put(e,'height','auto');});});})()")
        .arg(kFitRules, kEachDocument);

// By day the text is black, but under an element's own background (a colour, or a gradient's
// colours) it keeps its own colour where that stands out from the background (a contrast of 3
// or more), else takes black or white, whichever does. Under a picture it keeps its own. A
// frame's own ground counts as an element's.
const QString kDayScript =
    QStringLiteral(
        "(function(){%1each(document,function(d,b){"
        "var v=d.defaultView,cs=function(e){return v.getComputedStyle(e);};"
        "b.style.webkitTextFillColor='black';"
        "function rgba(t){var v=(t.match(/[\\d.]+/g)||[0,0,0,0]).map(Number);"
        "return v.length<4?v.concat(1):v;}"
        "function lum(c){var f=function(x){x/=255;"
        "return x<=0.03928?x/12.92:Math.pow((x+0.055)/1.055,2.4);};"
        "return 0.2126*f(c[0])+0.7152*f(c[1])+0.0722*f(c[2]);}"
        "function contrast(a,c){var x=lum(a),y=lum(c);"
        "return(Math.max(x,y)+0.05)/(Math.min(x,y)+0.05);}"
        "function ground(s){var c=rgba(s.backgroundColor);if(c[3]>0)return c;"
        "if(s.backgroundImage==='none')return null;"
        "var g=(s.backgroundImage.match(/rgba?\\([^)]*\\)/g)||[]).map(rgba)"
        ".filter(function(c){return c[3]>0;});if(!g.length)return 'picture';"
        "return[0,1,2].map(function(i){return g.reduce(function(a,c){return a+c[i];},0)/"
        "g.length;});}"
        "function walk(e,bg){var s=cs(e);bg=ground(s)||bg;if(bg){"
        "var fill=bg==='picture'||contrast(rgba(s.color),bg)>=3?s.color:"
        "(lum(bg)>0.18?'black':'white');"
        "e.style.setProperty('-webkit-text-fill-color',fill,'important');}"
        "for(var k=e.firstElementChild;k;k=k.nextElementSibling)walk(k,bg);}"
        "if(d!==document)walk(b,null);"
        "else for(var k=b.firstElementChild;k;k=k.nextElementSibling)walk(k,null);});})()")
        .arg(kEachDocument);

// At night the text is white, and no element keeps a background of its own, however it is set
// (colour, shorthand, picture or gradient, bgcolor, even a style attribute's own !important),
// nor a list's bullets, drawn in the text's colour rather than its fill, black. A frame's body
// keeps none either: the page's ground shows through it.
const QString kNightScript =
    QStringLiteral(
        "(function(){%1each(document,function(d,b){b.style.webkitTextFillColor='white';"
        "var own=d===document?'':'body,';if(!d.getElementById('lanfeng-night')){"
        "var s=d.createElement('style');s.id='lanfeng-night';"
        "s.textContent=own+'body *{background-color:transparent!important;"
        "background-image:none!important}::marker{color:white!important}';"
        "(d.head||d.documentElement).appendChild(s);}"
        "var all=Array.prototype.slice.call(b.getElementsByTagName('*'));if(own)all.push(b);"
        "all.forEach(function(e){"
        "if(e.style.getPropertyPriority('background-color')||"
        "e.style.getPropertyPriority('background-image')){"
        "e.style.setProperty('background-color','transparent','important');"
        "e.style.setProperty('background-image','none','important');}});});})()")
        .arg(kEachDocument);

WebViewEngineFactory* factory() {
    static WebViewEngineFactory* f = loadFactory();
    return f;
}
} // namespace

bool WebView::engineAvailable() {
    return factory() != nullptr;
}

bool WebView::isPageFromText(const QUrl& url) {
    return url.scheme() == QLatin1String(WebViewEngine::pageScheme);
}

WebView::WebView(QWidget* parent) : QWidget(parent), m_scroll(new ScrollView(this)) {
    // The engine draws over the scroll view, which the touch rules move as any other; the page
    // follows its offset. A page stops at its ends.
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setBounces(false);
    connect(m_scroll, &ScrollView::didScroll, this, &WebView::scrollPage);
    if (WebViewEngineFactory* f = factory()) {
        m_engine = f->create(m_scroll);
        m_engineWidget = m_engine->widget();
        WebViewEngine::Hooks hooks;
        hooks.shouldStart = [this](const QUrl& url, WebViewEngine::Navigation type) {
            return !m_delegate ||
                   m_delegate->shouldStartLoad(url, static_cast<NavigationType>(type));
        };
        hooks.started = [this] {
            if (m_delegate)
                m_delegate->didStartLoad();
        };
        hooks.finished = [this](bool ok) { finished(ok); };
        hooks.laidOut = [this] { laidOut(); };
        hooks.scrolled = [this](QSizeF contents, QPointF position) {
            pageScrolled(contents, position);
        };
        m_engine->setHooks(std::move(hooks));
        m_engine->setPageScriptsEnabled(m_javaScript);
    }
}

WebView::~WebView() {
    // The engine goes first, while this object is whole: it may still report as it closes.
    m_closing = true;
    if (m_engine)
        m_engine->setHooks({});
    delete m_engineWidget;
}

bool WebView::engineOrFail() {
    if (m_engine)
        return true;
    // Without the engine a load fails as a page that could not load.
    QMetaObject::invokeMethod(
        this, [this] { finished(false); }, Qt::QueuedConnection);
    return false;
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl) {
    if (!engineOrFail())
        return;
    const QString scheme = baseUrl.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    m_engine->loadHtml(withFitting(html, web ? baseUrl : QUrl()), QString(), true);
}

void WebView::loadOfflineHTMLString(const QString& html) {
    if (!engineOrFail())
        return;
    const QString documents = Paths::documentsPath();
    const QUrl base = QUrl::fromLocalFile(QDir(documents).absolutePath() + QLatin1Char('/'));
    // A page whose scripts run could read any file it may show; it gets none.
    m_engine->loadHtml(withFitting(html, base), m_javaScript ? QString() : documents, false);
}

void WebView::stringByEvaluatingJavaScript(const QString& script,
                                           std::function<void(const QString&)> done) {
    if (!m_engine)
        return;
    if (!done) {
        m_engine->runScript(script, {});
        return;
    }
    m_engine->runScript(script, [self = QPointer<WebView>(this), done](const QVariant& result) {
        if (self && !self->m_closing)
            done(result.isNull() ? QString() : result.toString());
    });
}

void WebView::contentHeight(std::function<void(int)> done) {
    measure(std::move(done), 0);
}

void WebView::sizeToContent(std::function<void()> done) {
    // The page's height does not follow the view's, so the page stays on screen while it is
    // measured; a view of no height may not lay the page out at all.
    if (height() < 1)
        resize(width(), 1);
    contentHeight([this, done = std::move(done)](int height) {
        resize(width(), height);
        if (done)
            done();
    });
}

void WebView::measure(std::function<void(int)> done, int attempt) {
    // The root element's box holds the body with its margins; it is measured once the page has
    // the view's own width, the width the text wraps at. Its height does not follow the view's,
    // so a view that only grew need not wait.
    stringByEvaluatingJavaScript(
        QStringLiteral("window.innerWidth + ',' + "
                       "Math.ceil(document.documentElement.getBoundingClientRect().height)"),
        [this, done, attempt](const QString& result) {
            const QStringList parts = result.split(QLatin1Char(','));
            if (parts.value(0).toInt() != width() && attempt < kMeasureAttempts) {
                Dispatch::after(kMeasureRetryMs, this,
                                [this, done, attempt] { measure(done, attempt + 1); });
                return;
            }
            done(parts.value(1).toInt());
        });
}

void WebView::setJavaScriptEnabled(bool enabled) {
    m_javaScript = enabled;
    if (m_engine)
        m_engine->setPageScriptsEnabled(enabled);
}

void WebView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
    m_scroll->setScrollEnabled(enabled);
}

void WebView::scrollPage() {
    if (m_following || !m_engine)
        return;
    if (m_pageScrolling) {
        m_scrollAgain = true;
        return;
    }
    m_pageScrolling = true;
    const QPoint to = m_scroll->contentOffset();
    m_engine->runScript(QStringLiteral("window.scrollTo({left:%1,top:%2,behavior:'instant'})")
                            .arg(to.x())
                            .arg(to.y()),
                        [self = QPointer<WebView>(this)](const QVariant&) {
                            if (!self || self->m_closing)
                                return;
                            self->m_pageScrolling = false;
                            if (std::exchange(self->m_scrollAgain, false))
                                self->scrollPage();
                        });
}

void WebView::pageScrolled(QSizeF contents, QPointF position) {
    // The page moved by itself (a new page, an anchor, a key): the offset follows, unless a
    // finger or the view itself is moving it, whose place the page has yet to reach.
    m_following = true;
    m_scroll->setContentSize(QSize(qFloor(contents.width()), qFloor(contents.height())));
    if (!m_pageScrolling && !m_scroll->isTracking() && !m_scroll->isDecelerating())
        m_scroll->setContentOffset(position.toPoint());
    m_following = false;
}

void WebView::setOpaque(bool opaque) {
    m_opaque = opaque;
    if (m_engine)
        m_engine->setOpaque(opaque);
}

void WebView::setColours(Colours colours) {
    m_colours = colours;
}

void WebView::applyPageRules() {
    stringByEvaluatingJavaScript(kWrapScript);
    if (m_colours == Colours::Day)
        stringByEvaluatingJavaScript(kDayScript);
    else if (m_colours == Colours::Night)
        stringByEvaluatingJavaScript(kNightScript);
}

void WebView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    if (m_engineWidget)
        m_engineWidget->setGeometry(m_scroll->rect());
}

void WebView::laidOut() {
    // Each report restyles and measures the page: pictures that arrive together are told as
    // one, the first at once.
    if (m_laidOutPending)
        return;
    m_laidOutPending = true;
    const qint64 since = m_lastLaidOut.isValid() ? m_lastLaidOut.elapsed() : kLaidOutGapMs;
    Dispatch::after(int(qMax<qint64>(0, kLaidOutGapMs - since)), this, [this] {
        m_laidOutPending = false;
        m_lastLaidOut.start();
        applyPageRules();
        if (m_delegate)
            m_delegate->didLayOut();
        readVisibleText();
    });
}

void WebView::finished(bool ok) {
    if (ok)
        applyPageRules();
    if (m_delegate)
        m_delegate->didFinishLoad(ok);
    readVisibleText();
}

void WebView::readVisibleText() {
    stringByEvaluatingJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                 [this](const QString& text) {
                                     if (text == m_visibleText)
                                         return;
                                     m_visibleText = text;
                                     emit visibleTextChanged();
                                 });
}
