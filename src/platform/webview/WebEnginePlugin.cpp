#include "WebEnginePlugin.h"

#include "WebEngineBackend.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {
// Without OpenGL (a headless run: the context the application asked for before it started
// could not be made) the engine composes in software, as it must. Its notes about that, the
// settings it prints and the graphics back end it cannot find, are expected there; every other
// message still shows.
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void dropHeadlessNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg &&
        text.trimmed() == QLatin1String("No suitable graphics backend found"))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}

void quietContextSettings(QLoggingCategory* category) {
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0)
        category->setEnabled(QtInfoMsg, false);
}

void composeInSoftwareWithoutOpenGL() {
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (shared && shared->isValid())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    previousHandler = qInstallMessageHandler(dropHeadlessNotes);
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        previousFilter = QLoggingCategory::installFilter(quietContextSettings);
}

// The engine reads its switches once, when its first page or profile is made. Pages here are
// news bodies: one renderer serves them all, and without the sandbox (root) the zygote that
// forks sandboxed renderers only holds two idle processes. The user's own switches come first.
void configureEngine() {
    composeInSoftwareWithoutOpenGL();
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --renderer-process-limit=1";
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        flags += " --no-zygote";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());

    // Features a news body never uses.
    WebEngineBackend::servePages();
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    profile->setSpellCheckEnabled(false);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    settings->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
}
} // namespace

WebViewEngine* WebEnginePlugin::create(QWidget* parent) {
    static const bool configured = [] {
        configureEngine();
        return true;
    }();
    Q_UNUSED(configured)
    return new WebEngineBackend(parent);
}
