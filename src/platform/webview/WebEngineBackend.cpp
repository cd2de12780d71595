#include "WebEngineBackend.h"

#include <QApplication>
#include <QBuffer>
#include <QChildEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWheelEvent>

namespace {
// What the page's own probe writes to the console when its text is laid out or a picture arrives.
const QString kLaidOut = QStringLiteral("lanfeng:laid-out");

// Runs in the application's world, so that it works while the page's own scripts are off: it
// reports once the document is parsed (its text laid out, its pictures still coming) and as
// each picture or frame arrives or fails, so that the view can grow with the page.
QWebEngineScript layoutProbe() {
    QWebEngineScript probe;
    probe.setName(QStringLiteral("lanfeng-layout"));
    probe.setInjectionPoint(QWebEngineScript::DocumentReady);
    probe.setWorldId(QWebEngineScript::ApplicationWorld);
    probe.setRunsOnSubFrames(false);
    probe.setSourceCode(
        QStringLiteral("(function(){var tell=function(e){if(!e||e.target!==document)"
                       "console.log('%1');};tell();"
                       "document.addEventListener('load',tell,true);"
                       "document.addEventListener('error',tell,true);})()")
            .arg(kLaidOut));
    return probe;
}

const QByteArray kPageScheme(WebViewEngine::pageScheme);

// A click counts as the user's for as long as a browser keeps a user activation.
constexpr qint64 kGestureMs = 5000;

WebViewEngine::Navigation fromPage(QWebEnginePage::NavigationType type) {
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebViewEngine::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebViewEngine::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebViewEngine::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebViewEngine::Reload;
    default:
        return WebViewEngine::Other;
    }
}
} // namespace

// Lets the page read files from one folder only, so that a page cannot show or frame any
// other file of the machine; a page without web access reaches no server.
class FileRootInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    QString root; // canonical; empty: no file at all
    bool webAccess = true;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (!url.isLocalFile()) {
            static const QStringList web = {"http", "https", "ws", "wss", "ftp"};
            if (!webAccess && web.contains(url.scheme().toLower()))
                info.block(true);
            return;
        }
        const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
        const bool inside = !root.isEmpty() && !path.isEmpty() &&
                            (path == root || path.startsWith(root + QLatin1Char('/')));
        if (!inside)
            info.block(true);
    }
};

// Serves each view's page to the engine by an address of its own, so that a page of any size
// loads as one from the web does.
class PageServer : public QWebEngineUrlSchemeHandler {
public:
    static PageServer& instance() {
        static auto* server = new PageServer(qApp);
        return *server;
    }
    QUrl put(const QByteArray& page) {
        const QUrl url(QStringLiteral("%1:page/%2").arg(kPageScheme).arg(++m_last));
        m_pages.insert(url, page);
        return url;
    }
    void remove(const QUrl& url) { m_pages.remove(url); }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const auto page = m_pages.constFind(job->requestUrl());
        if (page == m_pages.cend()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(*page);
        body->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
    }

private:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QHash<QUrl, QByteArray> m_pages;
    quint64 m_last = 0;
};

void WebEngineBackend::servePages() {
    QWebEngineUrlScheme scheme(kPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // A page of offline reading shows files (those of its folder only, see above).
    scheme.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(kPageScheme,
                                                                 &PageServer::instance());
}

// Receives the first navigation of a window the page asks for (a link with a target) and
// hands it to the view; the window itself never opens.
class NewWindowCatcher : public QWebEnginePage {
public:
    NewWindowCatcher(WebEngineBackend* owner, QWebEngineProfile* profile)
        : QWebEnginePage(profile, owner), m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame || m_done)
            return false;
        m_done = true;
        const WebViewEngine::Navigation nav =
            (type == NavigationTypeLinkClicked && m_owner->takeUserGesture())
                ? WebViewEngine::LinkClicked
                : WebViewEngine::Other;
        if (m_owner->decide(url, nav, false))
            m_owner->loadAllowed(url);
        deleteLater();
        return false;
    }

private:
    WebEngineBackend* m_owner;
    bool m_done = false;
};

class BackendPage : public QWebEnginePage {
public:
    BackendPage(WebEngineBackend* owner) : QWebEnginePage(owner), m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame)
            return true;
        WebViewEngine::Navigation nav = fromPage(type);
        // Script navigations are reported as link clicks too; only the user's own click is one.
        if (nav == WebViewEngine::LinkClicked && !m_owner->takeUserGesture())
            nav = WebViewEngine::Other;
        return m_owner->decide(url, nav);
    }

    QWebEnginePage* createWindow(WebWindowType) override {
        return new NewWindowCatcher(m_owner, profile());
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        if (message == kLaidOut)
            m_owner->reportLaidOut();
    }

private:
    WebEngineBackend* m_owner;
};

WebEngineBackend::WebEngineBackend(QWidget* parent) : QWebEngineView(parent) {
    m_page = new BackendPage(this);
    m_interceptor = new FileRootInterceptor(this);
    m_page->setUrlRequestInterceptor(m_interceptor);
    m_page->scripts().insert(layoutProbe());
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The view scrolls the page as a scroll view moves its content: no desktop bar.
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebEngineBackend::onLoadingChanged);
    const auto scrolled = [this] {
        if (m_hooks.scrolled)
            m_hooks.scrolled(m_page->contentsSize(), m_page->scrollPosition());
    };
    connect(m_page, &QWebEnginePage::contentsSizeChanged, this, scrolled);
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, scrolled);
    for (QObject* child : children())
        watch(child);
}

WebEngineBackend::~WebEngineBackend() {
    m_hooks = {};
    PageServer::instance().remove(m_pageUrl);
}

void WebEngineBackend::loadHtml(const QString& html, const QString& fileRoot, bool webAccess) {
    m_interceptor->root = fileRoot.isEmpty() ? QString() : QFileInfo(fileRoot).canonicalFilePath();
    m_interceptor->webAccess = webAccess;
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls,
                                     !m_interceptor->root.isEmpty());
    PageServer::instance().remove(m_pageUrl);
    m_pageUrl = PageServer::instance().put(html.toUtf8());
    m_page->load(m_pageUrl);
}

void WebEngineBackend::loadAllowed(const QUrl& url) {
    m_passThrough = url;
    m_page->load(url);
}

void WebEngineBackend::runScript(const QString& script, std::function<void(const QVariant&)> done) {
    if (done)
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    else
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void WebEngineBackend::setPageScriptsEnabled(bool enabled) {
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
}

void WebEngineBackend::setOpaque(bool opaque) {
    m_page->setBackgroundColor(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
}

bool WebEngineBackend::decide(const QUrl& url, Navigation type, bool inPage) {
    if (!m_passThrough.isEmpty() && url == m_passThrough) {
        m_passThrough.clear(); // asked and reported when the link was clicked
        return true;
    }
    if (m_hooks.shouldStart && !m_hooks.shouldStart(url, type)) {
        if (inPage)
            m_refused.append(url);
        return false;
    }
    if (m_hooks.started)
        m_hooks.started();
    return true;
}

void WebEngineBackend::reportLaidOut() {
    if (m_hooks.laidOut)
        m_hooks.laidOut();
}

bool WebEngineBackend::takeUserGesture() {
    const bool recent = m_gesture.isValid() && m_gesture.elapsed() < kGestureMs;
    m_gesture.invalidate();
    return recent;
}

void WebEngineBackend::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return; // reported when the navigation was accepted
    if (m_refused.removeOne(info.url()))
        return;
    if (m_hooks.finished)
        m_hooks.finished(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
}

bool WebEngineBackend::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded)
        watch(static_cast<QChildEvent*>(event)->child());
    return QWebEngineView::event(event);
}

void WebEngineBackend::watch(QObject* child) {
    if (child && child->isWidgetType())
        child->installEventFilter(this);
}

bool WebEngineBackend::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // A drag's end comes far outside the page: it was no click.
        if (static_cast<QWidget*>(watched)->rect().contains(
                static_cast<QMouseEvent*>(event)->position().toPoint()))
            m_gesture.start();
        break;
    case QEvent::TouchEnd:
        m_gesture.start();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            m_gesture.start();
        break;
    }
    case QEvent::Wheel: {
        // The page scrolls only as its view moves it; a view that cannot passes the wheel on.
        auto* wheel = static_cast<QWheelEvent*>(event);
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            QWheelEvent copy(w->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                             wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                             wheel->modifiers(), wheel->phase(), wheel->inverted(),
                             wheel->source());
            QApplication::sendEvent(w, &copy);
            if (copy.isAccepted() || w->isWindow())
                break;
        }
        return true;
    }
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}
