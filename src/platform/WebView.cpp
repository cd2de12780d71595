#include "platform/WebView.h"

#include "platform/WebViewEngine.h"
#include "platform/services/Dispatch.h"
#include "platform/services/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QResizeEvent>
#include <unistd.h>

namespace {
// How long the page may take to see a new size before it is measured anyway.
constexpr int kMeasureAttempts = 50;
constexpr int kMeasureRetryMs = 20;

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

WebViewEngineFactory* factory() {
    static WebViewEngineFactory* f = loadFactory();
    return f;
}
} // namespace

bool WebView::engineAvailable() {
    return factory() != nullptr;
}

WebView::WebView(QWidget* parent) : QWidget(parent) {
    if (WebViewEngineFactory* f = factory()) {
        m_engine = f->create(this);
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
    m_engine->loadHtml(html, web ? baseUrl : QUrl(), QString());
}

void WebView::loadOfflineHTMLString(const QString& html) {
    if (!engineOrFail())
        return;
    const QString documents = Paths::documentsPath();
    const QUrl base = QUrl::fromLocalFile(QDir(documents).absolutePath() + QLatin1Char('/'));
    // A page whose scripts run could read any file it may show; it gets none.
    m_engine->loadHtml(html, base, m_javaScript ? QString() : documents);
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
    // Measured at one point high: a page shorter than the view would take the view's height.
    resize(width(), 1);
    contentHeight([this, done = std::move(done)](int height) {
        resize(width(), height);
        if (done)
            done();
    });
}

void WebView::measure(std::function<void(int)> done, int attempt) {
    // The root element's box holds the body with its margins; a page without a doctype
    // stretches it to the view, so it is measured once the page has the view's own height.
    stringByEvaluatingJavaScript(
        QStringLiteral("window.innerHeight + ',' + "
                       "Math.ceil(document.documentElement.getBoundingClientRect().height)"),
        [this, done, attempt](const QString& result) {
            const QStringList parts = result.split(QLatin1Char(','));
            if (parts.value(0).toInt() != height() && attempt < kMeasureAttempts) {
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
    if (m_engine)
        m_engine->setScrollEnabled(enabled);
}

void WebView::setOpaque(bool opaque) {
    m_opaque = opaque;
    if (m_engine)
        m_engine->setOpaque(opaque);
}

void WebView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_engineWidget)
        m_engineWidget->setGeometry(rect());
}

void WebView::finished(bool ok) {
    if (m_delegate)
        m_delegate->didFinishLoad(ok);
    stringByEvaluatingJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                 [this](const QString& text) {
                                     if (text == m_visibleText)
                                         return;
                                     m_visibleText = text;
                                     emit visibleTextChanged();
                                 });
}
