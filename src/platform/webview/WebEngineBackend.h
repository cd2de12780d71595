#pragma once

#include "platform/WebViewEngine.h"

#include <QElapsedTimer>
#include <QSet>
#include <QWebEngineView>

class BackendPage;
class FileRootInterceptor;

// WebViewEngine on Qt WebEngine.
class WebEngineBackend : public QWebEngineView, public WebViewEngine {
    Q_OBJECT
public:
    explicit WebEngineBackend(QWidget* parent);
    ~WebEngineBackend() override;
    // Set up once, before the engine starts: the address pages are served by.
    static void servePages();

    QWidget* widget() override { return this; }
    void setHooks(Hooks hooks) override { m_hooks = std::move(hooks); }
    void loadHtml(const QString& html, const QString& fileRoot, bool webAccess) override;
    void runScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void setPageScriptsEnabled(bool enabled) override;
    void setOpaque(bool opaque) override;

    // Asks the hooks about a main-frame navigation; the page has already told a user's link
    // click from a script's. inPage: the navigation is the page's own, not a new window's.
    bool decide(const QUrl& url, Navigation type, bool inPage = true);
    // Loads a new-window link that the hooks allowed, without asking them again.
    void loadAllowed(const QUrl& url);
    // Takes the user's last click or key, when it is recent enough to have caused a navigation.
    bool takeUserGesture();
    // The page's probe saw its text laid out or a picture arrive.
    void reportLaidOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void watch(QObject* child);
    void onLoadingChanged(const class QWebEngineLoadingInfo& info);

    Hooks m_hooks;
    BackendPage* m_page = nullptr;
    FileRootInterceptor* m_interceptor = nullptr;
    QElapsedTimer m_gesture; // since the user's last click or key; invalid when taken
    QList<QUrl> m_refused;   // refused navigations whose stop we do not report
    QUrl m_passThrough;      // a new-window link the delegate allowed, loaded here
    QUrl m_pageUrl;          // the page served for the last loadHtml
};
