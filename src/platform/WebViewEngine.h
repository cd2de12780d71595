#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>

class QWidget;

// The page engine behind WebView. It lives in a module of its own that WebView loads on first
// use, so that the application starts without loading the browser engine.
class WebViewEngine {
public:
    // Same values as WebView::NavigationType.
    enum Navigation { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

    struct Hooks {
        // A main-frame navigation is about to start; false refuses it. A click counts as
        // LinkClicked only when the user's own input caused it, not a script.
        std::function<bool(const QUrl& url, Navigation type)> shouldStart;
        std::function<void()> started;         // an accepted main-frame load began
        std::function<void(bool ok)> finished; // not called for refused navigations
        // The page's text is laid out, before its pictures; again as each picture arrives or
        // fails.
        std::function<void()> laidOut;
        // The page's content size or scroll position changed, by whatever means.
        std::function<void(QSizeF contents, QPointF position)> scrolled;
    };

    virtual ~WebViewEngine() = default;

    // The scheme of the addresses pages loaded from text are served at.
    static constexpr char pageScheme[] = "lanfeng";

    // The engine's widget, created as a child of the parent given to the factory.
    virtual QWidget* widget() = 0;
    virtual void setHooks(Hooks hooks) = 0;
    // Any size: the engine refuses pages past a few megabytes handed to it as text, so the page
    // is served to it by address. html carries its own base element when it has a base.
    // fileRoot: the only folder whose files the page may show (empty: none); webAccess: whether
    // it may reach the web.
    virtual void loadHtml(const QString& html, const QString& fileRoot, bool webAccess) = 0;
    // Runs in a world of its own: works while the page's own scripts are off.
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    virtual void setPageScriptsEnabled(bool enabled) = 0;
    virtual void setOpaque(bool opaque) = 0;
};

class WebViewEngineFactory {
public:
    virtual ~WebViewEngineFactory() = default;
    virtual WebViewEngine* create(QWidget* parent) = 0;
};

#define WebViewEngineFactory_iid "lanfeng.WebViewEngineFactory/1"
Q_DECLARE_INTERFACE(WebViewEngineFactory, WebViewEngineFactory_iid)
