#include "WebEnginePlugin.h"

#include "WebEngineBackend.h"

#include <QByteArray>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {
// The engine reads its switches once, when its first page or profile is made. Pages here are
// news bodies: one renderer serves them all, and without the sandbox (root) the zygote that
// forks sandboxed renderers only holds two idle processes. The user's own switches come first.
void configureEngine() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --renderer-process-limit=1";
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        flags += " --no-zygote";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());

    // Features a news body never uses.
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
